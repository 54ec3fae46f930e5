#include "processor/AurelithProcessor.h"

#include "platform/Platform.h"
#include "processor/RefLoadJob.h"

void AurelithProcessor::loadReference (const juce::File& file)
{
    // Loads and clears come from the editor, the timer and a host's state restore, possibly on
    // different threads; the analysis lock (re-entrant, and always taken before the status lock)
    // keeps each one's path, status and job together.
    const juce::ScopedLock analysis (mixAnalysis.lock);

    if (! file.existsAsFile())
    {
        // A missing file changes nothing else: a load under way keeps going.
        setStatus (StatusCodes::notFound, file.getFullPathName());
        return;
    }

    const auto fullPath = file.getFullPathName();

    {
        const juce::ScopedLock lock (statusSlot.lock);
        statusSlot.path = fullPath;
    }

    // A job that does not stop within the time-out reports nothing once it does; the new job
    // waits behind it on the single worker.
    loaderPool.removeAllJobs (true, cancelTimeoutMs);

    loadingReference.store (true);
    setStatus (StatusCodes::loading, platform::fileNameFromPath (fullPath));
    loaderPool.addJob (new RefLoadJob (*this, fullPath, currentSampleRate.load()), true);
}
