#pragma once

#include "analysis/DynamicsAnalyser.h"
#include "analysis/LoudnessHistory.h"
#include "analysis/SpectrumAnalyser.h"

#include <juce_core/juce_core.h>

// The three blocks of bytes in which the saved state carries the mix analysis: the average
// spectrum, the loudness history (its own stream form) and the dynamics analyser. Numbers are
// little-endian and packed without gaps.
//
// The writers copy what the analyser holds. Each reader starts from an empty analyser, fills it
// from the block and returns false when a count, a bin count or a rate is outside what an
// analyser can hold, when the block is shorter than the values its counts announce, or when it
// holds a value no analysis produces (an energy, power, time or peak that is negative, not
// finite or beyond what float audio can reach); a value read past the end of a block reads as 0. A failed read leaves
// its analyser partly filled, and the caller resets it. None of them locks: the caller holds whatever guards the
// analyser.
namespace StateBlobs
{
inline constexpr int maxShortTermValues = 288000; // 8 hours of 100 ms values
inline constexpr double minDynamicsRateHz = 8000.0;
inline constexpr double maxDynamicsRateHz = 768000.0;

// Where a restored dynamics analyser stands on the timeline: so far from any real position that
// the first block fed after a restore always counts as a jump.
inline constexpr double restoredPositionSeconds = -1.0e9;

// int32 bin count, int64 frame count, then the power sums (float64). Allocates; any thread.
juce::MemoryBlock writeSpectrumBlob (const SpectrumAnalyser& spectrum);

// The loudness history's stream form: int32 block count, then the blocks (float64). Allocates.
juce::MemoryBlock writeLoudnessBlob (const LoudnessHistory& loudness);

// Rate, hasData, duration, sample and true peak, gated energy and samples, the embedded loudness
// history, the short-term values (narrowed to float32) and the timeline (float32). Allocates.
juce::MemoryBlock writeDynamicsBlob (const DynamicsAnalyser& dynamics);

// Fails unless the bin count equals spectrum.numBins. A negative frame count restores as 0.
// Does not allocate; any thread.
bool readSpectrumBlob (const juce::MemoryBlock& block, SpectrumAnalyser& spectrum);

// Fails on a negative block count or one above LoudnessHistory::maxStoredBlocks. Allocates.
bool readLoudnessBlob (const juce::MemoryBlock& block, LoudnessHistory& loudness);

// Fails unless the rate lies from 8000 to 768000 Hz and every count is within its limit. The
// analyser is set up for the stored rate, filled, and left at restoredPositionSeconds. Allocates.
bool readDynamicsBlob (const juce::MemoryBlock& block, DynamicsAnalyser& dynamics);
} // namespace StateBlobs
