#pragma once

#include "processor/AurelithProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Helpers for driving AurelithProcessor directly, as a host would.
namespace ProcessorTestUtils
{
// Sets a parameter by ID to a plain value, through its own range conversion.
inline void setParameter (AurelithProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Processes buffer in blocks of blockSize frames, in place.
inline void processInBlocks (AurelithProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }
}

// Amplitude of the component at an integer frequency, over exactly one second from start.
inline double amplitudeAt (const float* samples, int start, double frequencyHz, int sampleRate)
{
    double re = 0.0, im = 0.0;
    for (int n = 0; n < sampleRate; ++n)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * frequencyHz * n / sampleRate;
        re += samples[start + n] * std::cos (phase);
        im += samples[start + n] * std::sin (phase);
    }
    return 2.0 * std::sqrt (re * re + im * im) / sampleRate;
}
} // namespace ProcessorTestUtils
