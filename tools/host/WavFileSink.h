#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Writes processed audio to a WAV file, 32-bit float by default so that the plug-in's output
// is kept bit for bit.
class WavFileSink
{
public:
    WavFileSink() = default;

    // Replaces any file at that path. Returns false with an error when the file cannot be
    // written. Message thread; allocates.
    bool open (const juce::File& file, double sampleRate, int numChannels, juce::String& error, int bitsPerSample = 32);

    // Appends samples [startSample, startSample + numSamples) of the first numChannels channels
    // of buffer. Returns false when writing fails. Any one thread; may allocate.
    bool write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    // Finishes the file (writes the header's final sizes). Further writes fail.
    void close();

    bool isOpen() const noexcept { return writer != nullptr; }

private:
    std::unique_ptr<juce::AudioFormatWriter> writer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavFileSink)
};
