#pragma once

#include <juce_core/juce_core.h>

// Decoded references are large temporary WAV files ("ref*.wav") in the private decoded-reference
// folder. A crash can leave one behind, so each new processor deletes those older than 48 hours;
// younger ones may belong to another running instance and stay.
namespace DecodedReferenceFiles
{
inline constexpr juce::int64 staleAgeMs = 172800000; // 48 hours
inline constexpr const char* wildcard = "ref*.wav";

// Deletes every "ref*.wav" directly in folder whose last write is older than 48 hours (a file
// whose time cannot be read counts as written at time 0). Does not create the folder.
// Any thread; allocates.
void deleteStale (const juce::File& folder);
} // namespace DecodedReferenceFiles
