#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

// Gated integrated loudness (LUFS) from 100 ms K-weighted block energies.
// Every energy from the fourth on closes one 400 ms gating block (the mean of
// the last four energies, 75 % overlap); the integrated value applies the
// absolute gate at -70 LUFS and the relative gate 10 LU below the loudness of
// the absolutely gated blocks. Both gates are strict.
// No locking: one thread at a time. The owner decides how it is shared.
class LoudnessHistory
{
public:
    // Mean square that reads -70 LUFS (about 1.1724653e-7).
    static const double absoluteGate;

    static constexpr double energySeconds = 0.1;     // one block energy, the step between gating blocks
    static constexpr int maxRecentEnergies = 30;     // 3 s of 100 ms blocks
    static constexpr int energiesPerBlock = 4;       // 400 ms gating block
    static constexpr int maxStoredBlocks = 10000000; // limit accepted by readFromStream

    // Above any mean square an analysis can measure: two channels of the largest float samples,
    // K-weighted (a gain below 2 at any frequency), stay under it. A stored energy beyond it, or
    // one that is negative or not finite, belongs to a damaged state.
    static constexpr double maxBlockEnergy = 1.0e78;

    // True for an energy an analysis can have produced: finite, from 0 to maxBlockEnergy.
    static bool isPlausibleEnergy (double energy) noexcept { return energy >= 0.0 && energy <= maxBlockEnergy; }

    // Does not allocate; any thread.
    LoudnessHistory() = default;

    // Appends one 100 ms mean square (sum over channels). May allocate (vector
    // growth); owner's thread, not the audio thread.
    void addBlockEnergy (double meanSquare);

    // Integrated loudness in LUFS, -inf when no block passes both gates. Fills
    // the cache and gatedBlockCount, so two threads must not call it at once.
    // Does not allocate.
    double getIntegratedLoudness();

    // Empties blocks and recentEnergies and invalidates the cache; keeps
    // capacity. Owner's thread.
    void reset();

    // Writes the block count (int32) and the blocks (float64), little-endian.
    // May allocate inside the stream; message thread or a worker.
    void writeToStream (juce::OutputStream& stream) const;

    // Replaces the history with the one read. Returns false, leaving the
    // history empty, when the stored count is negative, above maxStoredBlocks,
    // or larger than what a stream of known length still holds, or when a
    // block is not a plausible energy. Allocates.
    bool readFromStream (juce::InputStream& stream);

    // 400 ms gating-block mean squares, oldest first.
    std::vector<double> blocks;

    // The last energies, oldest first; never more than maxRecentEnergies.
    std::deque<double> recentEnergies;

    // cachedLufs belongs to the current blocks.
    bool cacheValid = false;
    double cachedLufs = -std::numeric_limits<double>::infinity();

    // Blocks above the absolute gate at the last computation.
    int64_t gatedBlockCount = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoudnessHistory)
};
