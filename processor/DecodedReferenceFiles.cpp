/*
 * Deletes leftover decoded-reference files older than the stale age, and creates a new one under
 * the first free numbered name. Both functions work on the same folder, and createNew takes its
 * candidate names from nameForAttempt.
 */
#include "processor/DecodedReferenceFiles.h"

#include "platform/Platform.h"
#include "processor/ReferenceStatus.h"

namespace DecodedReferenceFiles
{
void deleteStale (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, wildcard))
    {
        const auto nowMs = juce::Time::currentTimeMillis();

        if (platform::getFileLastWriteTimeMs (file) < nowMs - staleAgeMs)
            file.deleteFile();
    }
}

juce::String nameForAttempt (int attempt)
{
    return juce::String (prefix) + (attempt > 1 ? juce::String (attempt) : juce::String()) + suffix;
}

juce::File createNew (const juce::File& folder, juce::String& whyNot, int maxAttempts)
{
    for (int attempt = 1; attempt <= maxAttempts; ++attempt)
    {
        const auto candidate = folder.getChildFile (nameForAttempt (attempt));
        bool nameTaken = false;

        if (platform::createNewFile (candidate, &nameTaken))
            return candidate;

        // Only a taken name moves on to the next attempt; any other failure stops the search at
        // once.
        if (! nameTaken)
        {
            whyNot = folder.getFullPathName() + ": " + StatusDetails::cannotWrite;
            return {};
        }
    }

    // Reached when all maxAttempts names were taken, or when maxAttempts is zero or negative.
    whyNot = folder.getFullPathName() + ": " + StatusDetails::noFreeFileName;
    return {};
}
} // namespace DecodedReferenceFiles
