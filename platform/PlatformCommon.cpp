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

juce::String fileNameFromPath (const juce::String& path)
{
    const int lastSeparator = path.lastIndexOfChar (pathSeparator);
    return lastSeparator < 0 ? path : path.substring (lastSeparator + 1);
}
} // namespace platform
