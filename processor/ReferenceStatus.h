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

// The reasons a refusal's detail gives, after the folder they concern when there is one
// ("<folder>: cannot write"). Plain words, as the user reads them in the status line.
namespace StatusDetails
{
inline constexpr const char* damagedSamples = "damaged file (sample values far beyond full scale)";
inline constexpr const char* unreadableSampleFormat = "sample format not supported";
inline constexpr const char* cannotWrite = "cannot write";
inline constexpr const char* noFreeFileName = "no free file name";
} // namespace StatusDetails
