#include "processor/ReferenceSource.h"
#include "processor/Mp3Reader.h"
#include "processor/OggVorbisReader.h"

#include "processor/DecodedSampleBound.h"
#include "processor/PcmLayout.h"
#include "processor/ReferenceStatus.h"

#include <cmath>
#include <limits>

namespace
{
// A file stream that remembers where its reader last moved it: JUCE's WAV and AIFF readers move
// to the data chunk's start plus the frame times the frame size before every read, which tells
// where the samples begin and how many bytes a frame takes.
class PositionRecordingStream : public juce::FileInputStream
{
public:
    using juce::FileInputStream::FileInputStream;

    bool setPosition (juce::int64 position) override
    {
        lastRequestedPosition = position;
        return juce::FileInputStream::setPosition (position);
    }

    juce::int64 lastRequestedPosition = -1;
};

enum class Signature
{
    none,
    wav,
    aiff,
    flac,
    ogg,
};

Signature signatureOf (const juce::File& file)
{
    juce::FileInputStream stream (file);
    char b[4] = {};

    if (! stream.openedOk() || stream.read (b, 4) != 4)
        return Signature::none;

    const auto is = [&b] (const char* id) { return std::memcmp (b, id, 4) == 0; };

    if (is ("RIFF") || is ("RF64") || is ("BW64"))
        return Signature::wav;
    if (is ("FORM"))
        return Signature::aiff;
    if (is ("fLaC"))
        return Signature::flac;
    if (is ("OggS"))
        return Signature::ogg;
    return Signature::none;
}

// The decoder for a signature. MPEG audio has none: a file whose start holds a run of MPEG
// frames is an MP3 whatever its name; any other file without a signature goes by its extension,
// except to the MP3 decoder, which decodes anything at all.
juce::AudioFormat* formatFor (juce::AudioFormatManager& formats, Signature signature, bool mpegFrames,
                              const juce::File& file)
{
    switch (signature)
    {
        case Signature::wav:
            return formats.findFormatForFileExtension (".wav");
        case Signature::aiff:
            return formats.findFormatForFileExtension (".aiff");
        case Signature::flac:
            return formats.findFormatForFileExtension (".flac");
        case Signature::ogg:
            return formats.findFormatForFileExtension (".ogg");
        case Signature::none:
            break;
    }

    auto* mp3Format = formats.findFormatForFileExtension (".mp3");

    if (mpegFrames)
        return mp3Format;

    auto* byName = formats.findFormatForFileExtension (file.getFileExtension());
    return byName == mp3Format ? nullptr : byName;
}

// Frames that the data chunk of a WAV or AIFF file really holds: what lies between the chunk's
// start and the end of the file, whatever its size field claims. Two one-frame reads show where
// the reader finds frames 0 and 1.
juce::int64 pcmFramesHeld (juce::AudioFormatReader& reader, PositionRecordingStream& stream)
{
    const auto claimed = reader.lengthInSamples;

    if (claimed < 1)
        return 0;

    float scratch[2] = {};
    float* channels[] = {&scratch[0], &scratch[1]};

    stream.lastRequestedPosition = -1;
    reader.read (channels, 1, 0, 1);
    const auto dataStart = stream.lastRequestedPosition;

    juce::int64 frameBytes = ((juce::int64) reader.numChannels * reader.bitsPerSample + 7) / 8;

    if (claimed >= 2)
    {
        reader.read (channels, 1, 1, 1);
        frameBytes = stream.lastRequestedPosition - dataStart;
    }

    if (dataStart < 0 || frameBytes <= 0)
        return 0;

    const auto held = juce::jmax ((juce::int64) 0, stream.getTotalLength() - dataStart) / frameBytes;
    return juce::jmin (claimed, held);
}

// The end of a FLAC stream, found from its last frame header rather than STREAMINFO's total,
// which an encoder writes before it knows the end and a damaged file may get wrong.
namespace FlacEnd
{
struct StreamInfo
{
    int minBlockSize = 0;
    int maxFrameBytes = 0;
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
};

bool readStreamInfo (const juce::uint8* b, size_t size, StreamInfo& info)
{
    if (size < 42 || std::memcmp (b, "fLaC", 4) != 0 || (b[4] & 0x7f) != 0)
        return false;

    info.minBlockSize = (b[8] << 8) | b[9];
    info.maxFrameBytes = (b[15] << 16) | (b[16] << 8) | b[17];
    info.sampleRate = (b[18] << 12) | (b[19] << 4) | (b[20] >> 4);
    info.channels = ((b[20] >> 1) & 7) + 1;
    info.bitsPerSample = (((b[20] & 1) << 4) | (b[21] >> 4)) + 1;
    return true;
}

juce::uint8 crc8 (const juce::uint8* data, int size)
{
    juce::uint8 crc = 0;

    for (int i = 0; i < size; ++i)
    {
        crc ^= data[i];

        for (int bit = 0; bit < 8; ++bit)
            crc = (juce::uint8) ((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
    }

    return crc;
}

// The sample after the frame whose header starts at b (with available bytes), or -1 when no
// frame header of this stream starts there.
juce::int64 frameEnd (const juce::uint8* b, int available, const StreamInfo& info)
{
    if (available < 6 || b[0] != 0xff || (b[1] & 0xfe) != 0xf8)
        return -1;

    const bool variableBlocks = (b[1] & 1) != 0;
    const int blockCode = b[2] >> 4;
    const int rateCode = b[2] & 0x0f;
    const int channelCode = b[3] >> 4;
    const int sizeCode = (b[3] >> 1) & 7;

    if (blockCode == 0 || rateCode == 15 || channelCode > 10 || sizeCode == 3 || (b[3] & 1) != 0)
        return -1;

    if ((channelCode < 8 ? channelCode + 1 : 2) != info.channels)
        return -1;

    static const int sizes[] = {0, 8, 12, 0, 16, 20, 24, 32};
    if (sizeCode != 0 && sizes[sizeCode] != info.bitsPerSample)
        return -1;

    static const int rates[] = {0, 88200, 176400, 192000, 8000, 16000, 22050, 24000, 32000, 44100, 48000, 96000};
    if (rateCode >= 1 && rateCode <= 11 && rates[rateCode] != info.sampleRate)
        return -1;

    // The frame or sample number, coded like UTF-8 in up to seven bytes.
    int at = 4;
    const int lead = b[at];
    int extraBytes = 0;

    while (extraBytes < 7 && (lead & (0x80 >> extraBytes)) != 0)
        ++extraBytes;

    if (extraBytes == 1 || extraBytes == 7 || at + extraBytes + 1 > available)
        return -1;

    juce::int64 number = extraBytes == 0 ? lead : (lead & (0x7f >> extraBytes));
    const int continuationBytes = extraBytes == 0 ? 0 : extraBytes - 1;
    ++at;

    for (int i = 0; i < continuationBytes; ++i, ++at)
    {
        if ((b[at] & 0xc0) != 0x80)
            return -1;
        number = (number << 6) | (b[at] & 0x3f);
    }

    int blockSize = 0;

    if (blockCode == 6 || blockCode == 7)
    {
        const int bytes = blockCode == 6 ? 1 : 2;
        if (at + bytes > available)
            return -1;
        blockSize = (bytes == 1 ? b[at] : (b[at] << 8) | b[at + 1]) + 1;
        at += bytes;
    }
    else
    {
        blockSize = blockCode == 1 ? 192 : (blockCode <= 5 ? 576 << (blockCode - 2) : 256 << (blockCode - 8));
    }

    at += rateCode == 12 ? 1 : (rateCode == 13 || rateCode == 14 ? 2 : 0);

    if (at + 1 > available || crc8 (b, at) != b[at])
        return -1;

    const juce::int64 firstSample =
        variableBlocks ? number : number * (info.minBlockSize > 0 ? info.minBlockSize : blockSize);
    return firstSample + blockSize;
}

// The samples up to the end of the last frame, or -1 when the end of the file shows no frame
// and is too large to tell (then the header's total stands).
juce::int64 samplesHeld (const juce::File& file)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return -1;

    juce::MemoryBlock head;
    stream.readIntoMemoryBlock (head, 42);
    StreamInfo info;

    if (! readStreamInfo (static_cast<const juce::uint8*> (head.getData()), head.getSize(), info))
        return -1;

    constexpr juce::int64 minimumWindow = 262144;
    const auto window = juce::jmax (minimumWindow, 2 * (juce::int64) info.maxFrameBytes + 64);
    const auto total = stream.getTotalLength();
    const auto start = juce::jmax ((juce::int64) 42, total - window);

    juce::MemoryBlock tail;
    stream.setPosition (start);
    stream.readIntoMemoryBlock (tail, (juce::int64) (total - start));
    const auto* bytes = static_cast<const juce::uint8*> (tail.getData());
    const auto size = (int) tail.getSize();

    for (int at = size - 6; at >= 0; --at)
        if (const auto end = frameEnd (bytes + at, size - at, info); end >= 0)
            return end;

    return start == 42 ? 0 : -1;
}
} // namespace FlacEnd
} // namespace

ReferenceSource::~ReferenceSource() = default;

std::unique_ptr<ReferenceSource> ReferenceSource::open (const juce::File& file, juce::String* whyRefused)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const auto signature = signatureOf (file);
    std::unique_ptr<ReferenceSource> source (new ReferenceSource());
    source->mp3 = signature == Signature::none && source->readMp3Info (file);
    auto* format = formatFor (formats, signature, source->mp3, file);

