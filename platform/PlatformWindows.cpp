#ifdef _WIN32

#include "platform/Platform.h"

#include <windows.h>

#include <algorithm>
#include <thread>

namespace platform
{
namespace
{
constexpr DWORD tempPathBufferLength = 2048;

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr juce::int64 fileTimeEpochOffset = 116444736000000000LL;
} // namespace

juce::File getSystemTemporaryFolder()
{
    WCHAR buffer[tempPathBufferLength] = {};
    const DWORD length = GetTempPathW (tempPathBufferLength, buffer);

    if (length == 0 || length >= tempPathBufferLength)
        return {};

    return juce::File (juce::String (buffer, (size_t) length));
}

juce::File getDecodedReferenceFolderIn (const juce::File& temporaryFolder, bool createIfMissing,
                                        juce::String* whyRefused)
{
    const auto refuse = [whyRefused] (const juce::String& reason)
    {
        if (whyRefused != nullptr)
            *whyRefused = reason;
        return juce::File();
    };

    if (temporaryFolder == juce::File())
        return refuse (FolderRefusal::noTemporaryFolder);

    // Windows' temporary folder already belongs to the user; a link in the folder's place is
    // still refused, so writes never follow it somewhere else.
    const auto folder = temporaryFolder.getChildFile (decodedReferenceFolderName);

    if (createIfMissing && ! folder.isDirectory())
        folder.createDirectory();

    const DWORD attributes = GetFileAttributesW (folder.getFullPathName().toWideCharPointer());

    if (attributes == INVALID_FILE_ATTRIBUTES)
        return createIfMissing ? refuse (folder.getFullPathName() + ": " + FolderRefusal::cannotBeCreated) : folder;

    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return refuse (folder.getFullPathName() + ": " + FolderRefusal::isALink);

    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return refuse (folder.getFullPathName() + ": " + FolderRefusal::isNotAFolder);

    return folder;
}

bool createNewFile (const juce::File& file, bool* nameTaken)
{
    const HANDLE handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
    {
        // A folder of that name answers "access denied" rather than "exists".
        const DWORD error = GetLastError();

        if (nameTaken != nullptr)
            *nameTaken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                         (error == ERROR_ACCESS_DENIED &&
                          GetFileAttributesW (file.getFullPathName().toWideCharPointer()) != INVALID_FILE_ATTRIBUTES);
        return false;
    }

    CloseHandle (handle);
    return true;
}

bool readSmallRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& contents)
{
    contents.reset();
    const auto path = file.getFullPathName();
    constexpr DWORD notARegularFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

    // Looked at before opening, as opening a device can act on it; the handle is checked again.
    const DWORD attributes = GetFileAttributesW (path.toWideCharPointer());

    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & notARegularFile) != 0)
        return false;

    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, never what it points at.
    const HANDLE handle =
        CreateFileW (path.toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    BY_HANDLE_FILE_INFORMATION info{};
    bool ok = GetFileType (handle) == FILE_TYPE_DISK && GetFileInformationByHandle (handle, &info) != 0 &&
              (info.dwFileAttributes & notARegularFile) == 0 && info.nFileSizeHigh == 0 &&
              (size_t) info.nFileSizeLow <= maxBytes;

    // One byte more than allowed shows a file that grew since the check.
    contents.setSize (maxBytes + 1);
    size_t numRead = 0;

    while (ok && numRead <= maxBytes)
    {
        const auto wanted = (DWORD) juce::jmin ((size_t) 0x10000000, maxBytes + 1 - numRead);
        DWORD result = 0;

        if (ReadFile (handle, static_cast<char*> (contents.getData()) + numRead, wanted, &result, nullptr) == 0)
            ok = false;
        else if (result == 0)
            break;
        else
            numRead += result;
    }

    CloseHandle (handle);
    ok = ok && numRead <= maxBytes;
    contents.setSize (ok ? numRead : 0);
    return ok;
}

bool writeNewFile (const juce::File& file, const void* data, size_t numBytes)
{
    const auto path = file.getFullPathName();
    // CREATE_NEW fails on any existing name, a link included.
    const HANDLE handle =
        CreateFileW (path.toWideCharPointer(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    bool ok = true;
    size_t numWritten = 0;

    while (ok && numWritten < numBytes)
    {
        const auto wanted = (DWORD) juce::jmin ((size_t) 0x10000000, numBytes - numWritten);
        DWORD result = 0;
        ok = WriteFile (handle, static_cast<const char*> (data) + numWritten, wanted, &result, nullptr) != 0 &&
             result > 0;
        numWritten += result;
    }

    ok = FlushFileBuffers (handle) != 0 && ok;
    ok = CloseHandle (handle) != 0 && ok;

    if (! ok)
        DeleteFileW (path.toWideCharPointer());

    return ok;
}

bool renameReplacing (const juce::File& source, const juce::File& target)
{
    return MoveFileExW (source.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool createSymbolicLink (const juce::File& target, const juce::File& linkFile)
{
    // Unprivileged creation needs developer mode; without it (or under Wine) this fails and the
    // tests that need a link skip.
    constexpr DWORD allowUnprivileged = 0x2;
    const bool directory = target.isDirectory();
    const DWORD flags = (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | allowUnprivileged;
    const auto linkPath = linkFile.getFullPathName();

    if (CreateSymbolicLinkW (linkPath.toWideCharPointer(), target.getFullPathName().toWideCharPointer(), flags) == 0)
        return false;

    // Wine makes a host link that its own attributes do not show as a reparse point: not a link
    // as Windows has them, so it is removed and the caller treats links as unavailable.
    const DWORD attributes = GetFileAttributesW (linkPath.toWideCharPointer());

    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return true;

    if (directory)
        RemoveDirectoryW (linkPath.toWideCharPointer());
    else
        DeleteFileW (linkPath.toWideCharPointer());

    return false;
}

bool createNamedPipe (const juce::File&)
{
    return false;
}

bool limitFileSizeForThisProcess (juce::int64)
{
    return false;
}

juce::int64 getMinorPageFaultsOfThisThread()
{
    // Windows counts page faults per process only.
    return -1;
}

void releaseFreedMemory() {}

juce::int64 getPeakResidentKib()
{
    return -1;
}

void setTemporaryFolderForThisProcess (const juce::File& folder)
{
    // GetTempPathW reads TMP first.
    SetEnvironmentVariableW (L"TMP", folder.getFullPathName().toWideCharPointer());
}

juce::File getSystemUserSettingsFolder()
{
    // %APPDATA% (the roaming application-data folder), as JUCE's settings files expect.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::int64 getFileLastWriteTimeMs (const juce::File& file)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes{};

    if (! GetFileAttributesExW (file.getFullPathName().toWideCharPointer(), GetFileExInfoStandard, &attributes))
        return 0;

    ULARGE_INTEGER time;
    time.LowPart = attributes.ftLastWriteTime.dwLowDateTime;
    time.HighPart = attributes.ftLastWriteTime.dwHighDateTime;
    return ((juce::int64) time.QuadPart - fileTimeEpochOffset) / 10000;
}

int windowFrameRgbPixelBytes() noexcept
{
    return 4;
}

int usableProcessorCount() noexcept
{
    DWORD_PTR processMask = 0, systemMask = 0;
    if (GetProcessAffinityMask (GetCurrentProcess(), &processMask, &systemMask) != 0 && processMask != 0)
    {
        int count = 0;
        for (; processMask != 0; processMask &= processMask - 1)
            ++count;
        return count;
    }
    return std::max (1, (int) std::thread::hardware_concurrency());
}
} // namespace platform

#endif
