#include "common/LoaderFixtures.h"
#include "common/TestSignals.h"
#include "processor/OggVorbisReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace LoaderFixtures;

// Ogg Vorbis references used to load through JUCE's reader (libvorbisfile): the two-thread reader
// must give the very same samples, the same length and the same format, or a reference's
// loudness and length would change with the decoder.

namespace
{
// Every frame up to the reader's length, read in reads of framesPerRead as the loader reads.
juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader, int framesPerRead)
{
    const auto length = (int) reader.lengthInSamples;
    const auto channels = (int) reader.numChannels;
    juce::AudioBuffer<float> all (channels, length);

    for (int position = 0; position < length; position += framesPerRead)
    {
        const int n = juce::jmin (framesPerRead, length - position);
        std::vector<float*> at;

        for (int c = 0; c < channels; ++c)
            at.push_back (all.getWritePointer (c, position));

        reader.read (at.data(), channels, position, n);
    }

    return all;
}

std::vector<std::vector<float>> music (int numChannels, int numSamples, double sampleRate)
{
    std::vector<std::vector<float>> channels;

    for (int c = 0; c < numChannels; ++c)
    {
        auto signal = TestSignals::whiteNoise (numSamples, 0.3, 50 + c);
        const auto tone = TestSignals::sine (220.0 * (c + 1), sampleRate, numSamples, 0.4);

        for (size_t i = 0; i < signal.size(); ++i)
            signal[i] += tone[i];

        // A burst of silence and a loud attack make the encoder switch between block sizes.
        for (int i = numSamples / 3; i < numSamples / 3 + numSamples / 20; ++i)
            signal[(size_t) i] = i % 3000 < 1500 ? 0.0f : signal[(size_t) i] * 2.0f;

        channels.push_back (signal);
    }

    return channels;
}
} // namespace

TEST (OggVorbisReader, DecodesTheSameSamplesAsJucesReader)
{
    useFreshTemporaryFolder();
    juce::OggVorbisAudioFormat ogg;

    struct Case
    {
        const char* name;
        double sampleRate;
        int numChannels;
        int numSamples;
        int quality;
        int framesPerRead;
        size_t truncateToPercent; // 100: the file as written
        bool twice = false;       // the file's bytes twice over: one stream that starts again
    };

    const Case cases[] = {
        {"stereo44k", 44100.0, 2, 44100 * 20 + 321, 6, 32768, 100}, // many batches, the loader's reads
        {"mono48k", 48000.0, 1, 48000 * 3 + 7, 2, 1000, 100},
        {"six96k", 96000.0, 6, 96000 * 2 + 123, 8, 4096, 100}, // long blocks of six channels: small batches
        {"short", 44100.0, 2, 500, 4, 300, 100},               // less than one page
        {"truncated", 44100.0, 2, 44100 * 5, 4, 32768, 60},    // ends in the middle of a page
        {"twice", 44100.0, 2, 44100 * 2, 4, 32768, 100, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto file = writeWithJuce (ogg, juce::String (c.name) + ".ogg",
                                   music (c.numChannels, c.numSamples, c.sampleRate), c.sampleRate, 16, c.quality);

        if (c.truncateToPercent < 100)
        {
            auto bytes = bytesOf (file);
            bytes.setSize (bytes.getSize() * c.truncateToPercent / 100);
            file = writeBytes (juce::String (c.name) + "-cut.ogg", bytes);
        }

        if (c.twice)
        {
            auto bytes = bytesOf (file);
            bytes.append (bytes.getData(), bytes.getSize());
            file = writeBytes (juce::String (c.name) + "-twice.ogg", bytes);
        }

        std::unique_ptr<juce::AudioFormatReader> jucesReader (
            ogg.createReaderFor (new juce::FileInputStream (file), true));
        auto reader = OggVorbisReader::open (file);
        ASSERT_NE (jucesReader, nullptr);
        ASSERT_NE (reader, nullptr);

        EXPECT_EQ (reader->sampleRate, jucesReader->sampleRate);
        EXPECT_EQ (reader->numChannels, jucesReader->numChannels);
        ASSERT_EQ (reader->lengthInSamples, jucesReader->lengthInSamples);
        EXPECT_GT (reader->lengthInSamples, c.truncateToPercent < 100 ? 0 : c.numSamples - 1);

        const auto expected = readAll (*jucesReader, 4096);
        const auto actual = readAll (*reader, c.framesPerRead);

        for (int ch = 0; ch < expected.getNumChannels(); ++ch)
            EXPECT_EQ (std::memcmp (actual.getReadPointer (ch), expected.getReadPointer (ch),
                                    sizeof (float) * (size_t) expected.getNumSamples()),
                       0)
                << "channel " << ch;
    }
}

// Chained streams and files libvorbisfile refuses stay with JUCE's reader.
TEST (OggVorbisReader, LeavesChainedAndRefusedFilesAlone)
{
    useFreshTemporaryFolder();
    juce::OggVorbisAudioFormat ogg;
    const auto one = writeWithJuce (ogg, "one.ogg", music (2, 44100, 44100.0), 44100.0, 16, 4);
    const auto other = writeWithJuce (ogg, "other.ogg", music (1, 48000, 48000.0), 48000.0, 16, 4);

    auto chainedBytes = bytesOf (one);
    const auto otherBytes = bytesOf (other);
    chainedBytes.append (otherBytes.getData(), otherBytes.getSize());
    auto headerOnly = bytesOf (one);
    headerOnly.setSize (100);

    EXPECT_NE (OggVorbisReader::open (one), nullptr);
    EXPECT_EQ (OggVorbisReader::open (writeBytes ("chained.ogg", chainedBytes)), nullptr);
    EXPECT_EQ (OggVorbisReader::open (writeBytes ("header-only.ogg", headerOnly)), nullptr);
    EXPECT_EQ (OggVorbisReader::open (writeBytes ("empty.ogg", {})), nullptr);
}

// Reads must follow one another: a read elsewhere gives silence and fails instead of wrong
// audio; a reader dropped in the middle stops its decoding thread.
TEST (OggVorbisReader, ReadsOnlyFrontToBackAndStopsWhenDropped)
{
    useFreshTemporaryFolder();
    juce::OggVorbisAudioFormat ogg;
    const auto file = writeWithJuce (ogg, "order.ogg", music (1, 44100 * 10, 44100.0), 44100.0, 16, 4);
    auto reader = OggVorbisReader::open (file);
    ASSERT_NE (reader, nullptr);

    juce::AudioBuffer<float> block (1, 4096);
    EXPECT_TRUE (reader->read (block.getArrayOfWritePointers(), 1, 0, 4096));
    EXPECT_GT (block.getMagnitude (0, 0, 4096), 0.0f);
    EXPECT_FALSE (reader->read (block.getArrayOfWritePointers(), 1, 10000, 4096));
    EXPECT_EQ (block.getMagnitude (0, 0, 4096), 0.0f);
    EXPECT_TRUE (reader->read (block.getArrayOfWritePointers(), 1, 4096, 4096));
    reader.reset();
}
