#include "analysis/DynamicsAnalyser.h"

#include "analysis/LoudnessScale.h"

#include <algorithm>
#include <cmath>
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

// The spread of the absolutely gated short-term values (gatedPower is the sum of their powers)
// that also pass the relative gate: the 95th less the 10th percentile, NaN with fewer than two.
double loudnessRange (const std::vector<double>& gated, double gatedPower)
{
    const double relativeGate =
        10.0 * std::log10 (gatedPower / (double) gated.size()) + LoudnessScale::rangeRelativeGateLu;
    std::vector<double> rangeValues;
    rangeValues.reserve (gated.size());

    for (const double value : gated)
        if (value > relativeGate)
            rangeValues.push_back (value);

    if (rangeValues.size() < 2)
        return notANumber;

    std::sort (rangeValues.begin(), rangeValues.end());
    return DynamicsAnalyser::interpolatedPercentile (rangeValues, lraHighFraction) -
           DynamicsAnalyser::interpolatedPercentile (rangeValues, lraLowFraction);
}

// The share of the gated short-term values in each bin, relative to the integrated loudness;
// values beyond the ends count in the end bins.
void fillHistogram (std::vector<float>& histogram, const std::vector<double>& gated, double integrated)
{
    const double lastBin = DynamicsResult::numHistogramBins - 1;

    for (const double value : gated)
    {
        const double bin =
            std::floor ((value - integrated - DynamicsResult::histogramLowestLu) * DynamicsResult::histogramBinsPerLu);
        histogram[(size_t) std::clamp (bin, 0.0, lastBin)] += 1.0f;
    }

    const auto count = (float) gated.size();

    for (auto& share : histogram)
        share /= count;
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

    std::vector<double> gated;
    gated.reserve (shortTermValues.size());
    double gatedPower = 0.0;

    for (const double value : shortTermValues)
    {
        if (value > LoudnessScale::absoluteGateLufs)
        {
            gated.push_back (value);
            gatedPower += std::pow (10.0, value / 10.0);
        }
    }

    if (! gated.empty())
    {
        result.maxShortTerm = *std::max_element (gated.begin(), gated.end());

        if (integratedFinite)
            result.loudestSection = result.maxShortTerm - integrated;

        result.loudnessRange = loudnessRange (gated, gatedPower);

        if (integratedFinite)
            fillHistogram (result.histogram, gated, integrated);
    }

    result.valid = integratedFinite && ! gated.empty();
    return result;
}

double DynamicsAnalyser::interpolatedPercentile (const std::vector<double>& sorted, double fraction) noexcept
{
    if (sorted.empty())
        return notANumber;

    const double p = fraction > 1.0 ? 1.0 : (fraction >= 0.0 ? fraction : 0.0);
    const auto n = sorted.size();
    const double x = (double) (n - 1) * p;
    const auto i = (size_t) x;
    const double t = x - (double) i;

    if (i + 1 >= n)
        return sorted[i];

    return sorted[i] * (1.0 - t) + t * sorted[i + 1];
}
