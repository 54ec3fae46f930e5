#pragma once

#include <juce_core/juce_core.h>

/** Describes one audio block queued in a TimedStereoFifo. */
struct BlockMarker
{
    juce::int64 timelinePosition = 0; // timeline position of the block's first frame, in samples
    int numSamples = 0;               // frames in the block
};
