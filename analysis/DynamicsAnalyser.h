#pragma once

#include "analysis/DynamicsResult.h"
#include "analysis/KWeightingFilter.h"
#include "analysis/LoudnessHistory.h"
#include "analysis/SortedValueList.h"
#include "analysis/TruePeakDetector.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <vector>

/** Loudness and dynamics of a stereo signal, measured in 100 ms K-weighted blocks: integrated
    loudness, the 3 s short-term loudness once per block laid on the host's timeline in 0.1 s
    slots, sample and true peak, and the RMS of the blocks above the absolute gate.

    Usage: set sampleRate, set blockLength (0.1 x rate rounded, at least 1) and call reset(),
    or call setSampleRate(), which does those three steps; then setTime() and process().
    A new analyser's K-weighting passes the signal unchanged until reset() designs it.

    No locking: one thread at a time. The members are public because the saved state reads
    and restores them directly. shortTermValues only grows between resets: whoever rewrites it
    calls reset() first (the saved state does, through setSampleRate), so that getResult can
    keep its sorted copy of the values up to date by taking in only the new ones.
*/
class DynamicsAnalyser
{
public:
    static constexpr int shortTermBlocks = 30;           // 3 s window of 100 ms blocks
    static constexpr double slotSeconds = 0.1;           // timeline resolution
    static constexpr int maxTimelineSlots = 72000;       // 2 hours
    static constexpr double jumpThresholdSeconds = 0.25; // a larger move of the timeline is a jump
    static constexpr float timelineMinusInfinity = -100.0f;

    // gatedSamples stops here instead of overflowing (no real run gets near it: 2^53 samples is
    // centuries at any rate), so a restored count near the top cannot wrap round.
    static constexpr juce::int64 maxGatedSamples = (juce::int64) 1 << 53;

    /** The new state: 48 kHz, pass-through filters, nothing measured. Does not allocate. */
    DynamicsAnalyser() = default;

    /** The 100 ms block length for a rate: 0.1 x rate rounded half away from zero, at least 1. */
    static int blockLengthForRate (double rate) noexcept;

    /** sampleRate = rate, blockLength = blockLengthForRate (rate), then reset(). Owner's thread. */
    void setSampleRate (double rate);

    /** Designs the filters for sampleRate and starts a new measurement; keeps vector capacity.
        Owner's thread; does not allocate. */
    void reset();

    /** Tells the analyser where on the timeline the next sample lies, in seconds. A move of more
        than 0.25 s from the running position starts a fresh block and short-term window, so no
        block or window spans the jump. Non-finite times are ignored. Owner's thread; no allocation. */
    void setTime (double seconds) noexcept;

    /** Analyses numSamples frames and returns the seconds analysed since the last reset. right may
        be null (mono: left is used for both channels). A count of 0 or less analyses nothing but
        still marks the analyser as having data. Allocates only at block ends (vector growth).
        Owner's thread. */
    double process (const float* left, const float* right, int numSamples);

    /** Condenses the state into a result. Allocates (copies the timeline, takes the short-term
        values that arrived since the last call into its sorted copy of them); changes nothing
        else but the loudness history's cache. Its cost does not grow with the analysed time
        beyond that of the timeline's copy and the integrated loudness. Owner's thread. */
    DynamicsResult getResult();

    /** Takes the short-term values that arrived since the last call (or getResult) into the
        sorted copy that getResult reads, so that the cost of taking them is paid as they arrive,
        a few at a time, rather than all at once by the first getResult after hours without one
        (a page that was not shown, a restored session). getResult gives the same numbers
        either way. Allocates. Owner's thread. */
    void takeNewShortTermValues();

    /** The value at fraction (0 to 1) of an ascending vector, interpolated linearly between
        neighbours. NaN for an empty vector; fractions outside 0 to 1 are clamped. Any thread. */
    static double interpolatedPercentile (const std::vector<double>& sorted, double fraction) noexcept;

    double sampleRate = 48000.0;
    int blockLength = 4800;
    int samplesInBlock = 0;
    KWeightingFilter filters[2];
    TruePeakDetector truePeakDetectors[2];
    LoudnessHistory loudness;
    std::deque<double> shortTermWindow;  // the last block energies, at most 30, oldest first
    std::vector<double> shortTermValues; // LUFS (may be -inf), one per block from the 30th of a continuous run
    std::vector<float> timeline;         // per 0.1 s slot: NaN = no value, -100 = -inf; at most 72000 slots
    double blockWeightedSum = 0.0;       // sum of yL^2 + yR^2 over the current block, y K-weighted
    double blockPlainSum = 0.0;          // sum of (L^2 + R^2) / 2 over the current block, unweighted
    float samplePeak = 0.0f;
    float truePeak = 0.0f;
    double gatedEnergy = 0.0;     // unweighted energy of the blocks above the absolute gate
    juce::int64 gatedSamples = 0; // samples of those blocks
    double position = 0.0;        // timeline position of the next sample, seconds
    double duration = 0.0;        // seconds analysed since the last reset
    bool hasData = false;

private:
    void finishBlock();

    // The short-term values above the absolute gate, kept by getResult: ascending, and the sum
    // of their powers in the order they arrived (so it is the same sum, to the bit, as one pass
    // over all of them would give).
    SortedValueList gatedValues;
    double gatedPower = 0.0;
    size_t valuesTaken = 0;       // how many of shortTermValues gatedValues has seen
    double lastValueTaken = 0.0;  // shortTermValues[valuesTaken - 1] when it was taken
    bool gatedValuesStale = true; // set by reset(), which must not free memory

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicsAnalyser)
};
