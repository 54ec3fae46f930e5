#include "analysis/PolyphaseResampler.h"
#include "analysis/BesselI0.h"
#include "analysis/PolyphaseLanes.h"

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

static_assert (PolyphaseLanes::laneCount == 16 && PolyphaseLanes::maxChannels == 2, "the batches fit the lane sums");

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
    PolyphaseResampler* const channels[] = {this};
    const float* const inputs[] = {input};
    std::vector<float>* const outputs[] = {&output};
    processChannels<1> (channels, inputs, numSamples, outputs);
}

void PolyphaseResampler::processPair (PolyphaseResampler& left, PolyphaseResampler& right, const float* leftInput,
                                      const float* rightInput, int numSamples, std::vector<float>& leftOutput,
                                      std::vector<float>& rightOutput)
{
    if (! left.isInStepWith (right) || leftInput == nullptr || rightInput == nullptr)
    {
        left.process (leftInput, numSamples, leftOutput);
        right.process (rightInput, numSamples, rightOutput);
        return;
    }

    PolyphaseResampler* const channels[] = {&left, &right};
    const float* const inputs[] = {leftInput, rightInput};
    std::vector<float>* const outputs[] = {&leftOutput, &rightOutput};
    processChannels<2> (channels, inputs, numSamples, outputs);
}

bool PolyphaseResampler::isInStepWith (const PolyphaseResampler& other) const noexcept
{
    // The design depends on L and M alone (the cutoff is a fixed share of the lower Nyquist
    // frequency, which scales with the rates), so equal factors mean equal taps and batches.
    return ! taps.empty() && ! other.taps.empty() && upFactor == other.upFactor && downFactor == other.downFactor &&
           historyStart == other.historyStart && history.size() == other.history.size() &&
           outputCount == other.outputCount;
}

template <size_t numChannels>
void PolyphaseResampler::processChannels (PolyphaseResampler* const* channels, const float* const* inputs,
                                          int numSamples, std::vector<float>* const* outputs)
{
    auto& first = *channels[0];

    if (first.taps.empty() || inputs[0] == nullptr || numSamples <= 0)
        return;

    for (size_t c = 0; c < numChannels; ++c)
        channels[c]->history.insert (channels[c]->history.end(), inputs[c], inputs[c] + numSamples);

    const int64_t up = first.upFactor;
    const int64_t down = first.downFactor;
    const int64_t historyStart = first.historyStart;
    const int64_t available = historyStart + (int64_t) first.history.size();
    const auto& laneBatches = first.laneBatches;
    const int64_t cycleOutputs = first.cycleOutputs;
    int64_t outputCount = first.outputCount;

    // Output k is computable once its newest input k * M / L has arrived.
    const int64_t computable = (available * up + down - 1) / down;
    float* out[numChannels];

    for (size_t c = 0; c < numChannels; ++c)
    {
        auto& output = *outputs[c];
        const size_t firstNew = output.size();
        output.resize (firstNew + (size_t) (computable - outputCount));
        out[c] = output.data() + firstNew;
    }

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
            const int64_t batchNewest = outputCount / cycleOutputs * first.cycleInputs + batch.newestInput;

            if (batchNewest < available)
            {
                computeBatch<numChannels> (channels, batch, batchNewest, out);

                for (auto& o : out)
                    o += batch.numLanes;

                outputCount += batch.numLanes;
                continue;
            }
        }

        for (size_t c = 0; c < numChannels; ++c)
            *out[c]++ = channels[c]->computeOutput (newest, (int) (position % up));

        ++outputCount;
    }

    // Keep the window of the next output onwards; whatever came before it is never read again.
    const int64_t needed = outputCount * down / up - (tapsPerPhase - 1);

    for (size_t c = 0; c < numChannels; ++c)
    {
        auto& channel = *channels[c];
        channel.outputCount = outputCount;

        if (needed > historyStart)
        {
            const auto removed = std::min (needed - historyStart, (int64_t) channel.history.size());
            channel.history.erase (channel.history.begin(), channel.history.begin() + (std::ptrdiff_t) removed);
            channel.historyStart += removed;
        }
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
template <size_t numChannels>
void PolyphaseResampler::computeBatch (const PolyphaseResampler* const* channels, const LaneBatch& batch,
                                       int64_t newestInput, float* const* out) noexcept
{
    const auto& design = *channels[0];
    PolyphaseLanes::Batch lanes;
    lanes.taps = design.laneTaps.data() + design.laneTapsStart + batch.tapOffset;
    lanes.signs = design.laneSigns.data() + design.laneSignsStart + batch.signOffset;
    lanes.rows = tapsPerPhase + batch.leadRows;
    lanes.fullRows = tapsPerPhase;

    for (size_t c = 0; c < numChannels; ++c)
        lanes.newest[c] = channels[c]->history.data() + (newestInput - channels[c]->historyStart);

    float sums[numChannels][laneCount];
    PolyphaseLanes::sum<numChannels> (lanes, sums);

    for (size_t c = 0; c < numChannels; ++c)
    {
        for (int lane = 0; lane < batch.numLanes; ++lane)
        {
            const float sum = sums[c][lane];
            const int start = batch.laneStart[(size_t) lane];
            out[c][lane] = std::isnan (sum)
                               ? channels[c]->computeOutput (newestInput - start, batch.lanePhase[(size_t) lane])
                               : sum;
        }
    }
}
