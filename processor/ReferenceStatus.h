#pragma once

#include <juce_core/juce_core.h>

// What became of the reference, as a code and a detail; the editor alone turns it into text.
struct ReferenceStatus
{
    juce::String code;
    juce::String detail;
};

namespace StatusCodes
{
inline constexpr const char* noRef = "noRef";
inline constexpr const char* loading = "loading";
inline constexpr const char* loaded = "loaded";
inline constexpr const char* notFound = "notFound";
inline constexpr const char* errOpen = "errOpen";
inline constexpr const char* errEmpty = "errEmpty";
inline constexpr const char* errTooLong = "errTooLong";
} // namespace StatusCodes
