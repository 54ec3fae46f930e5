#include "analysis/TruePeakDetector.h"
#include "analysis/BesselI0.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr double kaiserBeta = 8.0;
constexpr int besselTerms = 25;
constexpr double sincCentre = 23.5;      // (numTaps - 1) / 2: the filter is symmetric
constexpr double oversampling = 4.0;     // taps sit at a quarter of the input period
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

void TruePeakDetector::reset() noexcept
{
    std::fill (std::begin (history), std::end (history), 0.0f);
    writeIndex = 0;
}
