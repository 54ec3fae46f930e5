#include "analysis/SpectrumCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float noSpectrumDb = -200.0f;
constexpr double powerFloor = 1e-20; // keeps log10 finite for a band of zero power
constexpr double tiltPivotHz = 1000.0;

constexpr int minCutoffBins = 16;
constexpr double cutoffScanStartHz = 8000.0;
constexpr double cutoffScanMaxHz = 20000.0;
constexpr double cutoffScanNyquistFraction = 0.97;
constexpr double cutoffMinScanTopHz = 10400.0;
constexpr double cutoffScanPointsPerOctave = 48.0;
constexpr double cutoffBandOctaves = 1.0 / 12.0;
constexpr int cutoffDropSpan = 8; // scan points: a sixth of an octave
constexpr float cutoffMinDropDb = 15.0f;
constexpr float cutoffMinDepthDb = 25.0f;
constexpr float cutoffShelfToleranceDb = 3.0f;
constexpr float cutoffDepthFloorDb = -1000.0f;

// Cumulative power up to the fractional bin position x; prefix[i] holds the
// sum of the bins below i, and a position past the last bin adds nothing.
double cumulativePower (const std::vector<double>& power, const std::vector<double>& prefix, double x)
{
    if (x < 0.0)
        return prefix[0];

    const size_t n = power.size();
    const double clamped = std::min ((double) n, x);
    const auto j = (size_t) clamped;

    if (j >= n)
        return prefix[n];

    return prefix[j] + (clamped - (double) j) * power[j];
}
} // namespace

void computeSpectrumCurve (const std::vector<double>& power, double sampleRate, int fftSize, double widthOctaves,
                           double tiltDbPerOctave, double offsetDb, const std::vector<float>& frequencies,
                           std::vector<float>& out, std::vector<double>& scratch)
{
    out.resize (frequencies.size());

    const size_t n = power.size();

    if (n < 2 || ! (sampleRate > 0.0) || fftSize < 1)
    {
        std::fill (out.begin(), out.end(), noSpectrumDb);
        return;
    }

    scratch.resize (n + 1);
    scratch[0] = 0.0;

    for (size_t i = 0; i < n; ++i)
        scratch[i + 1] = scratch[i] + power[i];

    const double edgeFactor = std::pow (2.0, widthOctaves * 0.5);
    const double binHz = sampleRate / fftSize;
    const double lastBin = (double) (n - 1);

    for (size_t index = 0; index < frequencies.size(); ++index)
    {
        const double f = frequencies[index];

        // Band edges in bin units, shifted by half a bin so that bin k covers [k, k + 1).
        const double hi = f * edgeFactor / binHz + 0.5;
        const double lo = f / edgeFactor / binHz + 0.5;
        double p;

        if (hi - lo < 1.0)
        {
            // Narrower than a bin: interpolate between bin centres.
            const double o = f / binHz;
            const auto i = (size_t) (o > 0.0 ? std::min (o, lastBin) : 0.0);
            const double t = o - (double) i;
            p = (1.0 - t) * power[i] + t * power[std::min (i + 1, n - 1)];
        }
        else
        {
            // Averaged over the full width, so a band past the last bin counts
            // its missing part as zero power.
            p = (cumulativePower (power, scratch, hi) - cumulativePower (power, scratch, lo)) / (hi - lo);
        }

        const double db = tiltDbPerOctave * std::log2 (f / tiltPivotHz) + 10.0 * std::log10 (p + powerFloor) + offsetDb;
        out[index] = (float) db;
    }
}

double detectCutoffFrequency (const std::vector<double>& averageSpectrum, double sampleRate, int fftSize)
{
    if ((int) averageSpectrum.size() < minCutoffBins || ! (sampleRate > 0.0) || fftSize < 1)
        return 0.0;

    const double top = std::min (sampleRate * 0.5 * cutoffScanNyquistFraction, cutoffScanMaxHz);

    if (top <= cutoffMinScanTopHz)
        return 0.0;

    const double stepFactor = std::pow (2.0, 1.0 / cutoffScanPointsPerOctave);
    std::vector<float> frequencies;

    for (double d = cutoffScanStartHz; d <= top; d *= stepFactor)
        frequencies.push_back ((float) d);

    std::vector<float> curve;
    std::vector<double> scratch;
    computeSpectrumCurve (averageSpectrum, sampleRate, fftSize, cutoffBandOctaves, 0.0, 0.0, frequencies, curve,
                          scratch);

    const size_t numPoints = curve.size();

    for (size_t i = 0; i + cutoffDropSpan < numPoints; ++i)
    {
        if (curve[i] - curve[i + cutoffDropSpan] < cutoffMinDropDb)
            continue;

        // Everything above the drop must stay well below the level before it.
        const auto above = curve.begin() + (std::ptrdiff_t) (i + cutoffDropSpan);
        const float highestAbove = std::max (cutoffDepthFloorDb, *std::max_element (above, curve.end()));

        if (curve[i] - highestAbove >= cutoffMinDepthDb)
        {
            // Move up over the points that stay within a few dB of the level
            // where the drop starts.
            const float shelfLevel = curve[i] - cutoffShelfToleranceDb;
            size_t j = i;

            while (j + 1 < numPoints && curve[j + 1] > shelfLevel)
                ++j;

            return (double) frequencies[j];
        }
    }

    return 0.0;
}
