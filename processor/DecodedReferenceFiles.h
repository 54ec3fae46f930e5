#pragma once

#include <juce_core/juce_core.h>

// Decoded references are large temporary WAV files ("ref*.wav") in the private decoded-reference
// folder. A crash can leave one behind, so each new processor deletes those older than 48 hours;
// younger ones may belong to another running instance and stay.
namespace DecodedReferenceFiles
{
inline constexpr juce::int64 staleAgeMs = 172800000; // 48 hours
inline constexpr const char* wildcard = "ref*.wav";
inline constexpr const char* prefix = "ref";
inline constexpr const char* suffix = ".wav";

// Names tried ("ref.wav", "ref2.wav", "ref3.wav", ...) before the folder counts as having none
// free: far more than any folder of decoded references holds (each is the reference of an open
// instance or a leftover younger than 48 hours), while a search through all of them still ends
// within seconds.
inline constexpr int maxNameAttempts = 1 << 20;

// The name of the given attempt: "ref.wav" for 1, then "ref2.wav", "ref3.wav", ...
juce::String nameForAttempt (int attempt);

// Creates the first free decoded-reference file in folder, exclusively (another instance that
// picks the same name in the same instant gets the next one). Whatever already holds a name (a
// file, a folder, a link, a link to nowhere) makes the search go on to the next name, without
// following it. Returns an empty juce::File when the folder refuses new files (whyNot:
// "<folder>: cannot write") or when all of maxAttempts names are taken ("<folder>: no free file
// name"). Any thread; allocates.
juce::File createNew (const juce::File& folder, juce::String& whyNot, int maxAttempts = maxNameAttempts);

// Deletes every "ref*.wav" directly in folder whose last write is older than 48 hours (a file
// whose time cannot be read counts as written at time 0). Does not create the folder.
// Any thread; allocates.
void deleteStale (const juce::File& folder);
} // namespace DecodedReferenceFiles
