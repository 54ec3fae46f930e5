#include "processor/DecodedReferenceFiles.h"

#include "platform/Platform.h"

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
} // namespace DecodedReferenceFiles
