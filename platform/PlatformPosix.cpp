#ifndef _WIN32

#include "platform/Platform.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{

// True when path is a real directory (not a link) owned by this user and closed to others.
bool isPrivateDirectory (const juce::File& folder)
{
    struct stat info {};

    if (lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    return S_ISDIR (info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}
}

juce::File getSystemTemporaryFolder()
{
    if (const char* tmpdir = std::getenv ("TMPDIR"); tmpdir != nullptr && *tmpdir == '/')
        return juce::File (juce::CharPointer_UTF8 (tmpdir));

    if (const char* cache = std::getenv ("XDG_CACHE_HOME"); cache != nullptr && *cache == '/')
        return juce::File (juce::CharPointer_UTF8 (cache));

    if (const char* home = std::getenv ("HOME"); home != nullptr && *home == '/')
        return juce::File (juce::CharPointer_UTF8 (home)).getChildFile (".cache");

    return {};
}

juce::File getDecodedReferenceFolderIn (const juce::File& temporaryFolder, bool createIfMissing)
{
    if (temporaryFolder == juce::File())
        return {};

    const auto folder = temporaryFolder.getChildFile (decodedReferenceFolderName);

    if (createIfMissing)
    {
        temporaryFolder.createDirectory();
        // mkdir fails harmlessly when the folder exists; the ownership check below decides.
        mkdir (folder.getFullPathName().toRawUTF8(), S_IRWXU);
    }

    struct stat info {};
    if (! createIfMissing && lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return folder; // nothing there yet: nothing to read from or clean

    return isPrivateDirectory (folder) ? folder : juce::File();
}

void setTemporaryFolderForThisProcess (const juce::File& folder)
{
    setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
}

juce::File getSystemUserSettingsFolder()
{
    // JUCE 7 would use a visible folder in the home directory; the desktop convention is the
    // XDG configuration folder.
    if (const char* config = std::getenv ("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
        return juce::File (juce::CharPointer_UTF8 (config));

    if (const char* home = std::getenv ("HOME"); home != nullptr && *home == '/')
        return juce::File (juce::CharPointer_UTF8 (home)).getChildFile (".config");

    return {};
}

juce::int64 getFileLastWriteTimeMs (const juce::File& file)
{
    struct stat info {};

    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;

    return (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) (info.st_mtim.tv_nsec / 1000000);
}
}

#endif
