#include "ui/text/SettingsFile.h"

#include "platform/Platform.h"
#include "processor/StateXml.h"
#include "ui/text/UiText.h"

#include <optional>

namespace SettingsFile
{
namespace
{
// The file holds one short value; a larger one was not written by us and is replaced on the next
// save without being read. JUCE's binary formats are never written with our options, and the
// compressed one could inflate without bound, so they read as no file too.
constexpr size_t maxFileBytes = 64 * 1024;

// JUCE's XML properties format, as juce::PropertiesFile reads and writes it.
constexpr const char* fileTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";

// The text stored under the language key; nothing when the file is missing, not a small regular
// file, or not well-formed, shallow JUCE properties XML (see StateXml::isSafeToParse).
std::optional<juce::String> readStoredLanguage (const juce::File& file)
{
    juce::MemoryBlock contents;

    if (file == juce::File() || ! platform::readSmallRegularFile (file, maxFileBytes, contents) ||
        ! StateXml::isSafeToParse (static_cast<const char*> (contents.getData()), contents.getSize()))
        return std::nullopt;

    const auto document = juce::parseXMLIfTagMatches (contents.toString(), fileTag);

    if (document == nullptr)
        return std::nullopt;

    // As juce::PropertiesFile loads: the last entry of a name wins, and a value held as an
    // element is kept as its text.
    juce::String stored;

    for (auto* entry : document->getChildWithTagNameIterator (valueTag))
        if (entry->getStringAttribute (nameAttribute) == languageKey)
            stored = entry->getFirstChildElement() != nullptr
                         ? entry->getFirstChildElement()->toString (
                               juce::XmlElement::TextFormat().singleLine().withoutHeader())
                         : entry->getStringAttribute (valueAttribute);

    return stored;
}

// The whole file holding the language value, byte for byte as juce::PropertiesFile saves it.
juce::String formatProperties (const juce::String& language)
{
    juce::XmlElement document (fileTag);
    auto* entry = document.createNewChildElement (valueTag);
    entry->setAttribute (nameAttribute, languageKey);
    entry->setAttribute (valueAttribute, language);
    return document.toString();
}
} // namespace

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
    if (folder == juce::File())
        return {};

    const auto options = makeSettingsOptions();
    return folder.getChildFile (options.folderName)
        .getChildFile (options.applicationName)
        .withFileExtension (options.filenameSuffix);
}

int readLanguage()
{
    const auto stored = readStoredLanguage (getSettingsFile());
    return stored.has_value() && stored->getIntValue() == UiLanguage::thai ? UiLanguage::thai : UiLanguage::english;
}

bool writeLanguage (int language)
{
    const auto file = getSettingsFile();
    if (file == juce::File())
        return false;

    const juce::String value (language == UiLanguage::thai ? UiLanguage::thai : UiLanguage::english);

    // As JUCE's property set decides: only a change of the stored text needs a write. A file
    // that could not be read is replaced whole.
    if (readStoredLanguage (file) == value)
        return true;

    file.getParentDirectory().createDirectory();
    const auto text = formatProperties (value);
    return platform::replaceFileAtomically (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace SettingsFile
