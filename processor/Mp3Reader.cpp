#include "processor/Mp3Reader.h"
#include "processor/SequentialReads.h"

#include <mpg123.h>

#include <cstring>

namespace
{
// Bytes handed to the decoder each time it asks for more.
constexpr int feedBytes = 16384;

bool initialiseLibrary()
{
    // Needed once per process before any handle on older versions; harmless since.
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}
} // namespace

struct Mp3Reader::Decoder
{
    ~Decoder()
    {
        if (handle != nullptr)
        {
            mpg123_close (handle);
            mpg123_delete (handle);
        }
    }

    mpg123_handle* handle = nullptr;
    char input[feedBytes];
};

Mp3Reader::Mp3Reader (juce::InputStream* stream) : juce::AudioFormatReader (stream, "MP3 file") {}

Mp3Reader::~Mp3Reader() = default;

std::unique_ptr<Mp3Reader> Mp3Reader::open (const juce::File& file, juce::int64 firstFrameOffset)
{
    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk() || ! stream->setPosition (firstFrameOffset) || ! initialiseLibrary())
        return {};

    std::unique_ptr<Mp3Reader> reader (new Mp3Reader (stream.release()));
    reader->decoder = std::make_unique<Decoder>();
    auto& decoder = *reader->decoder;

    int error = MPG123_OK;
    decoder.handle = mpg123_new (nullptr, &error);

    if (decoder.handle == nullptr)
        return {};

    // Plain frames as float, nothing trimmed or cut short by what a tag claims, no messages on
    // stderr; junk between frames is skipped to the end of the stream, as the frames were
    // already confirmed to be MPEG audio.
    auto* h = decoder.handle;
    const bool configured =
        mpg123_param (h, MPG123_FLAGS,
                      MPG123_FORCE_FLOAT | MPG123_QUIET | MPG123_IGNORE_STREAMLENGTH | MPG123_NO_FRANKENSTEIN,
                      0.0) == MPG123_OK &&
        mpg123_param (h, MPG123_RESYNC_LIMIT, -1, 0.0) == MPG123_OK && mpg123_format_none (h) == MPG123_OK &&
        mpg123_open_feed (h) == MPG123_OK;

    if (! configured)
        return {};

    const long* rates = nullptr;
    size_t numRates = 0;
    mpg123_rates (&rates, &numRates);

    for (size_t i = 0; i < numRates; ++i)
        mpg123_format (h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

    // The first frame tells the format; later frames are decoded to it.
    if (! reader->decodeNextFrame())
        return {};

    long rate = 0;
    int channels = 0, encoding = 0;

    if (mpg123_getformat (h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels < 1 ||
        encoding != MPG123_ENC_FLOAT_32)
        return {};

    mpg123_format_none (h);
    mpg123_format (h, rate, channels, MPG123_ENC_FLOAT_32);

    reader->sampleRate = (double) rate;
    reader->numChannels = (unsigned int) channels;
    reader->frameLength = reader->frameValues / channels; // the first frame came before the count
    reader->bitsPerSample = 32;
    reader->usesFloatingPointData = true;

    // What the stream holds is only known at its end: an estimate from the first frame's bit
    // rate (callers read on until the stream ends).
    mpg123_frameinfo info{};
    const auto bytes = reader->input->getTotalLength() - firstFrameOffset;

    if (mpg123_info (h, &info) == MPG123_OK && info.bitrate > 0)
        reader->lengthInSamples = (juce::int64) ((double) bytes * 8.0 / (info.bitrate * 1000.0) * (double) rate);

    return reader;
}

bool Mp3Reader::decodeNextFrame()
{
    frame = nullptr;
    frameValues = 0;
    frameLength = 0;
    frameUsed = 0;

    auto* h = decoder->handle;

    while (! ended)
    {
        off_t frameNumber = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int result = mpg123_decode_frame (h, &frameNumber, &audio, &bytes);

        if (result == MPG123_OK && audio != nullptr && bytes > 0)
        {
            frame = reinterpret_cast<const float*> (audio);
            frameValues = (int) (bytes / sizeof (float));
            frameLength = frameValues / juce::jmax (1, (int) numChannels);
            return frameLength > 0;
        }

        if (result == MPG123_OK || result == MPG123_NEW_FORMAT)
            continue;

        if (result != MPG123_NEED_MORE)
        {
            ended = true; // the end of the track, or a stream the decoder gives up on
            break;
        }

        const auto read = input->read (decoder->input, feedBytes);

        if (read <= 0 ||
            mpg123_feed (h, reinterpret_cast<const unsigned char*> (decoder->input), (size_t) read) != MPG123_OK)
            ended = true;
    }

    return false;
}

bool Mp3Reader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                             juce::int64 startSampleInFile, int numSamples)
{
    if (SequentialReads::refuseOutOfOrder (destChannels, numDestChannels, startOffsetInDestBuffer, numSamples,
                                           startSampleInFile, nextPosition))
        return false;

    const auto clearFrom = [&] (int done)
    { SequentialReads::clearFrames (destChannels, numDestChannels, startOffsetInDestBuffer, done, numSamples); };

    const int channels = (int) numChannels;
    int done = 0;

    while (done < numSamples)
    {
        if (frameUsed >= frameLength && ! decodeNextFrame())
        {
            // The silence after the last frame goes out only in whole reads, as it always has.
            if (done == 0 && numSamples <= silenceLeft)
            {
                silenceLeft -= numSamples;
                clearFrom (0);
                nextPosition += numSamples;
                return true;
            }

            silenceLeft = 0;
            clearFrom (done);
            nextPosition += done;
            return false;
        }

        const int n = juce::jmin (numSamples - done, frameLength - frameUsed);
        const float* from = frame + (size_t) frameUsed * (size_t) channels;

        for (int c = 0; c < numDestChannels; ++c)
        {
            if (destChannels[c] == nullptr)
                continue;

            auto* to = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer + done;
            const int sourceChannel = juce::jmin (c, channels - 1);

            for (int i = 0; i < n; ++i)
                to[i] = from[i * channels + sourceChannel];
        }

        frameUsed += n;
        done += n;
    }

    nextPosition += done;
    return true;
}
