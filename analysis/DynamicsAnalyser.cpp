#include "analysis/DynamicsAnalyser.h"

#include "analysis/LoudnessScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr double lraLowFraction = 0.10;
constexpr double lraHighFraction = 0.95;
constexpr double blockSeconds = 0.1;
// Keeps the RMS of a digitally silent but gated measurement finite.
constexpr double rmsFloor = 1e-30;

constexpr double minusInfinity = -std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

double toDb (float linear) noexcept
{
    return linear > 0.0f ? 20.0 * std::log10 ((double) linear) : minusInfinity;
}

// The value at fraction of n ascending values, read through valueAt (index), interpolated
// linearly between neighbours; NaN for none.
template <typename ValueAt> double percentileOf (size_t n, ValueAt&& valueAt, double fraction) noexcept
{
    if (n == 0)
        return notANumber;

    const double p = fraction > 1.0 ? 1.0 : (fraction >= 0.0 ? fraction : 0.0);
    const double x = (double) (n - 1) * p;
    const auto i = (size_t) x;
    const double t = x - (double) i;

    if (i + 1 >= n)
        return valueAt (i);

    return valueAt (i) * (1.0 - t) + t * valueAt (i + 1);
}

// The spread of the absolutely gated short-term values (ascending; gatedPower is the sum of
// their powers) that also pass the relative gate: the 95th less the 10th percentile, NaN with
// fewer than two. Those values are the top of the ascending ones.
double loudnessRange (const SortedValueList& gated, double gatedPower)
{
    const double relativeGate =
        10.0 * std::log10 (gatedPower / (double) gated.size()) + LoudnessScale::rangeRelativeGateLu;
    const size_t first = gated.countBelow ([relativeGate] (double value) { return ! (value > relativeGate); });
    const size_t n = gated.size() - first;

    if (n < 2)
        return notANumber;

    const auto valueAt = [&gated, first] (size_t i) { return gated[first + i]; };
    return percentileOf (n, valueAt, lraHighFraction) - percentileOf (n, valueAt, lraLowFraction);
}

// The share of the gated short-term values in each bin, relative to the integrated loudness;
// values beyond the ends count in the end bins. A value's bin never falls as the value rises,
// so each bin holds a run of the ascending values, found by its boundaries.
void fillHistogram (std::vector<float>& histogram, const SortedValueList& gated, double integrated)
{
    const double lastBin = DynamicsResult::numHistogramBins - 1;
    const auto binOf = [integrated, lastBin] (double value)
    {
        const double bin =
            std::floor ((value - integrated - DynamicsResult::histogramLowestLu) * DynamicsResult::histogramBinsPerLu);
        return std::clamp (bin, 0.0, lastBin);
    };

    // A float counter stops at 2^24, where adding 1 no longer changes it: the shares are those
    // of counting each value into a float bin.
    constexpr size_t largestFloatCount = (size_t) 1 << 24;
    const auto count = (float) gated.size();
    size_t begin = 0;

    for (size_t bin = 0; bin < histogram.size(); ++bin)
    {
        const size_t end = bin + 1 == histogram.size()
                               ? gated.size()
                               : gated.countBelow ([&] (double value) { return binOf (value) <= (double) bin; });
        histogram[bin] = (float) std::min (end - begin, largestFloatCount) / count;
        begin = end;
    }
}
} // namespace

int DynamicsAnalyser::blockLengthForRate (double rate) noexcept
{
    const double samples = std::round (blockSeconds * rate); // std::round takes halves away from zero

    if (! (samples >= 1.0))
        return 1;

    return samples >= (double) std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : (int) samples;
}

void DynamicsAnalyser::setSampleRate (double rate)
{
    sampleRate = rate;
    blockLength = blockLengthForRate (rate);
    reset();
}

void DynamicsAnalyser::reset()
{
    for (auto& filter : filters)
        filter.design (sampleRate);

    for (auto& detector : truePeakDetectors)
        detector.reset();

    loudness.reset();
    shortTermWindow.clear();
    shortTermValues.clear();
    timeline.clear();
    gatedValuesStale = true;

    blockWeightedSum = 0.0;
    blockPlainSum = 0.0;
    samplesInBlock = 0;
    samplePeak = 0.0f;
    truePeak = 0.0f;
    gatedEnergy = 0.0;
    gatedSamples = 0;
    position = 0.0;
    duration = 0.0;
    hasData = false;
}

void DynamicsAnalyser::setTime (double seconds) noexcept
{
    if (! std::isfinite (seconds))
        return;

    if (std::abs (seconds - position) > jumpThresholdSeconds)
    {
        // Neither a 100 ms block, a 400 ms gating block nor a 3 s window may span the jump;
        // the history's finished blocks and all totals stand.
        blockWeightedSum = 0.0;
        blockPlainSum = 0.0;
        samplesInBlock = 0;
        shortTermWindow.clear();
        loudness.recentEnergies.clear();
    }

    position = seconds;
}

