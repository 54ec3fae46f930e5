/*
 * Tests TruePeakDetector, a polyphase interpolator that reports peak magnitudes. It checks the
 * coefficient table, the impulse and step readings, a few basic signals, reset, the loudness-meter
 * conformance tones, and bit-exact agreement between the block and per-sample paths. runDetector
 * makes one processSample call per input sample and collects each reading, and maxOf reduces the
 * readings to a peak. The tests read the detector's public taps, history and writeIndex directly.
 */
#include "analysis/TruePeakDetector.h"
#include "common/BitExact.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
std::vector<float> runDetector (TruePeakDetector& detector, const std::vector<float>& input)
{
    std::vector<float> results;
    // One reading per input sample, so the vector never regrows.
    results.reserve (input.size());

    for (const float x : input)
        results.push_back (detector.processSample (x));

    return results;
}

float maxOf (const std::vector<float>& values)
{
    // An empty list gives 0, the same as silence.
    return values.empty() ? 0.0f : *std::max_element (values.begin(), values.end());
}
} // namespace

TEST (TruePeakDetector, PhasesHaveUnityDcGainAndMirrorEachOther)
{
    const TruePeakDetector detector;
    constexpr int n = TruePeakDetector::tapsPerPhase;

    // Each phase's taps must sum to 1 within 1e-6, so a constant input comes out at its own level
    // through every phase.
    for (int p = 0; p < TruePeakDetector::numPhases; ++p)
    {
        double sum = 0.0;

        for (int t = 0; t < n; ++t)
            sum += detector.taps[p * n + t];

        EXPECT_NEAR (sum, 1.0, 1e-6) << "phase " << p;
    }

    // Phase 3 is phase 0 reversed and phase 2 is phase 1 reversed; the indices assume at least
    // four phases.
    for (int t = 0; t < n; ++t)
    {
        EXPECT_FLOAT_EQ (detector.taps[3 * n + t], detector.taps[0 * n + (n - 1 - t)]) << "tap " << t;
        EXPECT_FLOAT_EQ (detector.taps[2 * n + t], detector.taps[1 * n + (n - 1 - t)]) << "tap " << t;
    }

    // Reference taps for phase 0, matched to 1e-5; the largest, 0.97284, is the reading that the
    // impulse test below reaches.
    const float expectedPhase0[n] = {-0.0000485f, 0.000990f, -0.00500f, 0.01635f,  -0.04396f, 0.12807f,
                                     0.97284f,    -0.09429f, 0.03459f,  -0.01248f, 0.00352f,  -0.000582f};

    for (int t = 0; t < n; ++t)
        EXPECT_NEAR (detector.taps[t], expectedPhase0[t], 1e-5) << "tap " << t;
}

TEST (TruePeakDetector, ImpulseResponseReadsBelowTheSamplePeak)
{
    TruePeakDetector detector;
    std::vector<float> input (20, 0.0f);
    input[0] = 1.0f;

    const auto results = runDetector (detector, input);
    // Readings rise to 0.9728 on calls 6 and 7 and fall back in mirror order; after call 12 the
    // impulse has passed all 12 taps.
    const float expected[] = {0.0008f, 0.0058f, 0.0226f, 0.0655f, 0.1738f, 0.9728f,
                              0.9728f, 0.1738f, 0.0655f, 0.0226f, 0.0058f, 0.0008f};

    for (size_t i = 0; i < results.size(); ++i)
    {
        // Calls past the table are expected to read 0.
        const float want = i < std::size (expected) ? expected[i] : 0.0f;
        EXPECT_NEAR (results[i], want, 1e-4) << "call " << i + 1;
    }

    // An isolated full-scale sample reads about -0.24 dBTP.
    EXPECT_NEAR (TestSignals::gainToDb (maxOf (results)), -0.24, 0.01);
}

TEST (TruePeakDetector, StepOvershootsThenSettlesExactly)
{
    TruePeakDetector detector;
    // A constant 0.5 starting from silence is a step.
    const auto results = runDetector (detector, std::vector<float> (40, 0.5f));

    // The seventh call overshoots to about 0.563, roughly 12.6% above the step.
    EXPECT_NEAR (results[6], 0.563f, 1e-3);
    EXPECT_NEAR (maxOf (results), 0.563f, 1e-3);

    // From call 12 on, the history holds only 0.5, and the readings are compared for exact
    // equality with it.
    for (size_t i = 11; i < results.size(); ++i)
        EXPECT_EQ (results[i], 0.5f) << "call " << i + 1;
}

