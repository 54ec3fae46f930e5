/*
 * Opens an audio file through JUCE's basic formats and plays it block by block. open refuses files
 * that are missing, unreadable, or lack channels or a sample rate. render decodes each block into
 * a reusable scratch buffer at a running read position, then copies file channels into the
 * caller's buffer.
 */
#include "tools/host/AudioFileSource.h"

std::unique_ptr<AudioFileSource> AudioFileSource::open (const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "audio file not found: " + file.getFullPathName();
        return nullptr;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "no audio format reads " + file.getFullPathName();
        return nullptr;
    }

    if (reader->numChannels == 0 || reader->sampleRate <= 0.0 || reader->lengthInSamples < 0)
    {
        error = "unusable audio file (no channels or no sample rate): " + file.getFullPathName();
        return nullptr;
    }

    return std::unique_ptr<AudioFileSource> (new AudioFileSource (std::move (reader)));
}

AudioFileSource::AudioFileSource (std::unique_ptr<juce::AudioFormatReader> readerToUse)
    : reader (std::move (readerToUse))
{
}

void AudioFileSource::render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    const auto numChannels = buffer.getNumChannels();

    if (numChannels == 0 || numSamples <= 0)
        return;

    const auto fileChannels = (int) reader->numChannels;

    // The scratch buffer only grows, and setSize is asked to avoid reallocating, so equal or
    // smaller blocks reuse its memory.
    if (scratch.getNumChannels() < fileChannels || scratch.getNumSamples() < numSamples)
        scratch.setSize (fileChannels, numSamples, false, false, true);

    // The reader fills anything past the end of the file with zeros.
    reader->read (&scratch, 0, numSamples, readPosition, true, true);
    // The position only moves forward and nothing rewinds it, so once the file ends every later
    // block is silence.
    readPosition += numSamples;

    for (int channel = 0; channel < numChannels; ++channel)
        buffer.copyFrom (channel, startSample, scratch, juce::jmin (channel, fileChannels - 1), 0, numSamples);
}

juce::int64 AudioFileSource::getLengthSamples() const
{
    return reader->lengthInSamples;
}

double AudioFileSource::getSampleRate() const
{
    return reader->sampleRate;
}
