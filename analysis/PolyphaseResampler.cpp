#include "analysis/PolyphaseResampler.h"
#include "analysis/BesselI0.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
constexpr int besselTerms = 30;
constexpr double rateTolerance = 1.0e-6;   // how far a rate may sit from an integer

// Far above any sample rate, and small enough that rounding to int64 and L * rate cannot overflow.
constexpr double largestRate = 1.0e15;

// A cycle shorter than this many batches is repeated until it fills whole batches, so that its
// last batch does not leave most lanes idle.
constexpr int minBatchesPerCycle = 8;

int64_t newestInputOf (int64_t output, int up, int down)
{
    return output * down / up;
}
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

    if (source < 1 || target < 1 || std::abs ((double) source - sourceRate) > rateTolerance
        || std::abs ((double) target - targetRate) > rateTolerance)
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
    const double cutoff = (double) std::min (sourceRate, targetRate) * 0.5 * cutoffRatio
                          / (double) ((int64_t) up * sourceRate);

    const double windowNorm = besselI0 (kaiserBeta);
    const double pi = juce::MathConstants<double>::pi;
    std::vector<float> designed ((size_t) numTaps);

    for (int i = 0; i < numTaps; ++i)
    {
        const double d = i - centre;
        const double sinc = std::abs (d) < 1.0e-12 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * d) / (pi * d);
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
    laneBatches.clear();
    cycleOutputs = 0;
    cycleInputs = 0;

    const int up = upFactor;
    const int down = downFactor;
    const int repeats = up >= minBatchesPerCycle * laneCount ? 1 : laneCount / std::gcd (up, laneCount);
    const int outputs = repeats * up;

    std::vector<float> table;
    std::vector<LaneBatch> batches;

    for (int first = 0; first < outputs; first += laneCount)
    {
        LaneBatch batch;
        batch.numLanes = std::min (laneCount, outputs - first);
        batch.newestInput = (int) newestInputOf (first + batch.numLanes - 1, up, down);
        batch.leadRows = batch.newestInput - (int) newestInputOf (first, up, down);

        // Past this, most rows are masked for most lanes and the plain path is as quick.
        if (batch.leadRows > tapsPerPhase)
            return;

        batch.tableOffset = table.size();
        table.resize (table.size() + (size_t) (tapsPerPhase + batch.leadRows) * laneCount, 0.0f);

        for (int lane = 0; lane < batch.numLanes; ++lane)
        {
            const int output = first + lane;
            const int start = batch.newestInput - (int) newestInputOf (output, up, down);
            const int phase = (int) ((int64_t) output * down % up);
            batch.laneStart[(size_t) lane] = start;

            for (int t = 0; t < tapsPerPhase; ++t)
                table[batch.tableOffset + (size_t) (start + t) * laneCount + (size_t) lane]
                    = taps[(size_t) (phase * tapsPerPhase + t)];
        }

        batches.push_back (batch);
    }

    laneTaps = std::move (table);
    laneBatches = std::move (batches);
    cycleOutputs = outputs;
    cycleInputs = (int64_t) repeats * down;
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
        if (! laneBatches.empty() && newest - (tapsPerPhase - 1) >= historyStart
            && outputCount % cycleOutputs % laneCount == 0)
        {
            const auto& batch = laneBatches[(size_t) (outputCount % cycleOutputs / laneCount)];
            const int64_t batchNewest = outputCount / cycleOutputs * cycleInputs + batch.newestInput;

            if (batchNewest < available)
            {
                computeBatch (batch, history.data() + (batchNewest - historyStart), out);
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

// Each lane adds exactly its own 96 products, newest input first, as computeOutput does: rows
// before a lane's start and after its end are computed but not added, so every lane's sum is
// bit-identical to the single-output path. Lanes only run side by side, which is what lets the
// compiler put them in vector registers.
void PolyphaseResampler::computeBatch (const LaneBatch& batch, const float* newest, float* out) const noexcept
{
    float sums[laneCount] = {};
    const float* row = laneTaps.data() + batch.tableOffset;
    const int lead = batch.leadRows;
    int i = 0;

    for (; i < lead; ++i, row += laneCount)
    {
        const float x = newest[-i];

        for (int lane = 0; lane < laneCount; ++lane)
        {
            const float sum = sums[lane] + x * row[lane];
            sums[lane] = i >= batch.laneStart[(size_t) lane] ? sum : sums[lane];
        }
    }

    for (; i < tapsPerPhase; ++i, row += laneCount)
    {
        const float x = newest[-i];

        for (int lane = 0; lane < laneCount; ++lane)
            sums[lane] += x * row[lane];
    }

    for (; i < tapsPerPhase + lead; ++i, row += laneCount)
    {
        const float x = newest[-i];

        for (int lane = 0; lane < laneCount; ++lane)
        {
            const float sum = sums[lane] + x * row[lane];
            sums[lane] = i < batch.laneStart[(size_t) lane] + tapsPerPhase ? sum : sums[lane];
        }
    }

    std::copy (sums, sums + batch.numLanes, out);
}