    if (format == nullptr)
        return {};

    source->kind = signature == Signature::wav || signature == Signature::aiff ? Kind::pcm : Kind::compressed;

    if (! source->openReader (file, *format, signature == Signature::wav, signature == Signature::ogg, whyRefused))
        return {};

    if (signature == Signature::flac)
    {
        if (const auto held = FlacEnd::samplesHeld (file); held >= 0)
            source->lengthBound = juce::jmin (source->lengthBound, held);
    }
    else if (source->mp3)
    {
        source->startMp3AtItsMusic();
    }

    return source;
}

bool ReferenceSource::readMp3Info (const juce::File& file)
{
    juce::FileInputStream probe (file);

    if (! probe.openedOk())
        return false;

    mp3Info = Mp3StreamInfo::read (probe);
    return mp3Info.valid;
}

bool ReferenceSource::openReader (const juce::File& file, juce::AudioFormat& format, bool isWav, bool isOgg,
                                  juce::String* whyRefused)
{
    std::unique_ptr<juce::FileInputStream> stream;

    if (kind == Kind::pcm)
        stream = std::make_unique<PositionRecordingStream> (file);
    else
        stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk())
        return false;

    auto* raw = stream.get();

    // MP3 goes to libmpg123, which decodes it in about half the time JUCE's decoder takes, from
    // the first of the frames that were confirmed to be MPEG audio. Ogg Vorbis of one stream
    // decodes on two threads to the samples JUCE's reader gives; chained streams and whatever
    // libvorbisfile refuses go to JUCE's reader as before.
    if (mp3)
        reader = Mp3Reader::open (file, mp3Info.firstFrameOffset);
    else if (isOgg)
        reader = OggVorbisReader::open (file);

    if (reader == nullptr && ! mp3)
        reader.reset (format.createReaderFor (stream.release(), true)); // deletes the stream on failure

    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > (unsigned int) maxChannels)
        return false;

    if (kind == Kind::pcm && ! PcmLayout::isDecodable (*reader, file, isWav))
    {
        if (whyRefused != nullptr)
            *whyRefused = StatusDetails::unreadableSampleFormat;
        return false;
    }

    sampleRate = reader->sampleRate;
    numChannels = (int) reader->numChannels;
    lengthBound = kind == Kind::pcm ? pcmFramesHeld (*reader, *static_cast<PositionRecordingStream*> (raw))
                                    : reader->lengthInSamples;
    return true;
}

