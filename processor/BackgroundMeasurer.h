#pragma once

#include "analysis/DynamicsAnalyser.h"
#include "analysis/SpectrumAnalyser.h"
#include "processor/SlotRing.h"

#include <exception>
#include <thread>
#include <vector>

// Runs a dynamics and a spectrum analyser over a stereo stream on a thread of its own, so that a
// load can decode, convert and write the next chunk while the last one is measured. The chunks
// travel through a queue of a few slots that the producer fills and the measuring thread empties:
// the producer waits while every slot is full, so memory stays flat however long the stream, and
// that wait never lasts longer than the measurement of one chunk.
//
// Every pushed chunk reaches the analysers as one process call of the same length, in order, so
// the results are exactly those of calling the analysers directly.
//
// The analysers belong to the caller and must outlive this object; the measuring thread uses them
// from construction until finish() returns or the destructor has run, and nothing else may touch
// them in between. One producer thread calls push and finish.
class BackgroundMeasurer
{
public:
    static constexpr int numSlots = 3;

    // Starts the measuring thread; slots are sized for reserveFrames frames and grow for larger
    // chunks. Allocates; the producer's thread.
    BackgroundMeasurer (DynamicsAnalyser& dynamics, SpectrumAnalyser& spectrum, int reserveFrames);

    // Drops whatever is still queued, stops the measuring thread and waits for it (at most one
    // chunk's measurement). The producer's thread.
    ~BackgroundMeasurer();

    // Queues a copy of count frames (right may equal left), waiting while every slot is full.
    // Allocates only when a chunk is larger than any before it. The producer's thread.
    void push (const float* left, const float* right, int count);

    // Waits until every pushed chunk is measured and stops the thread; the analysers then belong
    // to the caller again. Rethrows what the measurement threw (out of memory). The producer's
    // thread; once.
    void finish();

private:
    struct Slot
    {
        std::vector<float> channels[2];
        int count = 0;
    };

    void run();

    DynamicsAnalyser& dynamics;
    SpectrumAnalyser& spectrum;

    Slot slots[numSlots];
    SlotRing ring{numSlots};

    // What the measurement threw: written by the measuring thread, read once it has been joined.
    std::exception_ptr error;

    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundMeasurer)
};
