#pragma once

#include "analysis/BlockMarker.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

/** Lock-free single-producer single-consumer queue of whole stereo blocks, each with the
    timeline position of its first frame.

    A block is stored whole or not at all, so the reader never sees a block with a hole in
    it; a block that is dropped shows up on the reader's side as a jump in the positions.
    The frames are published before their marker, so any marker the reader sees has all of
    its frames ready.
*/
class TimedStereoFifo
{
public:
    static constexpr int numSlots = 524288;     // holds numSlots - 1 frames (about 10.9 s at 48 kHz)
    static constexpr int numMarkerSlots = 1024; // holds numMarkerSlots - 1 markers

    /** Allocates the rings. Any thread, before the FIFO is shared. */
    TimedStereoFifo();

    /** Stores the whole block and its marker, or nothing when either does not fit.
        Returns whether the block was stored. Audio thread; never allocates or blocks. */
    bool write (const float* left, const float* right, int numSamples, juce::int64 timelinePosition) noexcept;

    /** Hands the oldest block to consumer (const float* left, const float* right, int numSamples,
        juce::int64 timelinePosition) in one or two pieces, each with the position of its own first
        frame, and releases it. Returns false, without calling the consumer, when no block is ready.
        The pointers are valid only during the call. Message thread; never allocates. */
    template <typename Consumer> bool readBlock (Consumer&& consumer)
    {
        if (markerFifo.getNumReady() < 1)
            return false;

        int mStart1, mSize1, mStart2, mSize2;
        markerFifo.prepareToRead (1, mStart1, mSize1, mStart2, mSize2);
        const auto marker = markers[(size_t) (mSize1 > 0 ? mStart1 : mStart2)];

        int start1, size1, start2, size2;
        fifo.prepareToRead (marker.numSamples, start1, size1, start2, size2);

        if (size1 > 0)
            consumer (static_cast<const float*> (channels[0] + start1),
                      static_cast<const float*> (channels[1] + start1), size1, marker.timelinePosition);

        if (size2 > 0)
            consumer (static_cast<const float*> (channels[0] + start2),
                      static_cast<const float*> (channels[1] + start2), size2, marker.timelinePosition + size1);

        fifo.finishedRead (size1 + size2);
        markerFifo.finishedRead (1);
        return true;
    }

    /** Frames ready for the reader. Any thread; the answer may be stale at once. */
    int getNumReady() const noexcept { return fifo.getNumReady(); }

    /** Markers (blocks) ready for the reader. Any thread; the answer may be stale at once. */
    int getNumBlocksReady() const noexcept { return markerFifo.getNumReady(); }

private:
    juce::AbstractFifo fifo{numSlots};
    juce::AudioBuffer<float> buffer{2, numSlots};
    juce::AbstractFifo markerFifo{numMarkerSlots};
    std::vector<BlockMarker> markers;

    // Taken once at construction so that neither thread touches the buffer object itself.
    float* channels[2]{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimedStereoFifo)
};