void ReferenceSource::startMp3AtItsMusic()
{
    // A tag's frame count caps the reading (the padding at the end is not audio), but it is a
    // claim like any header's: the length is judged on what decodes.
    const auto exact = mp3Info.exactLength();
    lengthKnown = false;
    lengthBound = juce::jmax ((juce::int64) 0, lengthBound);
    readCap = exact >= 0 ? exact : std::numeric_limits<juce::int64>::max();

    // The encoder's delay and the decoder's own are not part of the song.
    float scratchLeft[1152], scratchRight[1152];
    float* scratch[] = {scratchLeft, scratchRight};

    for (int toSkip = mp3Info.samplesToSkip(); toSkip > 0;)
    {
        const int n = juce::jmin (toSkip, 1152);
        int held = 0;
        if (! readMp3Blocks (scratch, n, held))
            break;
        toSkip -= n;
    }
}

bool ReferenceSource::readMp3Blocks (float* const* channels, int numFrames, int& framesHeld)
{
    // The MP3 reader reports the end of the stream only for a whole read, so reads follow its
    // decoded frames: a read that fails then held no audio at all.
    const int blockFrames = juce::jmax (1, mp3Info.samplesPerFrame);
    framesHeld = 0;

    while (framesHeld < numFrames)
    {
        const int n =
            (int) juce::jmin ((juce::int64) (numFrames - framesHeld), blockFrames - readerPosition % blockFrames);
        float* at[] = {channels[0] + framesHeld, channels[1] + framesHeld};

        if (! reader->read (at, 2, readerPosition, n))
            return false;

        readerPosition += n;
        framesHeld += n;
    }

    return true;
}

int ReferenceSource::readNext (juce::AudioBuffer<float>& buffer, int numFrames, juce::int64 maxPosition)
{
    const auto limit = juce::jmin (lengthKnown ? lengthBound : readCap, maxPosition);
    const int n = (int) juce::jmax ((juce::int64) 0, juce::jmin ((juce::int64) numFrames, limit - position));

    if (n == 0)
        return 0;

    buffer.clear (0, n);
    float* channels[] = {buffer.getWritePointer (0), buffer.getWritePointer (1)};
    int held = n;

    if (mp3)
    {
        readMp3Blocks (channels, n, held);
    }
    else
    {
        reader->read (channels, 2, readerPosition, n);
        readerPosition += n;
    }

    if (numChannels == 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, held);

    if (! DecodedSampleBound::checkAndClean (channels, 2, held))
        return -1;

    position += held;
    return held;
}
