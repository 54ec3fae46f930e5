#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// A play head the test moves by hand: playing or stopped, with or without a timeline position,
// or no position at all.
struct TestPlayHead : juce::AudioPlayHead
{
    bool playing = true;
    std::optional<juce::int64> timeInSamples;
    bool givesPosition = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! givesPosition)
            return {};

        PositionInfo info;
        info.setIsPlaying (playing);
        if (timeInSamples.has_value())
            info.setTimeInSamples (*timeInSamples);
        return info;
    }
};
