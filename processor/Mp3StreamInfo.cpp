#include "processor/Mp3StreamInfo.h"

namespace
{
struct FrameHeader
{
    int version = 0; // 1 = MPEG 1, 2 = MPEG 2, 3 = MPEG 2.5
    int layer = 0;   // 1 to 3
    int sampleRate = 0;
    int frameBytes = 0;
    int samplesPerFrame = 0;
    bool mono = false;
};

// Decodes four bytes as a frame header; false for anything a decoder would not accept as one,
// and for the free-format bit rate, whose frame length the header does not give.
bool parseHeader (const juce::uint8* b, FrameHeader& header)
{
    if (b[0] != 0xff || (b[1] & 0xe0) != 0xe0)
        return false;

    const int versionBits = (b[1] >> 3) & 3;
    const int layerBits = (b[1] >> 1) & 3;
    const int bitrateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    const int padding = (b[2] >> 1) & 1;

    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;

    header.version = versionBits == 3 ? 1 : (versionBits == 2 ? 2 : 3);
    header.layer = 4 - layerBits;
    header.mono = (b[3] >> 6) == 3;

    static const int rates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    static const int bitratesV1[3][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    };
    static const int bitratesV2[3][15] = {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    };

    header.sampleRate = rates[header.version - 1][rateIndex];
    const int bitrate = 1000 * (header.version == 1 ? bitratesV1 : bitratesV2)[header.layer - 1][bitrateIndex];

    if (header.layer == 1)
    {
        header.samplesPerFrame = 384;
        header.frameBytes = (12 * bitrate / header.sampleRate + padding) * 4;
    }
    else
    {
        const bool lowRateLayer3 = header.layer == 3 && header.version != 1;
        header.samplesPerFrame = lowRateLayer3 ? 576 : 1152;
        header.frameBytes = (lowRateLayer3 ? 72 : 144) * bitrate / header.sampleRate + padding;
    }

    return header.frameBytes > 4;
}

bool sameStream (const FrameHeader& a, const FrameHeader& b)
{
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

juce::uint32 bigEndian32 (const juce::uint8* b)
{
    return ((juce::uint32) b[0] << 24) | ((juce::uint32) b[1] << 16) | ((juce::uint32) b[2] << 8) | b[3];
}

// The Xing or Info tag of the first frame (the frame a VBR encoder writes in place of audio),
// with the LAME extension after it.
void readTags (const juce::uint8* frame, int available, const FrameHeader& header, Mp3StreamInfo& info)
{
    const int sideInfoBytes = header.version == 1 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
    int at = 4 + sideInfoBytes;

    if (header.layer != 3 || at + 8 > available)
        return;

    if (std::memcmp (frame + at, "Xing", 4) != 0 && std::memcmp (frame + at, "Info", 4) != 0)
        return;

    const auto flags = bigEndian32 (frame + at + 4);
    at += 8;

    if ((flags & 1) != 0)
    {
        if (at + 4 > available)
            return;

        info.taggedFrames = bigEndian32 (frame + at);
        at += 4;
    }

    at += ((flags & 2) != 0 ? 4 : 0) + ((flags & 4) != 0 ? 100 : 0) + ((flags & 8) != 0 ? 4 : 0);

    // The LAME extension: a nine-byte encoder version, then revision, low-pass, replay gain,
    // flags and bit rate (12 bytes), then the delay and the padding, 12 bits each.
    constexpr int gapOffset = 21;

    // LAME writes its own name there, and FFmpeg (which writes the same extension) its own.
    const auto* version = frame + at;
    const bool knownEncoder = std::memcmp (version, "LAME", 4) == 0 || std::memcmp (version, "Lavf", 4) == 0 ||
                              std::memcmp (version, "Lavc", 4) == 0;

    if (at + gapOffset + 3 > available || ! knownEncoder)
        return;

    const auto* gap = frame + at + gapOffset;
    info.encoderDelay = (gap[0] << 4) | (gap[1] >> 4);
    info.encoderPadding = ((gap[1] & 0x0f) << 8) | gap[2];
    info.hasEncoderGap = true;
}

// Length of an ID3v2 tag at the start of bytes, 0 when there is none.
juce::int64 id3Length (const juce::uint8* b, size_t size)
{
    if (size < 10 || std::memcmp (b, "ID3", 3) != 0 || ((b[6] | b[7] | b[8] | b[9]) & 0x80) != 0)
        return 0;

    const juce::int64 body = ((juce::int64) b[6] << 21) | ((juce::int64) b[7] << 14) | ((juce::int64) b[8] << 7) | b[9];
    return 10 + body + ((b[5] & 0x10) != 0 ? 10 : 0);
}
} // namespace

juce::int64 Mp3StreamInfo::exactLength() const noexcept
{
    if (taggedFrames <= 0)
        return -1;

    const auto total = taggedFrames * samplesPerFrame - (hasEncoderGap ? encoderDelay + encoderPadding : 0);
    return juce::jmax ((juce::int64) 0, total);
}

Mp3StreamInfo Mp3StreamInfo::read (juce::InputStream& stream)
{
    Mp3StreamInfo info;
    const auto start = stream.getPosition();

    juce::MemoryBlock head;
    stream.readIntoMemoryBlock (head, 10);
    const auto skip = id3Length (static_cast<const juce::uint8*> (head.getData()), head.getSize());

    // Enough for the search and for the run of frames that confirms it (the largest frame,
    // layer II at 384 kbit/s and 8 kHz, is under 8 KB).
    constexpr int confirmBytes = framesToConfirm * 8192;
    stream.setPosition (start + skip);
    juce::MemoryBlock window;
    stream.readIntoMemoryBlock (window, searchBytes + confirmBytes);
    const auto* bytes = static_cast<const juce::uint8*> (window.getData());
    const auto size = (int) window.getSize();

    for (int offset = 0; offset + 4 <= juce::jmin (size, searchBytes); ++offset)
    {
        FrameHeader first;

        if (! parseHeader (bytes + offset, first))
            continue;

        int next = offset + first.frameBytes;
        int confirmed = 1;

        for (FrameHeader header; confirmed < framesToConfirm && next + 4 <= size; ++confirmed)
        {
            if (! parseHeader (bytes + next, header) || ! sameStream (first, header))
                break;

            next += header.frameBytes;
        }

        // A short stream confirms itself by ending where its last frame ends (an ID3v1 tag of
        // 128 bytes may follow).
        const bool windowHoldsTheRest = size < searchBytes + confirmBytes;
        const bool endsWithItsFrames = windowHoldsTheRest && confirmed >= 2 && next <= size && next >= size - 128;

        if (confirmed < framesToConfirm && ! endsWithItsFrames)
            continue;

        info.valid = true;
        info.firstFrameOffset = start + skip + offset;
        info.sampleRate = first.sampleRate;
        info.samplesPerFrame = first.samplesPerFrame;
        readTags (bytes + offset, juce::jmin (first.frameBytes, size - offset), first, info);
        break;
    }

    stream.setPosition (start);
    return info;
}
