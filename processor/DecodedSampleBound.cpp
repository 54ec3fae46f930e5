#include "processor/DecodedSampleBound.h"

#include <cmath>

namespace DecodedSampleBound
{
bool checkAndClean (float* const* channels, int numChannels, int numFrames) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto* channel = channels[c];

        // Nearly every channel holds only samples within the bound: one pass without an early
        // exit or a store, which the compiler runs several samples at a time, shows it (a NaN
        // fails the comparison too); only a channel that fails it is walked sample by sample.
        bool allWithin = true;

        for (int i = 0; i < numFrames; ++i)
            allWithin &= std::abs (channel[i]) <= maxMagnitude;

        if (allWithin)
            continue;

        for (int i = 0; i < numFrames; ++i)
        {
            if (! std::isfinite (channel[i]))
                channel[i] = 0.0f;
            else if (std::abs (channel[i]) > maxMagnitude)
                return false;
        }
    }

    return true;
}
} // namespace DecodedSampleBound
