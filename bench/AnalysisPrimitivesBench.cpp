/*
 * Builds one fixed stereo noise buffer and times four loops over it, each feeding the whole buffer
 * in 512-frame blocks per iteration. The buffer is built on first use, before any timed loop
 * starts. Every benchmark then sets a counter that turns its iteration time into time per
 * channel-sample.
 */
#include "analysis/SpectrumAnalyser.h"
#include "analysis/TruePeakDetector.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

// Costs of the spectrum analyser and the true-peak detector per channel-sample,
// over ten seconds of stereo noise at 48 kHz fed in blocks of 512 samples. The
// baseline sums the squares of the same buffer, so the figures read as ratios.
namespace analysisPrimitivesBench
{
namespace
{
constexpr int bufferFrames = 480000;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

struct StereoNoise
{
    StereoNoise()
    {
        // A fixed seed gives every run and every benchmark the same samples.
        juce::Random random (1234);

        for (auto* channel : {&left, &right})
        {
            channel->resize (bufferFrames);

            for (auto& x : *channel)
                x = random.nextFloat() - 0.5f;
        }
    }

    std::vector<float> left, right;
};

const StereoNoise& noise()
{
    // A function-local static is built once, on the first call, and shared by every benchmark
    // after that.
    static const StereoNoise instance;
    return instance;
}

void setPerChannelSampleCounter (benchmark::State& state)
{
    // The count is 480000 × 2 = 960000. With an invariant rate, inverted, the counter shows
    // seconds per channel-sample. For example, an iteration of 9.6 ms reads as 10 ns.
    state.counters["perChannelSample"] =
        benchmark::Counter ((double) bufferFrames * numChannels,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BaselineSumOfSquares (benchmark::State& state)
{
    const auto& signal = noise();

    for (auto _ : state)
    {
        float sum = 0.0f;

        for (int start = 0; start < bufferFrames; start += blockSize)
        {
            // 480000 is not a multiple of 512, so the last block is clipped to 480000 − 937 × 512
            // = 256 frames.
            const int end = std::min (start + blockSize, bufferFrames);

            for (int i = start; i < end; ++i)
                sum += signal.left[(size_t) i] * signal.left[(size_t) i] +
                       signal.right[(size_t) i] * signal.right[(size_t) i];
        }

        // Without this, the unused sum could be optimised away along with the loop.
        benchmark::DoNotOptimize (sum);
    }

    setPerChannelSampleCounter (state);
}

void BM_SpectrumAnalyserProcess (benchmark::State& state)
{
    const auto& signal = noise();
    SpectrumAnalyser analyser;

    for (auto _ : state)
    {
        for (int start = 0; start < bufferFrames; start += blockSize)
            analyser.process (signal.left.data() + start, signal.right.data() + start,
                              std::min (blockSize, bufferFrames - start));

        // Marking the analyser's powerSum as used keeps the process calls from being removed.
        benchmark::DoNotOptimize (analyser.powerSum.data());
    }

    setPerChannelSampleCounter (state);
}

void BM_TruePeakDetectorProcessSample (benchmark::State& state)
{
    const auto& signal = noise();
    // The detectors are not reset between iterations, so their history carries over from the
    // previous pass.
    TruePeakDetector detectors[numChannels];

    for (auto _ : state)
    {
        float peak = 0.0f;

        for (int start = 0; start < bufferFrames; start += blockSize)
        {
            const int end = std::min (start + blockSize, bufferFrames);

            for (int i = start; i < end; ++i)
            {
                peak = std::max (peak, detectors[1].processSample (signal.right[(size_t) i]));
                peak = std::max (peak, detectors[0].processSample (signal.left[(size_t) i]));
            }
        }

        benchmark::DoNotOptimize (peak);
    }

    setPerChannelSampleCounter (state);
}

// The block path the dynamics analyser runs: each channel's samples a block at a time.
void BM_TruePeakDetectorProcessBlock (benchmark::State& state)
{
    const auto& signal = noise();
    TruePeakDetector detectors[numChannels];

    for (auto _ : state)
    {
        float peak = 0.0f;

        for (int start = 0; start < bufferFrames; start += blockSize)
        {
            const int count = std::min (blockSize, bufferFrames - start);
            // Each process call takes the running peak and returns the larger value, so one value
            // spans both channels.
            peak = detectors[1].process (signal.right.data() + start, count, peak);
            peak = detectors[0].process (signal.left.data() + start, count, peak);
        }

        benchmark::DoNotOptimize (peak);
    }

    setPerChannelSampleCounter (state);
}
} // namespace

BENCHMARK (BM_BaselineSumOfSquares)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpectrumAnalyserProcess)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TruePeakDetectorProcessSample)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TruePeakDetectorProcessBlock)->Unit (benchmark::kMillisecond);
} // namespace analysisPrimitivesBench
