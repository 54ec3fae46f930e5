#pragma once

#include "processor/SlotRing.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <exception>
#include <memory>
#include <thread>

// Decodes an Ogg Vorbis file of one logical stream front to back with libvorbis, on two threads:
// a thread of its own reads the pages and turns each packet into its spectrum and inverse
// transform (most of the decoding's work), a batch of packets at a time, while the reading thread
// overlaps the finished blocks in order and copies the samples out. The samples are the very ones
// libvorbisfile gives for the file (the same library calls on the same packets in the same
// order), as JUCE's Ogg Vorbis reader hands them out: the length is libvorbisfile's total of the
// stream, and what the stream fails to decode up to it reads as silence.
//
// A file of several chained streams is left to JUCE's reader (open gives null), and so is
// anything libvorbisfile refuses to open.
//
// Reads must follow one another (each starting where the last one ended); a read of frames
// elsewhere returns false with silence.
class OggVorbisReader : public juce::AudioFormatReader
{
public:
    // Null when libvorbisfile does not open the file as one Vorbis stream. Allocates; any thread.
    static std::unique_ptr<OggVorbisReader> open (const juce::File& file);

    // Stops the decoding thread and waits for it. The reading thread.
    ~OggVorbisReader() override;

    // Decodes on from the last read; starts the decoding thread on the first. Rethrows what
    // decoding threw (out of memory). Allocates as libvorbis does; the reading thread.
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    struct Decoder;
    struct Batch;

    explicit OggVorbisReader (juce::InputStream* stream);

    // The decoding thread: fills and transforms batches until the stream ends or stop.
    void run();

    // Overlaps the next transformed block into the decoder's output; false at the stream's end.
    bool takeNextBlock();

    // Batches in flight: one being read out, the next one or two being decoded.
    static constexpr int numBatches = 3;

    std::unique_ptr<Decoder> decoder;
    std::unique_ptr<Batch[]> batches;
    SlotRing ring{numBatches};

    int current = -1; // the batch the reading thread holds, or -1
    int nextPacket = 0;
    bool ended = false;
    juce::int64 nextPosition = 0; // the frame the next read starts at

    std::exception_ptr error; // what the decoding thread threw, written before it closes the ring
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OggVorbisReader)
};
