#include "analysis/TruePeakDetector.h"
#include "analysis/BesselI0.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr double kaiserBeta = 8.0;
constexpr int besselTerms = 25;
constexpr double sincCentre = 23.5;  // (numTaps - 1) / 2: the filter is symmetric
constexpr double oversampling = 4.0; // taps sit at a quarter of the input period
constexpr double pi = 3.14159265358979323846;
} // namespace

TruePeakDetector::TruePeakDetector()
{
    double h[numTaps];
    const double windowNorm = besselI0 (kaiserBeta, besselTerms);

    for (int i = 0; i < numTaps; ++i)
    {
        const double x = (i - sincCentre) / oversampling;
        const double sinc = std::abs (x) < 1e-12 ? 1.0 : std::sin (pi * x) / (pi * x);
        const double r = (i - sincCentre) / sincCentre;
        const double v = std::sqrt (std::max (0.0, 1.0 - r * r));
        h[i] = besselI0 (kaiserBeta * v, besselTerms) / windowNorm * sinc;
    }

    for (int p = 0; p < numPhases; ++p)
    {
        double sum = 0.0;

        for (int t = 0; t < tapsPerPhase; ++t)
            sum += h[p + numPhases * t];

        for (int t = 0; t < tapsPerPhase; ++t)
            taps[p * tapsPerPhase + t] = (float) (h[p + numPhases * t] / sum);
    }

    for (int p = 0; p < numPhases; ++p)
        for (int t = 0; t < tapsPerPhase; ++t)
            laneTaps[t * numPhases + p] = taps[p * tapsPerPhase + t];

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

float TruePeakDetector::process (const float* samples, int numSamples, float peak) noexcept
{
#if JUCE_USE_SIMD
    using Lanes = juce::dsp::SIMDRegister<float>;

    if constexpr (Lanes::SIMDNumElements == (size_t) numPhases)
    {
        // Lane p runs phase p's sum exactly as processSample does: from 0, adding tap t times
        // the sample t steps back for t = 0 to 11, a multiply and then an add each (the analysis
        // code is compiled without fused multiply-adds). The absolute value clears the sign bit,
        // and the running maximum keeps its old value where a lane is NaN, as std::max does.
        const auto signMask = juce::dsp::SIMDRegister<uint32_t>::expand (0x7fffffffu);
        auto running = Lanes::expand (0.0f);

        for (int i = 0; i < numSamples; ++i)
        {
            history[writeIndex] = samples[i];
            history[writeIndex + tapsPerPhase] = samples[i];
            const float* newest = history + writeIndex + tapsPerPhase;

            auto sum = Lanes::expand (0.0f);

            for (int t = 0; t < tapsPerPhase; ++t)
                sum = sum + Lanes::fromRawArray (laneTaps + t * numPhases) * newest[-t];

            running = Lanes::max (sum & signMask, running);
            writeIndex = writeIndex + 1 == tapsPerPhase ? 0 : writeIndex + 1;
        }

        alignas (16) float lanes[numPhases];
        running.copyToRawArray (lanes);

        for (const float lane : lanes)
            peak = std::max (peak, lane);

        return peak;
    }
#endif

    for (int i = 0; i < numSamples; ++i)
        peak = std::max (peak, processSample (samples[i]));

    return peak;
}

void TruePeakDetector::reset() noexcept
{
    std::fill (std::begin (history), std::end (history), 0.0f);
    writeIndex = 0;
}
