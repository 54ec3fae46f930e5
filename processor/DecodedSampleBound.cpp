#include "processor/DecodedSampleBound.h"

#include <cmath>

namespace DecodedSampleBound
{
bool checkAndClean (float* const* channels, int numChannels, int numFrames) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto* channel = channels[c];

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
