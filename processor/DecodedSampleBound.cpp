#include "processor/DecodedSampleBound.h"

#include "analysis/VectorLanes.h"

#include <cmath>

namespace DecodedSampleBound
{
namespace
{
// Nearly every channel holds only samples within the bound: one pass without an early exit or a
// store, four samples at a time, shows it (a NaN fails the comparison too), so only a channel
// that fails it is walked sample by sample.
bool allWithinBound (const float* samples, int numSamples) noexcept
{
    using Lanes = VectorLanes::Of<VectorLanes::narrowBytes>;
    constexpr int width = (int) (VectorLanes::narrowBytes / sizeof (float));
    const Lanes::Bits magnitude = Lanes::Bits{} + 0x7fffffffu;
    const Lanes::Floats bound = Lanes::Floats{} + maxMagnitude;
    Lanes::Bits within = ~Lanes::Bits{};
    int i = 0;

    for (; i + width <= numSamples; i += width)
    {
        const Lanes::Floats x = *reinterpret_cast<const Lanes::LooseFloats*> (samples + i);
        const auto size = (Lanes::Floats) ((Lanes::Bits) x & magnitude);
        within &= (Lanes::Bits) (size <= bound);
    }

    bool all = true;

    for (int lane = 0; lane < width; ++lane)
        all = all && within[lane] != 0;

    for (; i < numSamples; ++i)
        all = all && std::abs (samples[i]) <= maxMagnitude;

    return all;
}
} // namespace

bool checkAndClean (float* const* channels, int numChannels, int numFrames) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto* channel = channels[c];

        if (allWithinBound (channel, numFrames))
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
