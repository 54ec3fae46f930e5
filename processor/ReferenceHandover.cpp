#include "processor/AurelithProcessor.h"

#include "platform/Platform.h"

void AurelithProcessor::onReferenceResult (std::unique_ptr<ReferenceTrack> track, const juce::String& errorText)
{
    if (track != nullptr)
    {
        const auto fileName = platform::fileNameFromPath (track->sourcePath);

        {
            // A track still waiting here was overtaken: it dies now, and its file with it.
            const juce::ScopedLock lock (handoverLock);
            pendingReference = std::move (track);
            clearRequested = false;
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

void AurelithProcessor::clearReference()
{
    // Serialised with loadReference and a state restore on another thread (see loadReference).
    const juce::ScopedLock analysis (analysisLock);

    loaderPool.removeAllJobs (true, cancelTimeoutMs);
    loadingReference.store (false);

    {
        const juce::ScopedLock lock (handoverLock);
        pendingReference.reset();
        clearRequested = true;
    }

    {
        const juce::ScopedLock lock (statusLock);
        referencePath.clear();
    }

    setStatus (StatusCodes::noRef, {});
}
