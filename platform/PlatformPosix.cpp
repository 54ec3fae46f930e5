#ifndef _WIN32

#include "platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#ifdef __linux__
#include <sched.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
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
        return FolderRefusal::cannotBeCreated;
    if (S_ISLNK (info.st_mode))
        return FolderRefusal::isALink;
    if (! S_ISDIR (info.st_mode))
        return FolderRefusal::isNotAFolder;
    if (info.st_uid != geteuid())
        return FolderRefusal::belongsToAnotherUser;
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return FolderRefusal::isOpenToOtherUsers;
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
            *whyRefused = FolderRefusal::noTemporaryFolder;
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

bool createNewFile (const juce::File& file, bool* nameTaken)
{
    // With O_EXCL, open never follows a link in the last place: a link, even a dangling one, is
    // a name that exists.
    const int descriptor =
        open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);

    if (nameTaken != nullptr)
        *nameTaken = descriptor < 0 && errno == EEXIST;

    if (descriptor < 0)
        return false;

    close (descriptor);
    return true;
}

bool readSmallRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& contents)
{
    contents.reset();
    const auto path = file.getFullPathName();
    struct stat info
    {
    };

    // Opening a device can act on it, so the name is looked at first; the flags cover what may
    // be swapped in between: O_NOFOLLOW a link, O_NONBLOCK a FIFO without a writer.
    if (lstat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode) || (juce::uint64) info.st_size > maxBytes)
        return false;

    const int descriptor = open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    bool ok = fstat (descriptor, &info) == 0 && S_ISREG (info.st_mode) && (juce::uint64) info.st_size <= maxBytes;

    // One byte more than allowed shows a file that grew since the check.
    contents.setSize (maxBytes + 1);
    size_t numRead = 0;

    while (ok && numRead <= maxBytes)
    {
        const auto result =
            read (descriptor, static_cast<char*> (contents.getData()) + numRead, maxBytes + 1 - numRead);

        if (result == 0)
            break;

        if (result < 0)
            ok = errno == EINTR;
        else
            numRead += (size_t) result;
    }

    close (descriptor);
    ok = ok && numRead <= maxBytes;
    contents.setSize (ok ? numRead : 0);
    return ok;
}

bool writeNewFile (const juce::File& file, const void* data, size_t numBytes)
{
    const auto path = file.getFullPathName();
    // As a plain file save leaves it: readable by others unless the user's umask says otherwise.
    const int descriptor = open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);

    if (descriptor < 0)
        return false;

    bool ok = true;
    size_t numWritten = 0;

    while (ok && numWritten < numBytes)
    {
        const auto result = write (descriptor, static_cast<const char*> (data) + numWritten, numBytes - numWritten);

        if (result < 0)
            ok = errno == EINTR;
        else
            numWritten += (size_t) result;
    }

    ok = ok && fsync (descriptor) == 0;
    ok = close (descriptor) == 0 && ok;

    if (! ok)
        unlink (path.toRawUTF8());

    return ok;
}

bool renameReplacing (const juce::File& source, const juce::File& target)
{
    return rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

bool createSymbolicLink (const juce::File& target, const juce::File& linkFile)
{
    return symlink (target.getFullPathName().toRawUTF8(), linkFile.getFullPathName().toRawUTF8()) == 0;
}

bool createNamedPipe (const juce::File& file)
{
    return mkfifo (file.getFullPathName().toRawUTF8(), S_IRUSR | S_IWUSR) == 0;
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

juce::int64 getPeakResidentKib()
{
    struct rusage usage
    {
    };
    // Linux gives ru_maxrss in KiB.
    if (getrusage (RUSAGE_SELF, &usage) == 0)
        return (juce::int64) usage.ru_maxrss;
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

int windowFrameRgbPixelBytes() noexcept
{
    return 3;
}

int usableProcessorCount() noexcept
{
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO (&allowed);
    if (sched_getaffinity (0, sizeof (allowed), &allowed) == 0)
        return std::max (1, CPU_COUNT (&allowed));
#endif
    return std::max (1, (int) std::thread::hardware_concurrency());
}
} // namespace platform

#endif
