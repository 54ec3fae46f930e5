#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

// What the readers that decode front to back share: they fill a read's destination channels
// themselves, and frames they hold no audio for (a read out of order, the end of the stream)
// must read as silence, as from JUCE's readers.
namespace SequentialReads
{
// Clears frames [from, to) of each destination channel from startOffset on; null channels are
// skipped. Does not allocate; any thread.
inline void clearFrames (int* const* destChannels, int numDestChannels, int startOffset, int from, int to) noexcept
{
    if (to <= from)
        return;

    for (int c = 0; c < numDestChannels; ++c)
        if (destChannels[c] != nullptr)
            std::memset (destChannels[c] + startOffset + from, 0, sizeof (float) * (size_t) (to - from));
}

// True, with the read's frames cleared, when a read does not start where the last one ended:
// only front-to-back reading is supported. Does not allocate; any thread.
inline bool refuseOutOfOrder (int* const* destChannels, int numDestChannels, int startOffset, int numFrames,
                              juce::int64 startFrame, juce::int64 nextFrame) noexcept
{
    if (startFrame == nextFrame)
        return false;

    clearFrames (destChannels, numDestChannels, startOffset, 0, numFrames);
    return true;
}
} // namespace SequentialReads
