#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file, which remembers the language last chosen with the language
// buttons across projects and host restarts. It holds one key, "language": 1 means Thai, any
// other value (or none) English, in JUCE's XML properties format. Every use opens the file, acts
// and closes it again, so nothing stays in memory and the delayed save never matters.
//
// Hosts construct the editor (which reads the file) as soon as they ask whether there is one, so
// whatever lies at the file's name must not crash, block or exhaust the host: only a regular file
// of at most 64 KiB is read, never through a link and without waiting on a FIFO, and its XML is
// screened for depth before parsing. Anything else reads as English and is replaced whole on the
// next save, through a new file renamed over the name. Message thread.
namespace SettingsFile
{
constexpr const char* languageKey = "language";

// How JUCE's juce::PropertiesFile is to treat the file.
juce::PropertiesFile::Options makeSettingsOptions();

// <user settings folder>/Corvalis/Aurelith.settings (see platform::getUserSettingsFolder); on
// Windows the same file JUCE's options name. Empty when there is no user settings folder.
juce::File getSettingsFile();

// The stored language: 1 (Thai) only when the file holds "language" 1, else 0 (English). A
// missing, unreadable, oversized, special or malformed file reads as English. Writes nothing.
int readLanguage();

// Stores the language (1 Thai, anything else English). The file is written only when the value
// it holds changes or it cannot be read, and then replaced at once. False when a needed write
// failed; the caller carries on regardless.
bool writeLanguage (int language);
} // namespace SettingsFile

// The options alone, under the name the rest of the UI uses.
inline juce::PropertiesFile::Options makeSettingsOptions()
{
    return SettingsFile::makeSettingsOptions();
}
