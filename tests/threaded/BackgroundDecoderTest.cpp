#include "LoaderFixtures.h"
#include "common/TestSignals.h"
#include "processor/BackgroundDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// The load's decoding thread must hand over exactly the chunks that reading in place gives, end
// where the file ends (or at the position limit), and let a cancelled load go at once.

namespace
{
using namespace LoaderFixtures;

struct Chunk
{
    int held = 0;
    std::vector<float> left, right;
};

Chunk copyOf (const juce::AudioBuffer<float>& buffer, int held)
{
    Chunk chunk;
    chunk.held = held;

    if (held > 0)
    {
        chunk.left.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + held);
        chunk.right.assign (buffer.getReadPointer (1), buffer.getReadPointer (1) + held);
    }

    return chunk;
}

// Reads chunks until one comes back short, as the load does.
std::vector<Chunk> readInPlace (const juce::File& file, int chunkFrames, juce::int64 maxPosition)
{
    auto source = ReferenceSource::open (file);
    juce::AudioBuffer<float> buffer (2, chunkFrames);
    std::vector<Chunk> chunks;

    for (int held = chunkFrames; held == chunkFrames;)
    {
        held = source->readNext (buffer, chunkFrames, maxPosition);
        chunks.push_back (copyOf (buffer, held));
    }

    return chunks;
}

std::vector<Chunk> readInBackground (const juce::File& file, int chunkFrames, juce::int64 maxPosition)
{
    auto source = ReferenceSource::open (file);
    BackgroundDecoder decoder (*source, chunkFrames, maxPosition);
    std::vector<Chunk> chunks;

    for (int held = chunkFrames; held == chunkFrames;)
    {
        held = decoder.next();
        chunks.push_back (copyOf (decoder.getChunk(), held));
    }

    // Nothing follows the chunk that ended the file.
    EXPECT_EQ (0, decoder.next()) << file.getFileName();
    return chunks;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

std::vector<std::vector<float>> stereoNoise (int numFrames)
{
    return {TestSignals::whiteNoise (numFrames, 0.5, 21), TestSignals::whiteNoise (numFrames, 0.5, 22)};
}
} // namespace

TEST (BackgroundDecoder, ChunksEqualReadingInPlace)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    constexpr int chunkFrames = 4096;

    struct Case
    {
        const char* name;
        juce::File file;
        juce::int64 maxPosition;
    };

    const std::vector<Case> cases = {
        {"a file of whole chunks ends with an empty one",
         writeWithJuce (wav, "whole.wav", stereoNoise (3 * chunkFrames), 44100.0, 24), 1 << 30},
        {"a file ending inside a chunk",
         writeWithJuce (flac, "part.flac", stereoNoise (5 * chunkFrames + 77), 44100.0, 16), 1 << 30},
        {"a file shorter than one chunk", writeWithJuce (wav, "short.wav", stereoNoise (100), 48000.0, 16), 1 << 30},
        {"reading stops at the position limit",
         writeWithJuce (wav, "limit.wav", stereoNoise (9 * chunkFrames), 44100.0, 32), 2 * chunkFrames + 5},
        {"a mono file fills both channels",
         writeWithJuce (wav, "mono.wav", {TestSignals::whiteNoise (2 * chunkFrames + 3, 0.5, 23)}, 44100.0, 16),
         1 << 30},
        {"an Ogg Vorbis file, whose reader decodes on a thread of its own too",
         writeWithJuce (ogg, "threads.ogg", stereoNoise (7 * chunkFrames + 5), 44100.0, 16, 4), 1 << 30},
    };

    for (const auto& c : cases)
    {
        const auto expected = readInPlace (c.file, chunkFrames, c.maxPosition);
        const auto actual = readInBackground (c.file, chunkFrames, c.maxPosition);

        ASSERT_EQ (expected.size(), actual.size()) << c.name;

        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (expected[i].held, actual[i].held) << c.name << ", chunk " << i;
            EXPECT_TRUE (sameBits (expected[i].left, actual[i].left)) << c.name << ", chunk " << i;
            EXPECT_TRUE (sameBits (expected[i].right, actual[i].right)) << c.name << ", chunk " << i;
        }
    }
}

// A cancelled load destroys the decoder while its slots are full and its thread waits for one,
// or while a chunk is still being decoded: either way it must stop at once.
TEST (BackgroundDecoder, DestroyingBeforeTheEndStops)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;
    juce::OggVorbisAudioFormat ogg;
    const juce::File files[] = {
        writeWithJuce (wav, "long.wav", stereoNoise (48000 * 20), 48000.0, 16),
        writeWithJuce (ogg, "long.ogg", stereoNoise (48000 * 5), 48000.0, 16, 4), // a reader with a thread
    };

    for (int round = 0; round < 40; ++round)
    {
        const auto& file = files[round % 2];
        auto source = ReferenceSource::open (file);
        {
            BackgroundDecoder decoder (*source, 1024, 1 << 30);

            for (int i = 0; i < round / 2 % 4; ++i)
                EXPECT_EQ (1024, decoder.next());
        }

        // The source is the caller's again: it reads on from wherever decoding stopped.
        juce::AudioBuffer<float> buffer (2, 1024);
        EXPECT_EQ (1024, source->readNext (buffer, 1024, 1 << 30));
    }
}
