#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Audio the host feeds into the plug-in, block after block.
class SignalSource
{
public:
    virtual ~SignalSource() = default;

    // Writes the next numSamples samples into every channel of buffer from startSample on.
    // Past its end a source writes silence. Audio-rendering thread; never allocates.
    virtual void render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) = 0;

    // The number of samples the source holds, or -1 for a source that never ends. Any thread.
    virtual juce::int64 getLengthSamples() const = 0;

    // The rate the source's samples are at. Any thread.
    virtual double getSampleRate() const = 0;
};
