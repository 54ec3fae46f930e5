#include "analysis/ReferenceTrack.h"

#include <algorithm>

ReferenceTrack::~ReferenceTrack()
{
    // The reader holds the WAV file open and its read-ahead runs on the streaming thread: it
    // must be gone before the file is deleted, or the deletion fails on systems that refuse to
    // delete open files and the read-ahead could touch a file that no longer exists.
    reader.reset();

    if (tempFile != juce::File())
        tempFile.deleteFile();
}

void ReferenceTrack::readStartFrames (juce::AudioFormatReader& source, int numFrames)
{
    const auto available = juce::jmax ((juce::int64) 0, source.lengthInSamples);
    const auto frames = (int) std::min<juce::int64> (juce::jmax (0, numFrames), available);
    startFrames.setSize (2, frames);

    // A mono source fills both channels with its one channel, as playback does.
    if (frames == 0 || ! source.read (&startFrames, 0, frames, 0, true, true))
        startFrames.setSize (0, 0);
}
