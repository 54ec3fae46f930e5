#include "processor/AurelithProcessor.h"

void AurelithProcessor::timerCallback()
{
    takeHandedOverReference();
}

bool AurelithProcessor::takeHandedOverReference()
{
    std::unique_ptr<ReferenceTrack> taken;
    bool clear = false;

    {
        const juce::ScopedLock lock (handoverLock);
        taken = std::move (pendingReference);
        clear = clearRequested;
        clearRequested = false;
    }

    if (taken == nullptr && ! clear)
        return false;

    {
        const juce::SpinLock::ScopedLockType lock (referenceLock);
        std::swap (currentReference, taken);
    }

    // The previous track is destroyed here, outside the spin lock, so the audio thread never
    // waits on a file deletion.
    taken.reset();
    resetRefPosition.store (true);
    return true;
}
