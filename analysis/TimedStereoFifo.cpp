#include "analysis/TimedStereoFifo.h"

#include "analysis/StereoFifo.h"
#include "analysis/WriteEveryPage.h"

TimedStereoFifo::TimedStereoFifo() : markers ((size_t) numMarkerSlots, BlockMarker{})
{
    channels[0] = buffer.getWritePointer (0);
    channels[1] = buffer.getWritePointer (1);

    // The audio thread writes the ring: its pages are mapped now, not by that thread (the markers
    // are written by their vector's construction already).
    writeEveryPage (buffer);
}

bool TimedStereoFifo::write (const float* left, const float* right, int numSamples,
                             juce::int64 timelinePosition) noexcept
{
    // An empty or negative block carries nothing; storing its marker would only use up a slot.
    if (numSamples <= 0)
        return false;

    if (fifo.getFreeSpace() < numSamples || markerFifo.getFreeSpace() < 1)
        return false;

    int mStart1, mSize1, mStart2, mSize2;
    markerFifo.prepareToWrite (1, mStart1, mSize1, mStart2, mSize2);
    markers[(size_t) (mSize1 >= 1 ? mStart1 : mStart2)] = {timelinePosition, numSamples};

    const int written = StereoFifo::copyIntoRing (fifo, channels, left, right, numSamples);

    // Audio first, marker second: the reader trusts a visible marker to have its frames ready.
    fifo.finishedWrite (written);
    markerFifo.finishedWrite (1);
    return true;
}
