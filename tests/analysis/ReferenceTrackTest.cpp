#include "analysis/ReferenceTrack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>

namespace
{
constexpr double wavRate = 48000.0;
constexpr int wavFrames = 48000;

// Writes a two-channel 32-bit float WAV like the loader's decoded reference.
void writeWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), wavRate, 2, 32, {}, 0));
    ASSERT_NE (writer, nullptr);

    juce::AudioBuffer<float> buffer (2, wavFrames);
    for (int i = 0; i < wavFrames; ++i)
    {
        buffer.setSample (0, i, 0.25f * (float)std::sin (i * 0.05));
        buffer.setSample (1, i, 0.25f);
    }

    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, wavFrames));
}

// Wraps the WAV reader and notes, when it is deleted, whether the file still exists: the record
// must let go of its reader before it deletes the reader's file.
class ProbeReader : public juce::AudioFormatReader
{
public:
    ProbeReader (const juce::File& fileToWatch, std::atomic<int>& existedOnDeletion)
        : juce::AudioFormatReader (nullptr, "probe"), file (fileToWatch), existed (existedOnDeletion)
    {
        juce::WavAudioFormat wav;
        inner.reset (wav.createReaderFor (file.createInputStream().release(), true));
        jassert (inner != nullptr);
        sampleRate = inner->sampleRate;
        bitsPerSample = inner->bitsPerSample;
        lengthInSamples = inner->lengthInSamples;
        numChannels = inner->numChannels;
        usesFloatingPointData = inner->usesFloatingPointData;
    }

    ~ProbeReader() override
    {
        inner.reset();
        existed = file.existsAsFile() ? 1 : 0;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        return inner->readSamples (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                   numSamples);
    }

private:
    juce::File file;
    std::atomic<int>& existed;
    std::unique_ptr<juce::AudioFormatReader> inner;
};

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("aurelith-reference-test", "", false);
};
} // namespace

TEST (ReferenceTrack, DestroyingDeletesTheReaderBeforeTheFileWhileTheStreamingThreadRuns)
{
    TempFolder temp;
    const auto wavFile = temp.folder.getChildFile ("decoded.wav");
    writeWav (wavFile);
    ASSERT_TRUE (wavFile.existsAsFile());

    juce::TimeSliceThread streamingThread ("streaming");
    streamingThread.startThread();
    std::atomic<int> fileExistedWhenReaderWentAway{-1};

    auto track = std::make_unique<ReferenceTrack>();
    track->tempFile = wavFile;
    track->reader = std::make_unique<juce::BufferingAudioReader> (
        new ProbeReader (wavFile, fileExistedWhenReaderWentAway), streamingThread, 32768);

    // Let the read-ahead get going, and read through it as the audio thread would.
    track->reader->setReadTimeout (1000);
    juce::AudioBuffer<float> played (2, 4096);
    ASSERT_TRUE (track->reader->read (&played, 0, 4096, 1000, true, true));
    EXPECT_FLOAT_EQ (played.getSample (1, 100), 0.25f);

    track.reset();

    EXPECT_EQ (fileExistedWhenReaderWentAway.load(), 1);
    EXPECT_FALSE (wavFile.existsAsFile());
    streamingThread.stopThread (2000);
}

TEST (ReferenceTrack, EmptyPathOrMissingFileDestroysCleanly)
{
    TempFolder temp;
    const auto bystander = temp.folder.getChildFile ("bystander.wav");
    ASSERT_TRUE (bystander.replaceWithText ("keep me"));

    {
        // An empty path must not resolve to anything: run from the folder that holds a file.
        const auto previous = juce::File::getCurrentWorkingDirectory();
        temp.folder.setAsCurrentWorkingDirectory();
        {
            ReferenceTrack track;
        }
        previous.setAsCurrentWorkingDirectory();
    }

    {
        ReferenceTrack track;
        track.tempFile = temp.folder.getChildFile ("already-gone.wav");
    }

    EXPECT_TRUE (bystander.existsAsFile());
    EXPECT_TRUE (temp.folder.isDirectory());
}
