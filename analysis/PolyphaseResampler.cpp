#include "analysis/PolyphaseResampler.h"
#include "analysis/BesselI0.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
constexpr int besselTerms = 30;
constexpr double rateTolerance = 1.0e-6; // how far a rate may sit from an integer

// Far above any sample rate, and small enough that rounding to int64 and L * rate cannot overflow.
constexpr double largestRate = 1.0e15;

// A cycle shorter than this many batches is repeated until it fills whole batches, so that its
// last batch does not leave most lanes idle.
constexpr int minBatchesPerCycle = 8;

int64_t newestInputOf (int64_t output, int up, int down)
{
    return output * down / up;
}

#if JUCE_USE_SIMD
// The widest float register the build targets; a batch's lanes fill a whole number of them.
using LaneVector = juce::dsp::SIMDRegister<float>;
constexpr size_t laneVectorWidth = LaneVector::SIMDNumElements;

constexpr uint32_t signBit = 0x80000000u;

// Copies source into dest so that it starts on a vector boundary; returns that start. Rows of
// laneCount elements then all stay aligned.
template <typename Element> size_t copyAligned (const std::vector<Element>& source, std::vector<Element>& dest)
{
    using Vector = juce::dsp::SIMDRegister<Element>;
    dest.resize (source.size() + Vector::SIMDNumElements);
    const auto start = (size_t) (Vector::getNextSIMDAlignedPtr (dest.data()) - dest.data());
    std::copy (source.begin(), source.end(), dest.begin() + (std::ptrdiff_t) start);
    return start;
}
#endif
} // namespace

double PolyphaseResampler::besselI0 (double x) noexcept
{
    return ::besselI0 (x, besselTerms);
}

bool PolyphaseResampler::setup (double sourceRate, double targetRate)
{
    const auto isUsable = [] (double rate) { return std::isfinite (rate) && std::abs (rate) <= largestRate; };

    if (! isUsable (sourceRate) || ! isUsable (targetRate))
        return false;

    const int64_t source = std::llround (sourceRate);
    const int64_t target = std::llround (targetRate);

    if (source < 1 || target < 1 || std::abs ((double) source - sourceRate) > rateTolerance ||
        std::abs ((double) target - targetRate) > rateTolerance)
        return false;

    // Checked before anything is stored: a refused ratio must leave a working resampler intact,
    // factors included, or its taps would no longer match its phases.
    const int64_t divisor = std::gcd (source, target);
    const int64_t up = target / divisor;
    const int64_t down = source / divisor;

    if (up > maxFactor || down > maxFactor)
        return false;

    designFilter (source, target, (int) up, (int) down);
    buildLaneBatches();

    history.clear();
    historyStart = 0;
    outputCount = 0;
    return true;
}

void PolyphaseResampler::designFilter (int64_t sourceRate, int64_t targetRate, int up, int down)
{
    const int numTaps = tapsPerPhase * up;
    const double centre = (numTaps - 1) / 2.0;

    // In cycles per sample of the upsampled rate up * sourceRate.
    const double cutoff =
        (double) std::min (sourceRate, targetRate) * 0.5 * cutoffRatio / (double) ((int64_t) up * sourceRate);

    const double windowNorm = besselI0 (kaiserBeta);
    constexpr double piValue = juce::MathConstants<double>::pi;
    std::vector<float> designed ((size_t) numTaps);

    for (int i = 0; i < numTaps; ++i)
    {
        const double d = i - centre;
        const double sinc =
            std::abs (d) < 1.0e-12 ? 2.0 * cutoff : std::sin (2.0 * piValue * cutoff * d) / (piValue * d);
        const double r = d / centre;
        const double window = besselI0 (kaiserBeta * std::sqrt (std::max (0.0, 1.0 - r * r))) / windowNorm;

        // The factor up restores the level that zero-stuffing loses: each phase sums to about 1.
        const double h = window * sinc * up;

        // Tap i belongs to phase i mod up, as its tap i / up.
        designed[(size_t) ((i % up) * tapsPerPhase + i / up)] = (float) h;
    }

    upFactor = up;
    downFactor = down;
    taps = std::move (designed);
    exactLatency = centre / down;
    latency = (int) std::round (exactLatency);
}

