#ifdef _WIN32

#include "platform/Platform.h"

#include <windows.h>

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
        return refuse ("no temporary folder");

    // Windows' temporary folder already belongs to the user; a link in the folder's place is
    // still refused, so writes never follow it somewhere else.
    const auto folder = temporaryFolder.getChildFile (decodedReferenceFolderName);

    if (createIfMissing && ! folder.isDirectory())
        folder.createDirectory();

    const DWORD attributes = GetFileAttributesW (folder.getFullPathName().toWideCharPointer());

    if (attributes == INVALID_FILE_ATTRIBUTES)
        return createIfMissing ? refuse (folder.getFullPathName() + ": cannot be created") : folder;

    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return refuse (folder.getFullPathName() + ": is a link");

    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return refuse (folder.getFullPathName() + ": is not a folder");

    return folder;
}

bool createNewFile (const juce::File& file)
{
    const HANDLE handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    CloseHandle (handle);
    return true;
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
} // namespace platform

#endif
