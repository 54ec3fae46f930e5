#include "processor/DecodedSampleBound.h"

#include <cmath>

namespace DecodedSampleBound
{
namespace
{
// Whether any sample lies outside [-maxMagnitude, maxMagnitude] or is not finite (a NaN fails
// every comparison). One branch-free pass the compiler vectorises: music never fails it, so the
// decoding thread pays only this for the bound.
bool anyOutside (const float* channel, int numFrames) noexcept
{
    int outside = 0;

    for (int i = 0; i < numFrames; ++i)
        outside |= ! (std::abs (channel[i]) <= maxMagnitude) ? 1 : 0;

    return outside != 0;
}
} // namespace

bool checkAndClean (float* const* channels, int numChannels, int numFrames) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto* channel = channels[c];

        if (! anyOutside (channel, numFrames))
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
