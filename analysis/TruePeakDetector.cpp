#include "analysis/TruePeakDetector.h"
#include "analysis/BesselI0.h"
#include "platform/VectorLanes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr double kaiserBeta = 8.0;
constexpr int windowBesselTerms = 25;
constexpr double sincCentre = 23.5;  // (numTaps - 1) / 2: the filter is symmetric
constexpr double oversampling = 4.0; // taps sit at a quarter of the input period
constexpr double pi = 3.14159265358979323846;

// Samples measured per pass over the phases; their window's older samples sit before them.
constexpr int blockSamples = 256;
constexpr int olderSamples = TruePeakDetector::tapsPerPhase - 1;

// The largest absolute interpolated value of window[olderSamples + i] for i in 0 to count - 1
// (count a multiple of the width), lanes holding consecutive samples: phase p's value for a
// sample is the float sum, from 0, of tap t times the sample t steps back for t = 0 to 11, a
// multiply and then an add each, as processSample sums it. A NaN value leaves the maximum as it
// was, as std::max does.
template <size_t bytes>
[[gnu::always_inline]] inline float blockPeak (const float (&taps)[TruePeakDetector::numTaps], const float* window,
                                               int count) noexcept
{
    using V = VectorLanes::Of<bytes>;
    using Vector = typename V::Floats;
    constexpr int width = (int) (bytes / sizeof (float));
    const typename V::Bits magnitude = typename V::Bits{} + 0x7fffffffu;
    const Vector zero = {};
    Vector running = zero;

    for (int p = 0; p < TruePeakDetector::numPhases; ++p)
    {
        const float* phase = taps + p * TruePeakDetector::tapsPerPhase;

        for (int i = 0; i < count; i += width)
        {
            const float* newest = window + olderSamples + i;
            Vector sum = zero;

            for (int t = 0; t < TruePeakDetector::tapsPerPhase; ++t)
                sum = sum + (phase[t] - zero) * *reinterpret_cast<const typename V::LooseFloats*> (newest - t);

            const auto value = (Vector) ((typename V::Bits) sum & magnitude);
            running = value > running ? value : running;
        }
    }

    float peak = 0.0f;

    for (int lane = 0; lane < width; ++lane)
        peak = std::max (peak, running[lane]);

    return peak;
}

#if AURELITH_HAS_WIDE_LANES
AURELITH_WIDE_LANES float blockPeakWide (const float (&taps)[TruePeakDetector::numTaps], const float* window,
                                         int count) noexcept
{
    return blockPeak<VectorLanes::wideBytes> (taps, window, count);
}
#endif
} // namespace

TruePeakDetector::TruePeakDetector()
{
    double h[numTaps];
    const double windowNorm = besselI0 (kaiserBeta, windowBesselTerms);

    for (int i = 0; i < numTaps; ++i)
    {
        const double x = (i - sincCentre) / oversampling;
        const double sinc = std::abs (x) < 1e-12 ? 1.0 : std::sin (pi * x) / (pi * x);
        const double r = (i - sincCentre) / sincCentre;
        const double v = std::sqrt (std::max (0.0, 1.0 - r * r));
        h[i] = besselI0 (kaiserBeta * v, windowBesselTerms) / windowNorm * sinc;
    }

    for (int p = 0; p < numPhases; ++p)
    {
        double sum = 0.0;

        for (int t = 0; t < tapsPerPhase; ++t)
            sum += h[p + numPhases * t];

        for (int t = 0; t < tapsPerPhase; ++t)
            taps[p * tapsPerPhase + t] = (float) (h[p + numPhases * t] / sum);
    }

    reset();
}

float TruePeakDetector::processSample (float x) noexcept
{
    history[writeIndex] = x;
    history[writeIndex + tapsPerPhase] = x;

    // newest[-t] is the sample t steps back.
    const float* newest = history + writeIndex + tapsPerPhase;
    float peak = 0.0f;

    for (int p = 0; p < numPhases; ++p)
    {
        const float* phase = taps + p * tapsPerPhase;
        float y = 0.0f;

        for (int t = 0; t < tapsPerPhase; ++t)
            y += phase[t] * newest[-t];

        peak = std::max (peak, std::abs (y));
    }

    writeIndex = writeIndex + 1 == tapsPerPhase ? 0 : writeIndex + 1;
    return peak;
}

float TruePeakDetector::process (const float* samples, int numSamples, float peak, VectorLanes::Width width) noexcept
{
    // Blocks of consecutive samples behind their eleven older ones, so that a vector of lanes
    // reads its samples t steps back in one load; the samples that do not fill a vector go
    // through processSample.
    const bool wide = AURELITH_HAS_WIDE_LANES && width == VectorLanes::Width::widest && VectorLanes::hasWideLanes();
    const int lanes = (int) ((wide ? VectorLanes::wideBytes : VectorLanes::narrowBytes) / sizeof (float));
    float window[olderSamples + blockSamples];
    int done = 0;

    while (numSamples - done >= lanes)
    {
        const int count = std::min (blockSamples, (numSamples - done) / lanes * lanes);

        // The eleven newest samples so far, oldest first.
        std::copy (history + writeIndex + 1, history + writeIndex + tapsPerPhase, window);
        std::copy (samples + done, samples + done + count, window + olderSamples);

#if AURELITH_HAS_WIDE_LANES
        const float blockMax =
            wide ? blockPeakWide (taps, window, count) : blockPeak<VectorLanes::narrowBytes> (taps, window, count);
#else
        const float blockMax = blockPeak<VectorLanes::narrowBytes> (taps, window, count);
#endif
        peak = std::max (peak, blockMax);

        // The history as processSample would have left it: the last twelve samples, each at its
        // index and twelve on.
        for (int i = std::max (0, count - tapsPerPhase); i < count; ++i)
        {
            const int index = (writeIndex + i) % tapsPerPhase;
            history[index] = history[index + tapsPerPhase] = samples[done + i];
        }

        writeIndex = (writeIndex + count) % tapsPerPhase;
        done += count;
    }

    for (; done < numSamples; ++done)
        peak = std::max (peak, processSample (samples[done]));

    return peak;
}

void TruePeakDetector::reset() noexcept
{
    std::fill (std::begin (history), std::end (history), 0.0f);
    writeIndex = 0;
}