void PolyphaseResampler::buildLaneBatches()
{
    laneTaps.clear();
    laneSigns.clear();
    laneTapsStart = 0;
    laneSignsStart = 0;
    laneBatches.clear();
    cycleOutputs = 0;
    cycleInputs = 0;

#if JUCE_USE_SIMD
    static_assert (laneCount % laneVectorWidth == 0, "a batch fills whole registers");

    const int up = upFactor;
    const int down = downFactor;
    const int repeats = up >= minBatchesPerCycle * laneCount ? 1 : laneCount / std::gcd (up, laneCount);
    const int outputs = repeats * up;

    std::vector<float> tapTable;
    std::vector<uint32_t> signTable;
    std::vector<LaneBatch> batches;

    for (int first = 0; first < outputs; first += laneCount)
    {
        LaneBatch batch;
        batch.numLanes = std::min (laneCount, outputs - first);
        batch.newestInput = (int) newestInputOf (first + batch.numLanes - 1, up, down);
        batch.leadRows = batch.newestInput - (int) newestInputOf (first, up, down);

        // Past this, most of a batch's rows would be padding and batching gains nothing.
        if (batch.leadRows >= tapsPerPhase)
            return;

        batch.tapOffset = tapTable.size();
        batch.signOffset = signTable.size();
        tapTable.resize (tapTable.size() + (size_t) (tapsPerPhase + batch.leadRows) * laneCount, 0.0f);
        signTable.resize (signTable.size() + (size_t) batch.leadRows * laneCount, 0);

        for (int lane = 0; lane < batch.numLanes; ++lane)
        {
            const int output = first + lane;
            const int start = batch.newestInput - (int) newestInputOf (output, up, down);
            const int phase = (int) ((int64_t) output * down % up);
            batch.laneStart[(size_t) lane] = start;
            batch.lanePhase[(size_t) lane] = phase;

            for (int t = 0; t < tapsPerPhase; ++t)
                tapTable[batch.tapOffset + (size_t) (start + t) * laneCount + (size_t) lane] =
                    taps[(size_t) (phase * tapsPerPhase + t)];

            for (int row = tapsPerPhase + start; row < tapsPerPhase + batch.leadRows; ++row)
                signTable[batch.signOffset + (size_t) (row - tapsPerPhase) * laneCount + (size_t) lane] = signBit;
        }

        batches.push_back (batch);
    }

    laneTapsStart = copyAligned (tapTable, laneTaps);
    laneSignsStart = copyAligned (signTable, laneSigns);
    laneBatches = std::move (batches);
    cycleOutputs = outputs;
    cycleInputs = (int64_t) repeats * down;
#endif
}

void PolyphaseResampler::process (const float* input, int numSamples, std::vector<float>& output)
{
    if (taps.empty() || input == nullptr || numSamples <= 0)
        return;

    history.insert (history.end(), input, input + numSamples);

    const int64_t up = upFactor;
    const int64_t down = downFactor;
    const int64_t available = historyStart + (int64_t) history.size();

    // Output k is computable once its newest input k * M / L has arrived.
    const int64_t computable = (available * up + down - 1) / down;
    const size_t firstNew = output.size();
    output.resize (firstNew + (size_t) (computable - outputCount));
    float* out = output.data() + firstNew;

    while (outputCount < computable)
    {
        const int64_t position = outputCount * down;
        const int64_t newest = position / up;

        // A batch needs its first lane's full window in the history, which the first 95
        // inputs cannot give, and starts only where the cycle's batches start.
        if (! laneBatches.empty() && newest - (tapsPerPhase - 1) >= historyStart &&
            outputCount % cycleOutputs % laneCount == 0)
        {
            const auto& batch = laneBatches[(size_t) (outputCount % cycleOutputs / laneCount)];
            const int64_t batchNewest = outputCount / cycleOutputs * cycleInputs + batch.newestInput;

            if (batchNewest < available)
            {
                computeBatch (batch, batchNewest, out);
                out += batch.numLanes;
                outputCount += batch.numLanes;
                continue;
            }
        }

        *out++ = computeOutput (newest, (int) (position % up));
        ++outputCount;
    }

    // Keep the window of the next output onwards; whatever came before it is never read again.
    const int64_t needed = outputCount * down / up - (tapsPerPhase - 1);

    if (needed > historyStart)
    {
        const auto removed = std::min (needed - historyStart, (int64_t) history.size());
        history.erase (history.begin(), history.begin() + (std::ptrdiff_t) removed);
        historyStart += removed;
    }
}

