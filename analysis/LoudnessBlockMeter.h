#pragma once

#include "analysis/KWeightingFilter.h"

#include <vector>

// The audio thread's loudness state: K-weighted energy summed over 100 ms blocks. The filter
// vector is sized only when the processor is prepared, never in the audio callback.
struct LoudnessBlockMeter
{
    std::vector<KWeightingFilter> filters; // one per input channel, at least one once prepared
    int blockLength = 4800;                // samples per 100 ms block
    int samplesInBlock = 0;
    double energySum = 0.0; // sum over samples and channels of the squared weighted sample
};
