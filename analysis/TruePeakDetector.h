#pragma once

#include "platform/VectorLanes.h"

// Estimates the inter-sample peak of one channel by four-times oversampling.
// Every input sample yields four interpolated values, at 1/8, 3/8, 5/8 and 7/8
// of the interval between the samples 6 and 5 steps back; the input samples
// themselves are not compared, so an isolated full-scale sample reads about
// 0.973. The result lags the input by about 5.5 samples.
// Plain value type: the taps are designed once and never change.
class TruePeakDetector
{
public:
    static constexpr int numPhases = 4;
    static constexpr int tapsPerPhase = 12;
    static constexpr int numTaps = numPhases * tapsPerPhase;

    // Designs the filter and clears the history. Does not allocate; any thread.
    TruePeakDetector();

    // Pushes one sample and returns the largest absolute interpolated value
    // (0 or more). No allocation; the owner's thread (audio-thread safe).
    float processSample (float x) noexcept;

    // Pushes numSamples samples and returns the largest of peak and every value processSample
    // would have returned for them: the same sums in the same order, so bit for bit the same
    // result, with consecutive samples side by side in vector lanes of the given width. No
    // allocation; the owner's thread (audio-thread safe).
    float process (const float* samples, int numSamples, float peak,
                   VectorLanes::Width width = VectorLanes::Width::widest) noexcept;

    // Clears the history; the taps stay. No allocation; the owner's thread.
    void reset() noexcept;

    // Phase-major: taps[p * tapsPerPhase + t] is tap t of phase p. Each phase
    // sums to 1, so every phase passes 0 Hz at unity gain.
    float taps[numTaps];

    // The last 12 samples, each stored at j and j + 12, so that the 12 newest
    // samples are always contiguous ending at writeIndex + 12.
    float history[2 * tapsPerPhase];

    // 0 to 11: where the next sample is stored.
    int writeIndex = 0;
};
