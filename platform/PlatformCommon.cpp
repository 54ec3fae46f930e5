/*
 * Picks the user settings folder, preferring a per-process override over the system folder; finds
 * the decoded-reference folder inside the system temporary folder; replaces a file by writing a
 * new, randomly named sibling and renaming it over the target. A default File in the override
 * means none is set.
 */
#include "platform/Platform.h"

namespace platform
{
namespace
{
#ifdef _WIN32
constexpr juce::juce_wchar pathSeparator = '\\';
#else
constexpr juce::juce_wchar pathSeparator = '/';
#endif

// A function-local static, built on first use rather than at load time.
juce::File& userSettingsFolderOverride()
{
    static juce::File folder;
    return folder;
}
} // namespace

juce::File getUserSettingsFolder()
{
    if (const auto& folder = userSettingsFolderOverride(); folder != juce::File())
        return folder;
    return getSystemUserSettingsFolder();
}

void setUserSettingsFolderForThisProcess (const juce::File& folder)
{
    userSettingsFolderOverride() = folder;
}

juce::File getDecodedReferenceFolder (bool createIfMissing, juce::String* whyRefused)
{
    return getDecodedReferenceFolderIn (getSystemTemporaryFolder(), createIfMissing, whyRefused);
}

bool replaceFileAtomically (const juce::File& file, const void* data, size_t numBytes)
{
    // A name nobody else picks; writeNewFile refuses a taken one, so a planted name costs a retry.
    constexpr int maxAttempts = 8;

    for (int attempt = 0; attempt < maxAttempts; ++attempt)
    {
        const auto temporary = file.getSiblingFile (
            file.getFileName() + ".tmp-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));

        if (! writeNewFile (temporary, data, numBytes))
        {
            // Only a name already present, or a link there, earns another random name; any other
            // failure ends the attempt.
            if (temporary.exists() || temporary.isSymbolicLink())
                continue;
            return false;
        }

        if (renameReplacing (temporary, file))
            return true;

        // Removed so a failed rename leaves no stray sibling.
        temporary.deleteFile();
        return false;
    }

    return false;
}

juce::String fileNameFromPath (const juce::String& path)
{
    // Only this platform's separator counts: "a/b/c.wav" gives "c.wav" on POSIX, and a path
    // without one comes back whole.
    const int lastSeparator = path.lastIndexOfChar (pathSeparator);
    return lastSeparator < 0 ? path : path.substring (lastSeparator + 1);
}
} // namespace platform
