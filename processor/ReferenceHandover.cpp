#include "processor/AurelithProcessor.h"

#include "platform/Platform.h"

void AurelithProcessor::onReferenceResult (std::unique_ptr<ReferenceTrack> track, const juce::String& errorText)
{
    if (track != nullptr)
    {
        const auto fileName = platform::fileNameFromPath (track->sourcePath);

        {
            // A track still waiting here was overtaken: it dies now, and its file with it.
            const juce::ScopedLock lock (referenceSlot.handoverLock);
            referenceSlot.pending = std::move (track);
            referenceSlot.clearRequested = false;
        }

        setStatus (StatusCodes::loaded, fileName);
    }
    else
    {
        // "code" or "code:detail"; only the first colon splits, so a detail may hold colons.
        const int colon = errorText.indexOfChar (':');
        setStatus (colon < 0 ? errorText : errorText.substring (0, colon),
                   colon < 0 ? juce::String() : errorText.substring (colon + 1));
    }

    loadingReference.store (false);
}

bool AurelithProcessor::takeHandedOverReference()
{
    std::unique_ptr<ReferenceTrack> taken;
    bool clear = false;

    {
        const juce::ScopedLock lock (referenceSlot.handoverLock);
        taken = std::move (referenceSlot.pending);
        clear = referenceSlot.clearRequested;
        referenceSlot.clearRequested = false;
    }

    if (taken == nullptr && ! clear)
        return false;

    {
        const juce::SpinLock::ScopedLockType lock (referenceSlot.lock);
        std::swap (referenceSlot.current, taken);
    }

    // The previous track is destroyed here, outside the spin lock, so the audio thread never
    // waits on a file deletion.
    taken.reset();
    resetRefPosition.store (true);
    return true;
}

void AurelithProcessor::clearReference()
{
    // Serialised with loadReference and a state restore on another thread (see loadReference).
    const juce::ScopedLock analysis (mixAnalysis.lock);

    loaderPool.removeAllJobs (true, cancelTimeoutMs);
    loadingReference.store (false);

    {
        const juce::ScopedLock lock (referenceSlot.handoverLock);
        referenceSlot.pending.reset();
        referenceSlot.clearRequested = true;
    }

    {
        const juce::ScopedLock lock (statusSlot.lock);
        statusSlot.path.clear();
    }

    setStatus (StatusCodes::noRef, {});
}
