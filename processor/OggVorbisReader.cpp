#include "processor/OggVorbisReader.h"
#include "processor/SequentialReads.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Bytes read from the file at a time.
constexpr int readBytes = 65536;

// What one batch's transformed blocks may take: 16 long blocks of a stereo file (half a chunk
// of the load, a few hundred hand-overs a minute of music), and a file of many channels and long
// blocks gets fewer packets per batch instead of more memory.
constexpr size_t batchBudgetBytes = 256 * 1024;
constexpr int maxPacketsPerBatch = 16;
constexpr int minPacketsPerBatch = 1;

// libvorbisfile reads the file through these, as JUCE's reader has it do.
size_t readCallback (void* to, size_t size, size_t count, void* source)
{
    return (size_t) static_cast<juce::InputStream*> (source)->read (to, (int) (size * count)) / size;
}

int seekCallback (void* source, ogg_int64_t offset, int whence)
{
    auto* in = static_cast<juce::InputStream*> (source);

    if (whence == SEEK_CUR)
        offset += in->getPosition();
    else if (whence == SEEK_END)
        offset += in->getTotalLength();

    return in->setPosition (offset) ? 0 : -1;
}

int closeCallback (void*)
{
    return 0;
}

long tellCallback (void* source)
{
    return (long) static_cast<juce::InputStream*> (source)->getPosition();
}

// What libvorbisfile makes of the file before any decoding.
struct StreamSummary
{
    bool oneStream = false;
    long serial = 0;
    int channels = 0;
    long rate = 0;
    juce::int64 length = 0;
};

StreamSummary summarise (const juce::File& file)
{
    StreamSummary summary;
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return summary;

    OggVorbis_File vf;
    const ov_callbacks callbacks{readCallback, seekCallback, closeCallback, tellCallback};

    if (ov_open_callbacks (&stream, &vf, nullptr, 0, callbacks) != 0)
        return summary;

    if (const auto* info = ov_info (&vf, -1); info != nullptr && ov_streams (&vf) == 1)
    {
        summary.oneStream = true;
        summary.serial = ov_serialnumber (&vf, 0);
        summary.channels = info->channels;
        summary.rate = info->rate;
        // As JUCE's reader takes it: 32 bits of libvorbisfile's total, so a file it cannot total
        // reads as far too long and is refused as before.
        summary.length = (juce::uint32) ov_pcm_total (&vf, -1);
    }

    ov_clear (&vf);
    return summary;
}
} // namespace

// The Ogg and Vorbis state of one stream. Pages and packets are the decoding thread's once it
// runs; the synthesis state (dsp) is the reading thread's, except for the setup the decoding
// thread's transforms only read.
struct OggVorbisReader::Decoder
{
    Decoder()
    {
        ogg_sync_init (&sync);
        vorbis_info_init (&info);
        vorbis_comment_init (&comment);
    }

    ~Decoder()
    {
        if (dspReady)
            vorbis_dsp_clear (&dsp);
        if (streamReady)
            ogg_stream_clear (&stream);

        vorbis_comment_clear (&comment);
        vorbis_info_clear (&info);
        ogg_sync_clear (&sync);
    }

    // The next packet of the stream; false at the end of the file. A gap where pages were lost
    // is stepped over, as libvorbisfile goes on after one.
    bool nextPacket (juce::InputStream& input, ogg_packet& packet)
    {
        for (;;)
        {
            const int result = ogg_stream_packetout (&stream, &packet);

            if (result > 0)
                return true;

            if (result == 0 && ! nextPage (input))
                return false;
        }
    }

    // Feeds the next page of the stream; false at the end of the file. Pages of other streams
    // and bytes between pages are skipped.
    bool nextPage (juce::InputStream& input)
    {
        for (;;)
        {
            ogg_page page;
            const int result = ogg_sync_pageout (&sync, &page);

            if (result > 0)
            {
                if (ogg_page_serialno (&page) == serial)
                {
                    ogg_stream_pagein (&stream, &page);
                    return true;
                }

                continue;
            }

            if (result < 0)
                continue;

            if (endOfInput)
                return false;

            auto* buffer = ogg_sync_buffer (&sync, readBytes);
            const auto read = buffer != nullptr ? input.read (buffer, readBytes) : 0;

            if (read <= 0)
                endOfInput = true;
            else
                ogg_sync_wrote (&sync, read);
        }
    }

    ogg_sync_state sync{};
    ogg_stream_state stream{};
    bool streamReady = false;
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    bool dspReady = false;
    long serial = 0;
    bool endOfInput = false;
    int packetsPerBatch = minPacketsPerBatch;
};

// Packets of the stream in order with their transformed blocks. A batch belongs to the decoding
// thread until it is published, then to the reading thread until it is released.
struct OggVorbisReader::Batch
{
    ~Batch()
    {
        for (int i = 0; i < blocksReady; ++i)
            vorbis_block_clear (&blocks[(size_t) i]);
    }

    std::vector<unsigned char> bytes;
    std::vector<size_t> offsets;
    std::vector<ogg_packet> packets;
    std::unique_ptr<vorbis_block[]> blocks;
    std::vector<char> transformed; // the packet was audio and decoded
    int blocksReady = 0;
    int count = 0;
};

OggVorbisReader::OggVorbisReader (juce::InputStream* stream) : juce::AudioFormatReader (stream, "Ogg-Vorbis file") {}

OggVorbisReader::~OggVorbisReader()
{
    ring.stop();

    if (thread.joinable())
        thread.join();
}

