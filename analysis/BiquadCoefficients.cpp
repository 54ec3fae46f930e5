/*
 * Turns one EQ band's settings into normalised second-order coefficients. It rejects a
 * non-positive sample rate, clamps the frequency and floors Q, then derives the cookbook
 * intermediates. It then picks the six raw coefficients for the band's shape and divides them all
 * by a0.
 */
#include "analysis/BiquadCoefficients.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double minimumFrequencyHz = 10.0;
constexpr double maximumFrequencyRatio = 0.49;
constexpr double minimumQ = 0.05;
constexpr double pi = 3.14159265358979323846;
} // namespace

BiquadCoefficients makeEqCoefficients (int type, double frequencyHz, double gainDb, double q, double sampleRate)
{
    BiquadCoefficients result;

    if (sampleRate <= 0.0)
        return result;

    // A is the square root of the linear gain, since gainDb is divided by 40 rather than 20. At 0
    // dB, A is 1, so a bell's b and a terms match and the band passes signal unchanged.
    const double A = std::pow (10.0, gainDb / 40.0);

    if (frequencyHz < minimumFrequencyHz)
        frequencyHz = minimumFrequencyHz;
    else if (frequencyHz > maximumFrequencyRatio * sampleRate)
        frequencyHz = maximumFrequencyRatio * sampleRate;

    const double w0 = 2.0 * pi * frequencyHz / sampleRate;
    const double c = std::cos (w0);
    const double s = std::sin (w0);
    // Q is floored at 0.05 so that alpha stays finite; a Q of 0 would divide by zero.
    const double alpha = s / (2.0 * std::max (q, minimumQ));
    const double sA = std::sqrt (A);

    double b0, b1, b2, a0, a1, a2;

    if (type == EqBandType::lowShelf)
    {
        b0 = A * ((A + 1) - (A - 1) * c + 2 * sA * alpha);
        b1 = 2 * A * ((A - 1) - (A + 1) * c);
        b2 = A * ((A + 1) - (A - 1) * c - 2 * sA * alpha);
        a0 = (A + 1) + (A - 1) * c + 2 * sA * alpha;
        a1 = -2 * ((A - 1) + (A + 1) * c);
        a2 = (A + 1) + (A - 1) * c - 2 * sA * alpha;
    }
    else if (type == EqBandType::bell)
    {
        b0 = 1 + alpha * A;
        b1 = -2 * c;
        b2 = 1 - alpha * A;
        a0 = 1 + alpha / A;
        a1 = -2 * c;
        a2 = 1 - alpha / A;
    }
    else
    {
        b0 = A * ((A + 1) + (A - 1) * c + 2 * sA * alpha);
        b1 = -2 * A * ((A - 1) + (A + 1) * c);
        b2 = A * ((A + 1) + (A - 1) * c - 2 * sA * alpha);
        a0 = (A + 1) - (A - 1) * c + 2 * sA * alpha;
        a1 = 2 * ((A - 1) - (A + 1) * c);
        a2 = (A + 1) - (A - 1) * c - 2 * sA * alpha;
    }

    // Dividing by a0 gives the normalised form that Biquad runs with an implied a0 of 1.
    result.b0 = b0 / a0;
    result.b1 = b1 / a0;
    result.b2 = b2 / a0;
    result.a1 = a1 / a0;
    result.a2 = a2 / a0;
    return result;
}
