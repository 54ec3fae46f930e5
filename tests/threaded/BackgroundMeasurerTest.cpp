#include "common/TestSignals.h"
#include "processor/BackgroundMeasurer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// The load's measuring thread must give exactly the results of measuring in place, for any chunk
// sizes, and must let a cancelled load go at once.

namespace
{
constexpr double sampleRate = 48000.0;

struct Analysers
{
    Analysers()
    {
        dynamics.setSampleRate (sampleRate);
        dynamics.setTime (0.0);
    }

    DynamicsAnalyser dynamics;
    SpectrumAnalyser spectrum;
};

// Twenty seconds of noise whose level rises and falls, so the gates and the loudness range see
// blocks on both sides.
struct Signal
{
    Signal()
    {
        left = TestSignals::whiteNoise (numFrames, 0.5, 11);
        right = TestSignals::whiteNoise (numFrames, 0.5, 12);

        for (int i = 0; i < numFrames; ++i)
        {
            const auto level = (float) (0.05 + 0.9 * std::abs (std::sin (i * 2.0e-5)));
            left[(size_t) i] *= level;
            right[(size_t) i] *= level;
        }
    }

    static constexpr int numFrames = 20 * 48000;
    std::vector<float> left, right;
};

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

void expectSameResults (Analysers& expected, Analysers& actual, const char* name)
{
    const auto e = expected.dynamics.getResult();
    const auto a = actual.dynamics.getResult();

    EXPECT_EQ (a.valid, e.valid) << name;

    const double DynamicsResult::*fields[] = {
        &DynamicsResult::integratedLufs, &DynamicsResult::loudnessRange, &DynamicsResult::truePeakDb,
        &DynamicsResult::samplePeakDb,   &DynamicsResult::rmsDb,         &DynamicsResult::crestFactor,
        &DynamicsResult::peakToLoudness, &DynamicsResult::maxShortTerm,  &DynamicsResult::loudestSection,
        &DynamicsResult::seconds,
    };

    for (const auto field : fields)
        EXPECT_TRUE (sameBits (a.*field, e.*field)) << name << ": " << a.*field << " against " << e.*field;

    EXPECT_EQ (0, std::memcmp (a.timeline.data(), e.timeline.data(), e.timeline.size() * sizeof (float))) << name;
    EXPECT_EQ (a.histogram, e.histogram) << name;

    std::vector<double> expectedSpectrum, actualSpectrum;
    ASSERT_TRUE (expected.spectrum.getAverageSpectrum (expectedSpectrum)) << name;
    ASSERT_TRUE (actual.spectrum.getAverageSpectrum (actualSpectrum)) << name;
    EXPECT_EQ (actualSpectrum, expectedSpectrum) << name;
}
} // namespace

TEST (BackgroundMeasurer, ResultsEqualMeasuringInPlaceForAnyChunking)
{
    const Signal signal;

    struct Case
    {
        const char* name;
        std::vector<int> chunkPattern; // repeated until the signal ends
    };

    const Case cases[] = {
        {"chunks of a resampled load", {35668, 35669}},
        {"small and odd chunks", {1, 7, 480, 4097}},
        {"chunks larger than the reserve", {200000}},
    };

    for (const auto& c : cases)
    {
        auto inPlace = std::make_unique<Analysers>();
        auto queued = std::make_unique<Analysers>();
        {
            BackgroundMeasurer measurer (queued->dynamics, queued->spectrum, 36000);
            size_t next = 0;

            for (int start = 0; start < Signal::numFrames;)
            {
                const int n = std::min (c.chunkPattern[next++ % c.chunkPattern.size()], Signal::numFrames - start);
                inPlace->dynamics.process (signal.left.data() + start, signal.right.data() + start, n);
                inPlace->spectrum.process (signal.left.data() + start, signal.right.data() + start, n);
                measurer.push (signal.left.data() + start, signal.right.data() + start, n);
                start += n;
            }

            measurer.finish();
        }

        expectSameResults (*inPlace, *queued, c.name);
    }
}

// A cancelled load destroys the measurer with chunks still queued: it must neither wait for them
// to be measured nor measure any after it is gone.
TEST (BackgroundMeasurer, DestroyingWithChunksQueuedDropsThem)
{
    const Signal signal;
    auto analysers = std::make_unique<Analysers>();

    for (int round = 0; round < 20; ++round)
    {
        BackgroundMeasurer measurer (analysers->dynamics, analysers->spectrum, 48000);

        for (int i = 0; i < BackgroundMeasurer::numSlots + 2; ++i)
            measurer.push (signal.left.data(), signal.right.data(), 48000);
    }

    // Each round pushed five seconds and dropped what was still queued.
    EXPECT_LE (analysers->dynamics.duration, 20 * 5.0 + 1.0e-9);
}