std::unique_ptr<OggVorbisReader> OggVorbisReader::open (const juce::File& file)
{
    const auto summary = summarise (file);

    if (! summary.oneStream || summary.rate <= 0)
        return {};

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk())
        return {};

    std::unique_ptr<OggVorbisReader> reader (new OggVorbisReader (stream.release()));
    reader->decoder = std::make_unique<Decoder>();
    auto& d = *reader->decoder;
    d.serial = summary.serial;
    d.streamReady = ogg_stream_init (&d.stream, (int) summary.serial) == 0;

    // The three headers, as libvorbisfile read them; a stream that disagrees with what it found
    // is left to it.
    for (int header = 0; header < 3; ++header)
    {
        ogg_packet packet;

        if (! d.streamReady || ! d.nextPacket (*reader->input, packet) ||
            vorbis_synthesis_headerin (&d.info, &d.comment, &packet) != 0)
            return {};
    }

    if (d.info.channels != summary.channels || d.info.rate != summary.rate)
        return {};

    if (vorbis_synthesis_init (&d.dsp, &d.info) != 0)
        return {};

    d.dspReady = true;

    const auto blockBytes = (size_t) d.info.channels * (size_t) vorbis_info_blocksize (&d.info, 1) * sizeof (float);
    d.packetsPerBatch = (int) juce::jlimit ((size_t) minPacketsPerBatch, (size_t) maxPacketsPerBatch,
                                            batchBudgetBytes / juce::jmax ((size_t) 1, blockBytes));

    reader->batches = std::make_unique<Batch[]> ((size_t) numBatches);

    for (int b = 0; b < numBatches; ++b)
    {
        auto& batch = reader->batches[(size_t) b];
        batch.offsets.resize ((size_t) d.packetsPerBatch);
        batch.packets.resize ((size_t) d.packetsPerBatch);
        batch.transformed.resize ((size_t) d.packetsPerBatch);
        batch.blocks = std::make_unique<vorbis_block[]> ((size_t) d.packetsPerBatch);

        for (; batch.blocksReady < d.packetsPerBatch; ++batch.blocksReady)
            if (vorbis_block_init (&d.dsp, &batch.blocks[(size_t) batch.blocksReady]) != 0)
                return {};
    }

    reader->sampleRate = (double) summary.rate;
    reader->numChannels = (unsigned int) summary.channels;
    reader->lengthInSamples = summary.length;
    reader->bitsPerSample = 32;
    reader->usesFloatingPointData = true;
    return reader;
}

void OggVorbisReader::run()
{
    auto& d = *decoder;

    try
    {
        for (int index; (index = ring.acquireFree()) >= 0;)
        {
            auto& batch = batches[(size_t) index];
            batch.count = 0;
            batch.bytes.clear();

            for (ogg_packet packet; batch.count < d.packetsPerBatch && d.nextPacket (*input, packet); ++batch.count)
            {
                // The packet's bytes live in the stream's buffer only until the next page comes in.
                batch.offsets[(size_t) batch.count] = batch.bytes.size();
                batch.bytes.insert (batch.bytes.end(), packet.packet, packet.packet + packet.bytes);
                batch.packets[(size_t) batch.count] = packet;
            }

            // The transforms of distinct blocks share only the stream's setup, which they read;
            // vorbis_synthesis refuses what is not audio, and libvorbisfile skips such a packet.
            for (int i = 0; i < batch.count; ++i)
            {
                auto& packet = batch.packets[(size_t) i];
                packet.packet = batch.bytes.data() + batch.offsets[(size_t) i];
                batch.transformed[(size_t) i] = vorbis_synthesis (&batch.blocks[(size_t) i], &packet) == 0;
            }

            const bool last = batch.count < d.packetsPerBatch;
            ring.publish();

            if (last)
                break;
        }
    }
    catch (...)
    {
        error = std::current_exception();
    }

    ring.close();
}

bool OggVorbisReader::takeNextBlock()
{
    for (;;)
    {
        if (current >= 0)
        {
            auto& batch = batches[(size_t) current];

            while (nextPacket < batch.count)
            {
                const int i = nextPacket++;

                if (batch.transformed[(size_t) i])
                {
                    vorbis_synthesis_blockin (&decoder->dsp, &batch.blocks[(size_t) i]);
                    return true;
                }
            }

            // blockin copied every block of the batch into the decoder's own output.
            ring.release();
            current = -1;
        }

        if (ended)
            return false;

        current = ring.acquireFilled();
        nextPacket = 0;

        if (current < 0)
        {
            ended = true;

            if (error != nullptr)
                std::rethrow_exception (error);

            return false;
        }
    }
}

bool OggVorbisReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                   juce::int64 startSampleInFile, int numSamples)
{
    if (SequentialReads::refuseOutOfOrder (destChannels, numDestChannels, startOffsetInDestBuffer, numSamples,
                                           startSampleInFile, nextPosition))
        return false;

    if (! thread.joinable() && ! ended)
        thread = std::thread ([this] { run(); });

    const int channels = juce::jmin (numDestChannels, (int) numChannels);
    int done = 0;

    while (done < numSamples)
    {
        // As libvorbisfile does, the next block goes in only once the last one's samples are out.
        float** pcm = nullptr;
        const int available = vorbis_synthesis_pcmout (&decoder->dsp, &pcm);

        if (available <= 0)
        {
            if (! takeNextBlock())
                break;

            continue;
        }

        const int n = juce::jmin (available, numSamples - done);

        for (int c = 0; c < channels; ++c)
            if (destChannels[c] != nullptr)
                std::memcpy (reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer + done, pcm[c],
                             sizeof (float) * (size_t) n);

        vorbis_synthesis_read (&decoder->dsp, n);
        done += n;
    }

    // Past the stream's end the length reads as silence.
    SequentialReads::clearFrames (destChannels, numDestChannels, startOffsetInDestBuffer, done, numSamples);
    nextPosition += numSamples;
    return true;
}