double DynamicsAnalyser::process (const float* left, const float* right, int numSamples)
{
    if (right == nullptr)
        right = left;

    const double secondsPerSample = 1.0 / sampleRate;
    const int length = std::max (1, blockLength);
    int index = 0;

    while (index < numSamples)
    {
        // Run up to the end of the current block with the running values in locals.
        const int run = std::min (numSamples - index, std::max (1, length - samplesInBlock));
        const float* l = left + index;
        const float* r = right + index;

        // The detectors are independent of the rest of the loop, and a run of samples at a time
        // keeps their four phases in SIMD lanes.
        truePeak = truePeakDetectors[1].process (r, run, truePeak);
        truePeak = truePeakDetectors[0].process (l, run, truePeak);

        float peak = samplePeak;
        double weighted = blockWeightedSum;
        double plain = blockPlainSum;
        double pos = position;

        for (int i = 0; i < run; ++i)
        {
            const float sampleL = l[i];
            const float sampleR = r[i];

            peak = std::max (peak, std::max (std::abs (sampleL), std::abs (sampleR)));

            const double inL = sampleL;
            const double inR = sampleR;
            const double yL = filters[0].processSample (inL);
            const double yR = filters[1].processSample (inR);
            weighted += yL * yL + yR * yR;
            plain += (inL * inL + inR * inR) * 0.5;
            pos += secondsPerSample;
        }

        samplePeak = peak;
        blockWeightedSum = weighted;
        blockPlainSum = plain;
        position = pos;
        samplesInBlock += run;
        index += run;

        if (samplesInBlock >= length)
            finishBlock();
    }

    hasData = true;

    // A negative count must not wind the analysed time back.
    if (numSamples > 0)
        duration += numSamples / sampleRate;

    return duration;
}

void DynamicsAnalyser::finishBlock()
{
    const int length = std::max (1, blockLength);
    const double meanSquare = blockWeightedSum / length;
    loudness.addBlockEnergy (meanSquare);

    if (meanSquare > LoudnessHistory::absoluteGate)
    {
        gatedSamples = std::min (gatedSamples, maxGatedSamples - length) + length;
        gatedEnergy += length * (blockPlainSum / length);
    }

    shortTermWindow.push_back (meanSquare);

    if ((int) shortTermWindow.size() > shortTermBlocks)
        shortTermWindow.pop_front();

    if ((int) shortTermWindow.size() == shortTermBlocks)
    {
        double sum = 0.0;

        for (const double energy : shortTermWindow)
            sum += energy;

        const double mean = sum / shortTermBlocks;
        const double shortTerm = LoudnessScale::lufsFromMeanSquare (mean);
        shortTermValues.push_back (shortTerm);

        // position has already passed the block's last sample, so this is the 0.1 s slot that
        // ends where the block ends. Kept in double until it is known to be in range.
        const double slot = std::max (0.0, std::round (position / slotSeconds) - 1.0);

        if (slot < maxTimelineSlots)
        {
            const auto s = (size_t) slot;

            if (timeline.size() < s + 1)
                timeline.resize (s + 1, std::numeric_limits<float>::quiet_NaN());

            timeline[s] = shortTerm == minusInfinity ? timelineMinusInfinity : (float) shortTerm;
        }
    }

    blockWeightedSum = 0.0;
    blockPlainSum = 0.0;
    samplesInBlock = 0;
}

DynamicsResult DynamicsAnalyser::getResult()
{
    DynamicsResult result;
    result.seconds = duration;
    result.timeline = timeline;
    result.histogram.assign ((size_t) DynamicsResult::numHistogramBins, 0.0f);

    if (! hasData)
        return result;

    const double integrated = loudness.getIntegratedLoudness();
    const bool integratedFinite = std::isfinite (integrated);
    result.integratedLufs = integrated;
    result.samplePeakDb = toDb (samplePeak);
    result.truePeakDb = toDb (truePeak);

    if (gatedSamples > 0)
    {
        const double rms = 10.0 * std::log10 (gatedEnergy / (double) gatedSamples + rmsFloor);
        result.rmsDb = rms;
        result.crestFactor = result.samplePeakDb - rms;
    }

    if (integratedFinite)
        result.peakToLoudness = result.truePeakDb - integrated;

    takeNewShortTermValues();

    if (! gatedValues.empty())
    {
        result.maxShortTerm = gatedValues.back();

        if (integratedFinite)
            result.loudestSection = result.maxShortTerm - integrated;

        result.loudnessRange = loudnessRange (gatedValues, gatedPower);

        if (integratedFinite)
            fillHistogram (result.histogram, gatedValues, integrated);
    }

    result.valid = integratedFinite && ! gatedValues.empty();
    return result;
}

void DynamicsAnalyser::takeNewShortTermValues()
{
    // Values only ever join the end between resets; anything else (a rewrite by a caller that
    // skipped the reset) starts the copy afresh rather than reading wrong numbers.
    const bool rewritten =
        shortTermValues.size() < valuesTaken ||
        (valuesTaken > 0 && std::memcmp (&shortTermValues[valuesTaken - 1], &lastValueTaken, sizeof (double)) != 0);
    if (gatedValuesStale || rewritten)
    {
        gatedValues.clear();
        gatedPower = 0.0;
        valuesTaken = 0;
        gatedValuesStale = false;
    }

    if (valuesTaken == shortTermValues.size())
        return;

    std::vector<double> arrived;
    for (size_t i = valuesTaken; i < shortTermValues.size(); ++i)
    {
        const double value = shortTermValues[i];
        if (value > LoudnessScale::absoluteGateLufs)
        {
            arrived.push_back (value);
            gatedPower += std::pow (10.0, value / 10.0);
        }
    }

    gatedValues.insert (arrived);
    valuesTaken = shortTermValues.size();
    lastValueTaken = shortTermValues.back();
}

double DynamicsAnalyser::interpolatedPercentile (const std::vector<double>& sorted, double fraction) noexcept
{
    return percentileOf (
        sorted.size(), [&sorted] (size_t i) { return sorted[i]; }, fraction);
}
