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
        buffer.setSample (0, i, 0.25f * (float) std::sin (i * 0.05));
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

// A two-channel float source whose every read fails, as a disk error would.
class FailingReader : public juce::AudioFormatReader
{
public:
    FailingReader() : juce::AudioFormatReader (nullptr, "failing")
    {
        sampleRate = wavRate;
        bitsPerSample = 32;
        lengthInSamples = wavFrames;
        numChannels = 2;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const*, int, int, juce::int64, int) override { return false; }
};

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }

    // A unique name: ctest runs this file's tests as processes at once, and a name merely unused
    // when chosen can be chosen by both, one deleting the other's file.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("aurelith-reference-test-" + juce::Uuid().toString());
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

// The start kept in memory holds the file's first frames exactly, never more than the file has,
// and nothing when the file cannot be read (playback then never copies stale or made-up frames).
TEST (ReferenceTrack, StartFramesAreTheFilesFirstFramesOrNothing)
{
    TempFolder temp;
    const auto wavFile = temp.folder.getChildFile ("decoded.wav");
    writeWav (wavFile);

    struct Case
    {
        int requested;
        bool readFails;
        int expectedFrames;
    };
    const Case cases[] = {
        {1000, false, 1000},                  // the usual case: part of the file
        {wavFrames, false, wavFrames},        // exactly the whole file
        {wavFrames + 5000, false, wavFrames}, // a file shorter than the start kept
        {0, false, 0},
        {-1, false, 0},
        {1000, true, 0}, // a read error leaves nothing to play from
    };

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> whole (wav.createReaderFor (wavFile.createInputStream().release(), true));
    ASSERT_NE (whole, nullptr);
    juce::AudioBuffer<float> expected (2, wavFrames);
    ASSERT_TRUE (whole->read (&expected, 0, wavFrames, 0, true, true));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.requested) + (c.readFails ? " failing" : ""));
        std::unique_ptr<juce::AudioFormatReader> reader;
        if (c.readFails)
            reader = std::make_unique<FailingReader>();
        else
            reader.reset (wav.createReaderFor (wavFile.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);

        ReferenceTrack track;
        track.readStartFrames (*reader, c.requested);

        ASSERT_EQ (track.startFrames.getNumSamples(), c.expectedFrames);
        ASSERT_EQ (track.startFrames.getNumChannels(), c.expectedFrames > 0 ? 2 : 0);
        for (int ch = 0; ch < track.startFrames.getNumChannels(); ++ch)
            for (int i = 0; i < c.expectedFrames; ++i)
                ASSERT_EQ (track.startFrames.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;
    }
}
