/*
 * Reads and writes the interface language in a per-user XML settings file, placed under the
 * platform's user settings folder using the folder and application names from one shared set of
 * options. Both readLanguage and writeLanguage build a fresh PropertiesFile from
 * makeSettingsOptions, so the path and the file's options always agree. Any value other than the
 * Thai index is read and stored as English.
 */
#include "ui/SettingsFile.h"

#include "platform/Platform.h"
#include "ui/UiText.h"

namespace SettingsFile
{
juce::PropertiesFile::Options makeSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Aurelith";
    options.filenameSuffix = ".settings";
    options.folderName = "Corvalis";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File getSettingsFile()
{
    const auto folder = platform::getUserSettingsFolder();
    // An empty folder means the platform gave no location; callers take the empty File to mean
    // there is no settings file.
    if (folder == juce::File())
        return {};

    const auto options = makeSettingsOptions();
    // The path is the settings folder, then folderName, then applicationName with the ".settings"
    // extension.
    return folder.getChildFile (options.folderName)
        .getChildFile (options.applicationName)
        .withFileExtension (options.filenameSuffix);
}

int readLanguage()
{
    const auto file = getSettingsFile();
    // A missing file gives English without creating any PropertiesFile.
    if (file == juce::File() || ! file.existsAsFile())
        return UiLanguage::english;

    const juce::PropertiesFile settings (file, makeSettingsOptions());
    // A missing key falls back to English, and so does any stored number other than the Thai
    // index, such as 2.
    return settings.getIntValue (languageKey, UiLanguage::english) == UiLanguage::thai ? UiLanguage::thai
                                                                                       : UiLanguage::english;
}

bool writeLanguage (int language)
{
    const auto file = getSettingsFile();
    if (file == juce::File())
        return false;

    juce::PropertiesFile settings (file, makeSettingsOptions());
    settings.setValue (languageKey, language == UiLanguage::thai ? UiLanguage::thai : UiLanguage::english);

    // When the stored value already matches, nothing is written, and the call counts as success.
    if (! settings.needsToBeSaved())
        return true;

    // JUCE writes through a temporary file next to the target and does not make the folder.
    file.getParentDirectory().createDirectory();
    return settings.saveIfNeeded();
}
} // namespace SettingsFile
