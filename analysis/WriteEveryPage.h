#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Writes zeros over every sample of buffer, so that the system maps each page of its memory now,
    on the calling thread, instead of later on whichever thread touches the page first.

    A fresh allocation of this size is only reserved: the system maps its pages one at a time as
    they are first touched, and the thread that touches one stops while a page is found and
    cleared. On the audio thread that stop is a drop-out, so buffers the audio thread reads or
    writes are written once here, where they are allocated, off the audio thread. Neither a read
    nor memory allocated already zeroed would do: both leave the page to be mapped by the first
    write. The memory must stay allocated afterwards (never handed back to the system and
    reallocated). Any thread, before the buffer is shared; takes time in proportion to its size.
*/
inline void writeEveryPage (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (channel), buffer.getNumSamples());
}
