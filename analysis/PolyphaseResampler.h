#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

// Converts one channel between two integer sample rates whose ratio reduces to
// L / M with L and M at most 1024: conceptually upsampling by L, a low-pass
// Kaiser-windowed sinc of 96 taps per phase cut at 95.5 % of the lower Nyquist
// frequency, then downsampling by M; only the kept outputs are computed.
//
// Output k has newest input q = k * M / L (integer division) and phase
// p = k * M mod L; its value is the float sum of x[q - j] * taps[p * 96 + j],
// accumulated from 0 in the order j = 0, 1, ... . Inputs before the first one
// are absent, so outputs whose newest input is one of the first 95 use fewer
// taps. The output lags the input by exactLatency output samples, and after N
// inputs exactly ceil (N * L / M) outputs exist, however the input was split
// into calls: the values do not depend on the split, bit for bit.
//
// No locking: one thread at a time (the loader's worker).
class PolyphaseResampler
{
public:
    static constexpr int tapsPerPhase = 96;
    static constexpr int maxFactor = 1024; // largest accepted L or M
    static constexpr double kaiserBeta = 8.6;
    static constexpr double cutoffRatio = 0.955; // of the lower Nyquist frequency

    // An unusable resampler until setup succeeds. Does not allocate; any thread.
    PolyphaseResampler() = default;

    // Designs the filter for the pair of rates and clears the streaming state.
    // Returns false, changing nothing at all, when a rate is not within 1e-6 of
    // a positive integer or the ratio needs L or M above maxFactor. Allocates
    // (up to a few MiB of taps); the owner's thread.
    bool setup (double sourceRate, double targetRate);

    // Consumes numSamples inputs and appends to output (not cleared first) every
    // output they make computable. Produces nothing before a successful setup
    // or for numSamples <= 0. Allocates when output or the history grows; the
    // owner's thread.
    void process (const float* input, int numSamples, std::vector<float>& output);

    // The same as left.process (leftInput, ...) then right.process (rightInput, ...), bit for bit,
    // but when both were set up for the same rates and have taken the same number of inputs, the
    // two channels run through one pass over the taps side by side, which costs less than two.
    // Allocates as process does; the owner's thread.
    static void processPair (PolyphaseResampler& left, PolyphaseResampler& right, const float* leftInput,
                             const float* rightInput, int numSamples, std::vector<float>& leftOutput,
                             std::vector<float>& rightOutput);

    // Modified Bessel function of the first kind, order 0, from the first 30
    // terms of its power series. Pure; any thread.
    static double besselI0 (double x) noexcept;

    // Accessors for the design and the streaming state. Do not allocate; the owner's thread.
    int getUpFactor() const noexcept { return upFactor; }
    int getDownFactor() const noexcept { return downFactor; }
    int getLatency() const noexcept { return latency; }
    double getExactLatency() const noexcept { return exactLatency; }
    const std::vector<float>& getTaps() const noexcept { return taps; }
    int64_t getHistoryStart() const noexcept { return historyStart; }
    int64_t getHistorySize() const noexcept { return (int64_t) history.size(); }
    int64_t getOutputCount() const noexcept { return outputCount; }

private:
    // Outputs computed together, one per lane, by the batched path.
    static constexpr int laneCount = 16;

    // A batch of consecutive outputs that share one run of inputs, newest first: row i of its
    // tables meets input newestInput - i. Lane l is the output whose newest input lies
    // laneStart[l] before the batch's; its taps fill rows laneStart[l] to laneStart[l] + 95 of
    // the batch's (96 + leadRows) x laneCount tap table and zeros the rest; its sign table, for
    // rows 96 on, marks the rows after its last tap.
    struct LaneBatch
    {
        int numLanes = 0;      // valid lanes; the others are computed and dropped
        int newestInput = 0;   // newest input of the last valid lane, within the cycle
        int leadRows = 0;      // laneStart of lane 0, the largest
        size_t tapOffset = 0;  // into the aligned part of laneTaps
        size_t signOffset = 0; // into the aligned part of laneSigns
        std::array<int, laneCount> laneStart{};
        std::array<int, laneCount> lanePhase{};
    };

    void designFilter (int64_t sourceRate, int64_t targetRate, int up, int down);
    void buildLaneBatches();
    bool isInStepWith (const PolyphaseResampler& other) const noexcept;
    float computeOutput (int64_t newestInput, int phase) const noexcept;

    // process for numChannels resamplers in step: every decision depends only on the shared
    // design and position, so the channels take the same path and only the sums differ.
    template <size_t numChannels>
    static void processChannels (PolyphaseResampler* const* channels, const float* const* inputs, int numSamples,
                                 std::vector<float>* const* outputs);

    template <size_t numChannels>
    static void computeBatch (const PolyphaseResampler* const* channels, const LaneBatch& batch, int64_t newestInput,
                              float* const* out) noexcept;

    int upFactor = 1;           // L = target rate / gcd
    int downFactor = 1;         // M = source rate / gcd
    int latency = 0;            // exactLatency rounded, halves away from zero
    double exactLatency = 0.0;  // ((96 * L) - 1) / 2 / M output samples
    std::vector<float> taps;    // phase-major: taps[p * 96 + t] is tap t of phase p
    std::vector<float> history; // inputs still needed, oldest first
    int64_t historyStart = 0;   // input index of history[0], counted since setup
    int64_t outputCount = 0;    // outputs produced since setup

    // The same taps rearranged for the batched path. The pattern of phases and
    // input steps repeats every cycleOutputs outputs (a multiple of L), which
    // advance the newest input by cycleInputs; batches start at multiples of
    // laneCount within the cycle. Empty when the ratio spreads a batch over so
    // many inputs that batching would cost more than it saves, or when the build has no vector
    // registers.
    std::vector<float> laneTaps;
    std::vector<uint32_t> laneSigns;
    size_t laneTapsStart = 0; // first elements aligned for vector loads
    size_t laneSignsStart = 0;
    std::vector<LaneBatch> laneBatches;
    int64_t cycleOutputs = 0;
    int64_t cycleInputs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolyphaseResampler)
};
