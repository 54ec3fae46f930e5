#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Lock-free single-producer single-consumer queue of stereo float frames.

    The audio thread writes, the message thread drains. When the ring is full the
    writer keeps the leading frames that fit and drops the rest of the block, so
    the reader always sees an unbroken prefix of what was offered.
*/
class StereoFifo
{
public:
    static constexpr int numSlots = 262144; // holds numSlots - 1 frames (about 5.5 s at 48 kHz)

    /** Allocates the ring. Any thread, before the FIFO is shared. */
    StereoFifo();

    /** Stores as many leading frames as fit, drops the rest, and returns the number stored.
        Audio thread; never allocates or blocks. */
    int write (const float* left, const float* right, int numSamples) noexcept;

    /** Hands every ready frame to consumer (const float* left, const float* right, int numSamples)
        in one or two pieces, oldest first, then releases them. The pointers point into the ring
        and are valid only during the call. Message thread; never allocates. */
    template <typename Consumer> void readAll (Consumer&& consumer)
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);

        if (size1 > 0)
            consumer (static_cast<const float*> (channels[0] + start1),
                      static_cast<const float*> (channels[1] + start1), size1);

        if (size2 > 0)
            consumer (static_cast<const float*> (channels[0] + start2),
                      static_cast<const float*> (channels[1] + start2), size2);

        fifo.finishedRead (size1 + size2);
    }

    /** Frames ready for the reader. Any thread; the answer may be stale at once. */
    int getNumReady() const noexcept { return fifo.getNumReady(); }

    /** Copies as many leading frames as fit into the ring's free region (in one or two runs where
        it wraps) and returns how many; publishing them with finishedWrite is left to the caller.
        Shared with TimedStereoFifo. Producer thread; never allocates. */
    static int copyIntoRing (const juce::AbstractFifo& ringFifo, float* const* ringChannels, const float* left,
                             const float* right, int numSamples) noexcept;

private:
    juce::AbstractFifo fifo{numSlots};
    juce::AudioBuffer<float> buffer{2, numSlots};

    // Taken once at construction so that neither thread touches the buffer object itself
    // (its bookkeeping flags are not meant to be shared between threads).
    float* channels[2]{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoFifo)
};
