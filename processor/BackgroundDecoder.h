#pragma once

#include "processor/ReferenceSource.h"
#include "processor/SlotRing.h"

#include <exception>
#include <thread>

// Decodes a reference source ahead of the load on a thread of its own, so that the next chunk is
// decoded while the last one is converted and written. Decoded chunks wait in a ring of a few
// slots: the decoding thread stops while every slot is full, so memory stays flat however long
// the file, and it stops for good after the chunk that ends the file.
//
// The chunks are exactly those of calling ReferenceSource::readNext in place with the same
// arguments, in order. The source belongs to the caller and must outlive this object; the
// decoding thread uses it from construction until the destructor has run, and nothing else may
// touch it in between. One consumer thread calls next.
class BackgroundDecoder
{
public:
    static constexpr int numSlots = 3;

    // Starts decoding chunks of chunkFrames frames, never past maxPosition frames in all.
    // Allocates the slots; the consumer's thread.
    BackgroundDecoder (ReferenceSource& source, int chunkFrames, juce::int64 maxPosition);

    // Stops decoding and waits for the thread, which finishes at most the chunk in hand. The
    // consumer's thread.
    ~BackgroundDecoder();

    // Waits for the next chunk and returns what readNext returned for it: its frames (fewer
    // than chunkFrames at the end of the file, 0 past it) or -1 for values no audio of the
    // format holds. Its samples are in getChunk() until the next call. Rethrows what decoding
    // threw (out of memory). Does not allocate; the consumer's thread.
    int next();

    // Channels 0 and 1 of the chunk next returned last. The consumer's thread.
    const juce::AudioBuffer<float>& getChunk() const noexcept { return slots[current].buffer; }

private:
    struct Slot
    {
        juce::AudioBuffer<float> buffer;
        int held = 0;
        bool failed = false; // decoding threw; the exception is in error
    };

    void run();

    ReferenceSource& source;
    const int chunkFrames;
    const juce::int64 maxPosition;

    Slot slots[numSlots];
    SlotRing ring{numSlots};
    int current = 0;      // the slot the consumer holds; the consumer's
    bool holding = false; // the consumer's

    // What decoding threw: written by the decoding thread before it publishes the failed slot.
    std::exception_ptr error;

    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundDecoder)
};
