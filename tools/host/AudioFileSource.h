#pragma once

#include "tools/host/SignalSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Audio read from a file in any of JUCE's basic formats (WAV, AIFF, FLAC, Ogg Vorbis, MP3),
// at the file's own rate. Channels map one to one; a file with fewer channels than the buffer
// repeats its last channel (so a mono file feeds both sides of a stereo bus), extra file
// channels are dropped.
class AudioFileSource : public SignalSource
{
public:
    // Null with an error for a file that is missing or that no format reads. Message thread;
    // allocates.
    static std::unique_ptr<AudioFileSource> open (const juce::File& file, juce::String& error);

    // Reads from the file: allocates only when the block is larger than any before.
    void render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;
    juce::int64 getLengthSamples() const override;
    double getSampleRate() const override;

private:
    explicit AudioFileSource (std::unique_ptr<juce::AudioFormatReader> reader);

    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> scratch;
    juce::int64 readPosition = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFileSource)
};