float PolyphaseResampler::computeOutput (int64_t newestInput, int phase) const noexcept
{
    const int64_t offset = newestInput - historyStart;
    const int count = (int) std::min<int64_t> (offset + 1, tapsPerPhase);
    const float* x = history.data() + offset;
    const float* h = taps.data() + (size_t) phase * tapsPerPhase;

    float sum = 0.0f;

    for (int j = 0; j < count; ++j)
        sum += x[-j] * h[j];

    return sum;
}

// Lane l computes output newestInput - laneStart[l]: its 96 taps sit in rows laneStart[l] to
// laneStart[l] + 95, row i meeting input newestInput - i, so it adds exactly its own products,
// newest input first, with the same multiply and add as computeOutput. The lanes only run side
// by side in vector registers. Its other rows hold zero taps and leave its sum bit-identical:
// - rows before its start add x * 0 = +-0 to a sum that is still +0, and +0 + +-0 is +0;
// - rows after its end have the product's sign bit set, and adding -0 changes no sum at all;
// - x * 0 is NaN when x is infinite or NaN. A lane that meets one there ends as NaN (a NaN never
//   turns back into a number) and is recomputed plainly.
void PolyphaseResampler::computeBatch (const LaneBatch& batch, int64_t newestInput, float* out) const noexcept
{
#if JUCE_USE_SIMD
    using SignVector = juce::dsp::SIMDRegister<uint32_t>;
    constexpr size_t numVectors = laneCount / laneVectorWidth;
    const float* newest = history.data() + (newestInput - historyStart);
    const float* row = laneTaps.data() + laneTapsStart + batch.tapOffset;
    const uint32_t* signs = laneSigns.data() + laneSignsStart + batch.signOffset;

    LaneVector vectorSums[numVectors];

    for (auto& sum : vectorSums)
        sum = LaneVector::expand (0.0f);

    int i = 0;

    for (; i < tapsPerPhase; ++i, row += laneCount)
    {
        const auto x = LaneVector::expand (newest[-i]);

        for (size_t v = 0; v < numVectors; ++v)
            vectorSums[v] = vectorSums[v] + x * LaneVector::fromRawArray (row + v * laneVectorWidth);
    }

    for (; i < tapsPerPhase + batch.leadRows; ++i, row += laneCount, signs += laneCount)
    {
        const auto x = LaneVector::expand (newest[-i]);

        for (size_t v = 0; v < numVectors; ++v)
            vectorSums[v] = vectorSums[v] + ((x * LaneVector::fromRawArray (row + v * laneVectorWidth)) |
                                             SignVector::fromRawArray (signs + v * laneVectorWidth));
    }

    alignas (LaneVector::SIMDRegisterSize) float sums[laneCount];

    for (size_t v = 0; v < numVectors; ++v)
        vectorSums[v].copyToRawArray (sums + v * laneVectorWidth);

    for (int lane = 0; lane < batch.numLanes; ++lane)
    {
        const float sum = sums[lane];
        const int start = batch.laneStart[(size_t) lane];
        out[lane] = std::isnan (sum) ? computeOutput (newestInput - start, batch.lanePhase[(size_t) lane]) : sum;
    }
#else
    juce::ignoreUnused (batch, newestInput, out); // never built without vector registers
#endif
}
