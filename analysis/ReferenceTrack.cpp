#include "analysis/ReferenceTrack.h"

ReferenceTrack::~ReferenceTrack()
{
    // The reader holds the WAV file open and its read-ahead runs on the streaming thread: it
    // must be gone before the file is deleted, or the deletion fails on systems that refuse to
    // delete open files and the read-ahead could touch a file that no longer exists.
    reader.reset();

    if (tempFile != juce::File())
        tempFile.deleteFile();
}
