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
}

juce::File getSystemTemporaryFolder()
{
    WCHAR buffer[tempPathBufferLength] = {};
    const DWORD length = GetTempPathW (tempPathBufferLength, buffer);

    if (length == 0 || length >= tempPathBufferLength)
        return {};

    return juce::File (juce::String (buffer, (size_t) length));
}

juce::File getDecodedReferenceFolderIn (const juce::File& temporaryFolder, bool createIfMissing)
{
    if (temporaryFolder == juce::File())
        return {};

    // Windows' temporary folder already belongs to the user; a link in the folder's place is
    // still refused, so writes never follow it somewhere else.
    const auto folder = temporaryFolder.getChildFile (decodedReferenceFolderName);

    if (createIfMissing && ! folder.isDirectory())
        folder.createDirectory();

    const DWORD attributes = GetFileAttributesW (folder.getFullPathName().toWideCharPointer());

    if (attributes == INVALID_FILE_ATTRIBUTES)
        return createIfMissing ? juce::File() : folder;

    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return {};

    return folder;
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
    WIN32_FILE_ATTRIBUTE_DATA attributes {};

    if (! GetFileAttributesExW (file.getFullPathName().toWideCharPointer(), GetFileExInfoStandard, &attributes))
        return 0;

    ULARGE_INTEGER time;
    time.LowPart = attributes.ftLastWriteTime.dwLowDateTime;
    time.HighPart = attributes.ftLastWriteTime.dwHighDateTime;
    return ((juce::int64) time.QuadPart - fileTimeEpochOffset) / 10000;
}
}

#endif
