#pragma once

#include "analysis/BiquadCoefficients.h"

// One second-order section in transposed direct form II, double precision throughout. A default
// section passes its input through unchanged.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    // One step of the section. Audio thread or owner's thread; never allocates.
    double processSample (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    // Clears the state; the coefficients stay.
    void reset() noexcept { z1 = z2 = 0.0; }

    // Takes new coefficients but keeps the state, so a running section glides on across a
    // coefficient change instead of restarting from silence.
    void setCoefficients (const BiquadCoefficients& c) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a1 = c.a1;
        a2 = c.a2;
    }
};
