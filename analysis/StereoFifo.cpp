#include "analysis/StereoFifo.h"

StereoFifo::StereoFifo()
{
    channels[0] = buffer.getWritePointer (0);
    channels[1] = buffer.getWritePointer (1);
}

int StereoFifo::write (const float* left, const float* right, int numSamples) noexcept
{
    const int written = copyIntoRing (fifo, channels, left, right, numSamples);
    fifo.finishedWrite (written);
    return written;
}

int StereoFifo::copyIntoRing (const juce::AbstractFifo& ringFifo, float* const* ringChannels,
                              const float* left, const float* right, int numSamples) noexcept
{
    int start1, size1, start2, size2;
    ringFifo.prepareToWrite (numSamples, start1, size1, start2, size2);

    if (size1 > 0)
    {
        juce::FloatVectorOperations::copy (ringChannels[0] + start1, left, size1);
        juce::FloatVectorOperations::copy (ringChannels[1] + start1, right, size1);
    }

    if (size2 > 0)
    {
        juce::FloatVectorOperations::copy (ringChannels[0] + start2, left + size1, size2);
        juce::FloatVectorOperations::copy (ringChannels[1] + start2, right + size1, size2);
    }

    return size1 + size2;
}
