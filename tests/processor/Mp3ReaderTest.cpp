#include "common/LoaderFixtures.h"
#include "common/TestSignals.h"
#include "processor/Mp3Reader.h"
#include "processor/Mp3StreamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace LoaderFixtures;

// The loader trims an MP3 by the frames JUCE's decoder gives (the encoder's delay plus the
// decoder's 529 samples): libmpg123 must give the same frames, sample for sample in line, or every
// MP3 would load early or late.

namespace
{
// Reads frame by frame until a read fails, as the loader does; channels beyond the file's copy
// its first.
juce::AudioBuffer<float> readUntilTheEnd (juce::AudioFormatReader& reader, int framesPerRead)
{
    juce::AudioBuffer<float> all (2, 0);
    juce::AudioBuffer<float> block (2, framesPerRead);
    juce::int64 position = 0;

    while (reader.read (block.getArrayOfWritePointers(), 2, position, framesPerRead))
    {
        if (reader.numChannels == 1)
            block.copyFrom (1, 0, block, 0, 0, framesPerRead);

        all.setSize (2, (int) position + framesPerRead, true);

        for (int c = 0; c < 2; ++c)
            all.copyFrom (c, (int) position, block, c, 0, framesPerRead);

        position += framesPerRead;
    }

    return all;
}

std::vector<float> music (int numSamples, double sampleRate, juce::int64 seed)
{
    auto signal = TestSignals::whiteNoise (numSamples, 0.3, seed);
    const auto tone = TestSignals::sine (330.0, sampleRate, numSamples, 0.4);

    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] += tone[i];

    return signal;
}
} // namespace

TEST (Mp3Reader, DecodesTheSameFramesAsJucesDecoderInLine)
{
    useFreshTemporaryFolder();

    struct Case
    {
        const char* name;
        double sampleRate;
        int numChannels;
    };

    const Case cases[] = {
        {"stereo at 44.1 kHz", 44100.0, 2},
        {"mono at 48 kHz", 48000.0, 1},
        {"stereo at 32 kHz", 32000.0, 2},
        {"stereo at 24 kHz (576-sample frames)", 24000.0, 2},
    };

    int encoded = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int length = (int) c.sampleRate * 2 + 321;
        std::vector<std::vector<float>> channels;

        for (int ch = 0; ch < c.numChannels; ++ch)
            channels.push_back (music (length, c.sampleRate, 40 + ch));

        const auto file =
            writeMp3 (juce::String (c.name).retainCharacters ("0123456789abcdefghijklmnopqrstuvwxyz") + ".mp3",
                      channels, c.sampleRate);

        if (! file.existsAsFile())
            continue;

        ++encoded;
        juce::FileInputStream probe (file);
        const auto info = Mp3StreamInfo::read (probe);
        ASSERT_TRUE (info.valid);

        juce::MP3AudioFormat jucesFormat;
        std::unique_ptr<juce::AudioFormatReader> jucesReader (
            jucesFormat.createReaderFor (new juce::FileInputStream (file), true));
        auto reader = Mp3Reader::open (file, info.firstFrameOffset);
        ASSERT_NE (jucesReader, nullptr);
        ASSERT_NE (reader, nullptr);

        EXPECT_EQ (reader->sampleRate, c.sampleRate);
        EXPECT_EQ ((int) reader->numChannels, c.numChannels);

        const auto expected = readUntilTheEnd (*jucesReader, info.samplesPerFrame);
        const auto actual = readUntilTheEnd (*reader, info.samplesPerFrame);

        ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples()) << "a different number of frames";
        ASSERT_GT (actual.getNumSamples(), length);

        // Two float decoders of the same frames differ by rounding only; a shift by even one
        // sample would differ by about the signal itself (a few tenths).
        float largestDifference = 0.0f;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < actual.getNumSamples(); ++i)
                largestDifference =
                    std::max (largestDifference, std::abs (actual.getSample (ch, i) - expected.getSample (ch, i)));

        EXPECT_LT (largestDifference, 1.0e-3f);
    }

    if (encoded == 0)
        reportMissingMp3Encoder ("MP3 decoding by libmpg123 went untested");
}

// Reads must follow one another: a read elsewhere gives silence and fails instead of wrong audio.
TEST (Mp3Reader, ReadsOnlyFrontToBack)
{
    useFreshTemporaryFolder();
    const auto file = writeMp3 ("order.mp3", {music (44100, 44100.0, 7)}, 44100.0);

    if (! file.existsAsFile())
    {
        reportMissingMp3Encoder ("MP3 read order went untested");
        return;
    }

    juce::FileInputStream probe (file);
    auto reader = Mp3Reader::open (file, Mp3StreamInfo::read (probe).firstFrameOffset);
    ASSERT_NE (reader, nullptr);

    juce::AudioBuffer<float> block (1, 1152);
    EXPECT_TRUE (reader->read (block.getArrayOfWritePointers(), 1, 0, 1152));
    EXPECT_FALSE (reader->read (block.getArrayOfWritePointers(), 1, 5000, 1152));
    EXPECT_EQ (block.getMagnitude (0, 0, 1152), 0.0f);
    EXPECT_TRUE (reader->read (block.getArrayOfWritePointers(), 1, 1152, 1152));
}
