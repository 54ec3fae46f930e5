#include "analysis/StereoFifo.h"

#include "analysis/WriteEveryPage.h"

#include <algorithm>

StereoFifo::StereoFifo()
{
    channels[0] = buffer.getWritePointer (0);
    channels[1] = buffer.getWritePointer (1);

    // The audio thread writes the ring: its pages are mapped now, or that thread would map them
    // one at a time, with a stop each, the first time the write position passes them.
    writeEveryPage (buffer);
}

int StereoFifo::write (const float* left, const float* right, int numSamples) noexcept
{
    const int written = copyIntoRing (fifo, channels, left, right, numSamples);
    fifo.finishedWrite (written);
    return written;
}

int StereoFifo::copyIntoRing (const juce::AbstractFifo& ringFifo, float* const* ringChannels, const float* left,
                              const float* right, int numSamples) noexcept
{
    int start1, size1, start2, size2;
    ringFifo.prepareToWrite (numSamples, start1, size1, start2, size2);

    if (size1 > 0)
    {
        std::copy_n (left, size1, ringChannels[0] + start1);
        std::copy_n (right, size1, ringChannels[1] + start1);
    }

    if (size2 > 0)
    {
        std::copy_n (left + size1, size2, ringChannels[0] + start2);
        std::copy_n (right + size1, size2, ringChannels[1] + start2);
    }

    return size1 + size2;
}
