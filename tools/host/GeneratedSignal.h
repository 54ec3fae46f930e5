#pragma once

#include "tools/host/SignalSource.h"

// An endless test signal: a sine, white noise or silence, the same in every channel.
class GeneratedSignal : public SignalSource
{
public:
    enum class Kind
    {
        sine,
        noise,
        silence
    };

    // levelDb is the peak level in dBFS (the sine's amplitude, the noise's largest value).
    // Any thread; never allocates.
    GeneratedSignal (Kind kind, double sampleRate, double frequencyHz = 1000.0, double levelDb = -6.0,
                     juce::int64 noiseSeed = 1);

    void render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;
    juce::int64 getLengthSamples() const override { return -1; }
    double getSampleRate() const override { return sampleRate; }

private:
    Kind kind;
    double sampleRate;
    double frequencyHz;
    double amplitude;
    double phase = 0.0;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GeneratedSignal)
};
