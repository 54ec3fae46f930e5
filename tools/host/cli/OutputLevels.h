#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Sample peak and RMS per channel of everything the plug-in put out in a run, for the summary
// the host prints.
class OutputLevels
{
public:
    // Allocates.
    explicit OutputLevels (int numChannels);

    // Adds the first numChannels channels of block. Never allocates.
    void add (const juce::AudioBuffer<float>& block);

    // Lines "output channel 1: peak -6.02 dBFS, RMS -9.03 dBFS". Allocates.
    juce::String describe() const;

private:
    std::vector<float> peaks;
    std::vector<double> sumsOfSquares;
    juce::int64 numSamples = 0;
};
