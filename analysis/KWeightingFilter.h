#pragma once

#include "analysis/Biquad.h"

// The BS.1770 K-weighting pre-filter: a high-shelf stage followed by a high-pass stage. A
// default-constructed filter passes its input through until design() runs.
struct KWeightingFilter
{
    Biquad shelf;
    Biquad highPass;

    // Designs both stages for sampleRate from the analog prototype and clears their states.
    // Owner's thread; no allocation.
    void design (double sampleRate) noexcept;

    // Owner's thread (the audio thread for the processor's meter); no allocation.
    double processSample (double x) noexcept { return highPass.processSample (shelf.processSample (x)); }
};
