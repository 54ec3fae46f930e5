/*
 * Moves the atomic position once per block and builds a fresh PositionInfo from the atomics on
 * each query.
 */
#include "tools/host/HostPlayHead.h"

void HostPlayHead::advance (int numSamples) noexcept
{
    if (playing)
        positionSamples += numSamples;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> HostPlayHead::getPosition() const
{
    PositionInfo info;
    const auto position = positionSamples.load();
    const auto rate = sampleRate.load();

    info.setIsPlaying (playing);
    info.setTimeInSamples (position);

    // A non-positive rate leaves the time in seconds unset.
    if (rate > 0.0)
        info.setTimeInSeconds ((double) position / rate);

    return info;
}
