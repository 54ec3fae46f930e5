#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The host's transport as the plug-in sees it: a playing flag and the timeline position of the
// next block in samples. The runner advances the position after each block while playing, as
// a DAW's transport does; tests and the command line set it to start anywhere or to stop.
//
// Any thread: every field is atomic, so the transport can be moved while another thread runs
// audio. getPosition never allocates.
class HostPlayHead : public juce::AudioPlayHead
{
public:
    HostPlayHead() = default;

    void setPlaying (bool shouldPlay) noexcept { playing = shouldPlay; }
    bool isPlaying() const noexcept { return playing; }

    void setPositionSamples (juce::int64 newPosition) noexcept { positionSamples = newPosition; }
    juce::int64 getPositionSamples() const noexcept { return positionSamples; }

    // The rate that turns the position into seconds; the runner sets it when preparing.
    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    double getSampleRate() const noexcept { return sampleRate; }

    // Moves the position on by numSamples when playing. Audio thread; never allocates.
    void advance (int numSamples) noexcept;

    // Audio thread (called by the hosting code inside each block); never allocates.
    juce::Optional<PositionInfo> getPosition() const override;

private:
    std::atomic<bool> playing{true};
    std::atomic<juce::int64> positionSamples{0};
    std::atomic<double> sampleRate{48000.0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostPlayHead)
};
