/*
 * Opens a WAV writer over a fresh file and feeds it ranges of buffers until close destroys the
 * writer, which finishes the file. open closes any earlier file first, so one sink can be reopened
 * on a new path.
 */
#include "tools/host/WavFileSink.h"

bool WavFileSink::open (const juce::File& file, double sampleRate, int numChannels, juce::String& error,
                        int bitsPerSample)
{
    close();

    if (numChannels <= 0 || sampleRate <= 0.0)
    {
        error = "nothing to write: no channels or no sample rate";
        return false;
    }

    // An existing file is deleted first because a JUCE FileOutputStream on an existing file writes
    // after its current end.
    if (file.isDirectory() || ! file.getParentDirectory().createDirectory() || (file.exists() && ! file.deleteFile()))
    {
        error = "cannot replace " + file.getFullPathName();
        return false;
    }

    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (stream->failedToOpen())
    {
        error = "cannot write " + file.getFullPathName() + ": " + stream->getStatus().getErrorMessage();
        return false;
    }

    juce::WavAudioFormat wav;
    // If createWriterFor fails, it does not take the stream, and the unique_ptr deletes it when
    // open returns.
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bitsPerSample, {}, 0));

    if (writer == nullptr)
    {
        error = "the WAV writer refused " + juce::String (numChannels) + " channels, " + juce::String (bitsPerSample) +
                " bits at " + juce::String (sampleRate) + " Hz";
        return false;
    }

    // The writer owns the stream from here on.
    stream.release();
    return true;
}

bool WavFileSink::write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (writer == nullptr)
        return false;

    // An empty range counts as success without touching the writer.
    if (numSamples <= 0)
        return true;

    return writer->writeFromAudioSampleBuffer (buffer, startSample, numSamples);
}

void WavFileSink::close()
{
    writer.reset();
}
