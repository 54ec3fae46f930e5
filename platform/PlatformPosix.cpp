#ifndef _WIN32

#include "platform/Platform.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{

// Empty when folder is a real directory (not a link) owned by this user and closed to others;
// otherwise why it is not.
juce::String whyNotPrivate (const juce::File& folder)
{
    struct stat info
    {
    };

    if (lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return "cannot be created";
    if (S_ISLNK (info.st_mode))
        return "is a link";
    if (! S_ISDIR (info.st_mode))
        return "is not a folder";
    if (info.st_uid != geteuid())
        return "belongs to another user";
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return "is open to other users";
    return {};
}
} // namespace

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

juce::File getDecodedReferenceFolderIn (const juce::File& temporaryFolder, bool createIfMissing,
                                        juce::String* whyRefused)
{
    if (temporaryFolder == juce::File())
    {
        if (whyRefused != nullptr)
            *whyRefused = "no temporary folder";
        return {};
    }

    const auto folder = temporaryFolder.getChildFile (decodedReferenceFolderName);

    if (createIfMissing)
    {
        temporaryFolder.createDirectory();
        // mkdir fails harmlessly when the folder exists; the ownership check below decides.
        mkdir (folder.getFullPathName().toRawUTF8(), S_IRWXU);
    }

    struct stat info
    {
    };
    if (! createIfMissing && lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return folder; // nothing there yet: nothing to read from or clean

    const auto reason = whyNotPrivate (folder);

    if (reason.isEmpty())
        return folder;

    if (whyRefused != nullptr)
        *whyRefused = folder.getFullPathName() + ": " + reason;

    return {};
}

bool createNewFile (const juce::File& file)
{
    const int descriptor =
        open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);

    if (descriptor < 0)
        return false;

    close (descriptor);
    return true;
}

bool createSymbolicLink (const juce::File& target, const juce::File& linkFile)
{
    return symlink (target.getFullPathName().toRawUTF8(), linkFile.getFullPathName().toRawUTF8()) == 0;
}

bool limitFileSizeForThisProcess (juce::int64 maxBytes)
{
    // Past the limit the kernel sends SIGXFSZ, which would end the process; ignored, the write
    // fails with EFBIG as it does on a full disk.
    signal (SIGXFSZ, SIG_IGN);

    struct rlimit limit
    {
    };
    if (getrlimit (RLIMIT_FSIZE, &limit) != 0)
        return false;

    limit.rlim_cur = maxBytes < 0 ? limit.rlim_max : (rlim_t) maxBytes;
    return setrlimit (RLIMIT_FSIZE, &limit) == 0;
}

juce::int64 getMinorPageFaultsOfThisThread()
{
#ifdef RUSAGE_THREAD
    struct rusage usage
    {
    };
    if (getrusage (RUSAGE_THREAD, &usage) == 0)
        return (juce::int64) usage.ru_minflt;
#endif
    return -1;
}

void releaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim (0);
#endif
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
    struct stat info
    {
    };

    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;

    return (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) (info.st_mtim.tv_nsec / 1000000);
}
} // namespace platform

#endif