TEST (TruePeakDetector, PeakReadingsOfBasicSignals)
{
    struct Case
    {
        const char* name;
        std::vector<float> input;
        float expectedPeak;
        float tolerance;
    };

    // A full-scale sine at a quarter of the rate whose samples are all +-0.7071,
    // starting from silence: the onset rings highest.
    const auto quarterRateSine = TestSignals::sine (12000.0, 48000.0, 4800, 1.0, TestSignals::pi / 4.0);

    // Silence must read exactly 0, with zero tolerance, and a negative impulse reads the same
    // 0.9728 as a positive one, so the reading is a magnitude.
    const Case cases[] = {
        {"digital silence", std::vector<float> (100, 0.0f), 0.0f, 0.0f},
        {"fs/4 sine sampled at +-0.7071", quarterRateSine, 0.992f, 0.001f},
        {"negative impulse", {-1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.9728f, 0.0001f},
    };

    for (const auto& c : cases)
    {
        TruePeakDetector detector;
        EXPECT_NEAR (maxOf (runDetector (detector, c.input)), c.expectedPeak, c.tolerance) << c.name;
    }
}

TEST (TruePeakDetector, ResetBehavesLikeANewDetector)
{
    auto noise = TestSignals::whiteNoise (200, 1.0, 42);

    TruePeakDetector used;
    runDetector (used, noise);
    used.reset();
    // Reset puts the write position back to the start.
    EXPECT_EQ (used.writeIndex, 0);

    TruePeakDetector fresh;
    // Both detectors get the same reversed noise, so any history left in used would change its
    // readings; the vectors must match exactly.
    std::reverse (noise.begin(), noise.end());
    EXPECT_EQ (runDetector (used, noise), runDetector (fresh, noise));
}

// The true-peak tones of the loudness-meter conformance suite: sines at 48 kHz
// with 10 ms linear fades, whose sample peaks understate the true peak.
TEST (TruePeakDetector, ConformanceTones)
{
    struct Case
    {
        const char* name;
        const char* key;         // property name of the measured figure in the test report
        double frequencyDivisor; // frequency = sampleRate / divisor
        double phaseDegrees;
        double amplitude;
        double expectedDbtp;
    };

    // Each expected figure is the amplitude in dB: 0.5 is about -6 dBTP and 1.41 about +3 dBTP.
    const Case cases[] = {
        {"fs/4, 0 deg", "case15Dbtp", 4.0, 0.0, 0.5, -6.0},
        {"fs/4, 45 deg", "case16Dbtp", 4.0, 45.0, 0.5, -6.0},
        {"fs/6, 60 deg", "case17Dbtp", 6.0, 60.0, 0.5, -6.0},
        {"fs/8, 67.5 deg", "case18Dbtp", 8.0, 67.5, 0.5, -6.0},
        {"fs/4, 45 deg, above full scale", "case19Dbtp", 4.0, 45.0, 1.41, 3.0},
    };

    constexpr double sampleRate = 48000.0;
    constexpr int numSamples = 48000;
    constexpr int fadeSamples = 480;
    constexpr double toleranceAboveDb = 0.2;
    // The accepted window runs from 0.4 dB under to 0.2 dB over the expected figure.
    constexpr double toleranceBelowDb = 0.4;

    for (const auto& c : cases)
    {
        auto tone = TestSignals::sine (sampleRate / c.frequencyDivisor, sampleRate, numSamples, c.amplitude,
                                       c.phaseDegrees * TestSignals::pi / 180.0);

        for (int i = 0; i < fadeSamples; ++i)
        {
            // Ramp i / 480 scales sample i at the start and sample numSamples - 1 - i at the end,
            // so the first and last samples become 0.
            const float ramp = (float) i / (float) fadeSamples;
            tone[(size_t) i] *= ramp;
            tone[(size_t) (numSamples - 1 - i)] *= ramp;
        }

        TruePeakDetector detector;
        const double measuredDbtp = TestSignals::gainToDb (maxOf (runDetector (detector, tone)));

        EXPECT_LE (measuredDbtp, c.expectedDbtp + toleranceAboveDb) << c.name;
        EXPECT_GE (measuredDbtp, c.expectedDbtp - toleranceBelowDb) << c.name;
        // Records the measured dBTP with three decimals as a test property, under the case's key.
        RecordProperty (c.key, juce::String (measuredDbtp, 3).toStdString());
    }
}

// The block path keeps consecutive samples in vector lanes, as wide as the processor runs or
// four; either must give exactly what the sample path gives, for any split of the input, from
// any starting peak, with non-finite samples too.
TEST (TruePeakDetector, BlockProcessingMatchesSampleBySampleBitForBit)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float tiny = std::numeric_limits<float>::denorm_min();

    // Takes the signal by value and returns the changed copy, so noise stays unchanged for the
    // other cases.
    auto withSpecials = [] (std::vector<float> signal, std::vector<std::pair<size_t, float>> specials)
    {
        for (const auto& [index, value] : specials)
            signal[index] = value;

        return signal;
    };

    const auto noise = TestSignals::whiteNoise (3000, 1.0, 7);
    std::vector<float> alternating (300);

    // Repeats +1, +1, -1, -1, a full-scale signal at a quarter of the rate.
    for (size_t i = 0; i < alternating.size(); ++i)
        alternating[i] = (i / 2) % 2 == 0 ? 1.0f : -1.0f;

    struct Case
    {
        const char* name;
        std::vector<float> signal;
    };

    const Case cases[] = {
        {"noise", noise},
        {"alternating pairs at full scale", alternating},
        {"silence with negative zeros and denormals",
         withSpecials (std::vector<float> (100, 0.0f), {{3, -0.0f}, {40, tiny}, {41, -tiny}})},
        {"noise with a NaN", withSpecials (noise, {{500, nan}})},
        {"noise with infinities", withSpecials (noise, {{100, inf}, {1700, -inf}})},
    };

    // Sizes 5 and 13 leave remainders against four lanes, 12 and 13 sit at the tap length, and 512
    // and 4096 cover whole blocks.
    const int chunkSizes[] = {1, 5, 12, 13, 512, 4096};
    // process takes the running peak and returns the new one, so startPeak seeds both paths alike.
    const float startPeaks[] = {0.0f, 0.5f, 2.0f};

    for (const auto width : {VectorLanes::Width::widest, VectorLanes::Width::narrow})
    {
        for (const auto& c : cases)
        {
            for (const int chunk : chunkSizes)
            {
                for (const float startPeak : startPeaks)
                {
                    TruePeakDetector bySample, byBlock;
                    float expected = startPeak, actual = startPeak;

                    for (size_t start = 0; start < c.signal.size(); start += (size_t) chunk)
                    {
                        const int n = (int) std::min ((size_t) chunk, c.signal.size() - start);

                        for (int i = 0; i < n; ++i)
                            expected = std::max (expected, bySample.processSample (c.signal[start + (size_t) i]));

                        // actual is fed back as the next call's starting peak, chaining the chunks
                        // the same way that expected accumulates with std::max.
                        actual = byBlock.process (c.signal.data() + start, n, actual, width);
                        // Comparing bits tells NaN, -0 and +0 apart where == would not, and the
                        // check runs after every chunk.
                        ASSERT_EQ (BitExact::bitsOf (actual), BitExact::bitsOf (expected))
                            << c.name << (width == VectorLanes::Width::narrow ? ", four lanes" : "") << ", chunks of "
                            << chunk << ", from " << startPeak << ", at " << start;
                    }

                    // Both paths must also leave the same write position and history, bit for bit,
                    // so later calls would continue alike.
                    EXPECT_EQ (byBlock.writeIndex, bySample.writeIndex) << c.name;
                    EXPECT_TRUE (std::equal (
                        std::begin (byBlock.history), std::end (byBlock.history), std::begin (bySample.history),
                        [] (float a, float b) { return BitExact::bitsOf (a) == BitExact::bitsOf (b); }))
                        << c.name;
                }
            }
        }
    }
}
