#include "analysis/Biquad.h"
#include "analysis/DynamicsAnalyser.h"
#include "analysis/KWeightingFilter.h"
#include "analysis/LoudnessScale.h"
#include "bench/BenchSignal.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

// Cost of the dynamics analyser per channel-sample on a long stereo buffer, next to a plain
// baseline on the same buffer: the K-weighting alone (two double biquads per channel) with the
// sum of squares, i.e. the least any loudness measurement has to do.

namespace dynamicsAnalyserBench
{
namespace
{
constexpr double benchSampleRate = benchsignal::sampleRate;
constexpr int benchFrames = benchsignal::frames;
constexpr int benchChunk = 1024; // frames per process call, as the processor timer hands them over

const benchsignal::StereoSignal& benchSignal()
{
    return benchsignal::tonePlusNoise();
}

void setChannelSampleCounter (benchmark::State& state)
{
    // Seconds per channel-sample, shown with its unit (e.g. "17.5ns").
    state.counters["perChannelSample"] = benchmark::Counter (
        2.0 * benchFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Baseline_KWeightingSumOfSquares (benchmark::State& state)
{
    const auto& signal = benchSignal();
    KWeightingFilter filters[2];
    filters[0].design (benchSampleRate);
    filters[1].design (benchSampleRate);
    double sum = 0.0;

    for (auto _ : state)
    {
        for (int start = 0; start < benchFrames; start += benchChunk)
        {
            const int n = std::min (benchChunk, benchFrames - start);
            const float* l = signal.left.data() + start;
            const float* r = signal.right.data() + start;

            for (int i = 0; i < n; ++i)
            {
                const double yL = filters[0].processSample (l[i]);
                const double yR = filters[1].processSample (r[i]);
                sum += yL * yL + yR * yR;
            }
        }

        benchmark::DoNotOptimize (sum);
    }

    setChannelSampleCounter (state);
}

void BM_DynamicsAnalyser_Process (benchmark::State& state)
{
    const auto& signal = benchSignal();
    DynamicsAnalyser analyser;
    analyser.setSampleRate (benchSampleRate);
    analyser.setTime (0.0);

    for (auto _ : state)
    {
        for (int start = 0; start < benchFrames; start += benchChunk)
        {
            const int n = std::min (benchChunk, benchFrames - start);
            benchmark::DoNotOptimize (analyser.process (signal.left.data() + start, signal.right.data() + start, n));
        }
    }

    setChannelSampleCounter (state);
}

// The editor's every-third-refresh call on an hour of analysed audio.
void BM_DynamicsAnalyser_GetResultOneHour (benchmark::State& state)
{
    // Built once: the benchmark library calls this function several times.
    static DynamicsAnalyser analyser;

    if (analyser.duration == 0.0)
    {
        const auto& signal = benchSignal();
        analyser.setSampleRate (benchSampleRate);
        analyser.setTime (0.0);

        for (int pass = 0; pass < 360; ++pass)
            analyser.process (signal.left.data(), signal.right.data(), benchFrames);
    }

    for (auto _ : state)
    {
        auto result = analyser.getResult();
        benchmark::DoNotOptimize (result.loudnessRange);
    }
}

// An analyser holding `seconds` of analysed mix, filled as hours of varying music would leave
// it (blocks, short-term values and timeline), with its first result taken, as the editor has.
std::unique_ptr<DynamicsAnalyser> analyserWithMix (int seconds)
{
    auto analyser = std::make_unique<DynamicsAnalyser>();
    analyser->setSampleRate (benchSampleRate);
    const auto& signal = benchSignal();
    analyser->process (signal.left.data(), signal.right.data(), benchChunk);

    juce::Random random (5);
    for (int i = 0; i < seconds * 10; ++i)
    {
        const double lufs = -14.0 - 6.0 * std::abs (std::sin (i * 0.001)) - random.nextDouble();
        analyser->loudness.addBlockEnergy (LoudnessScale::meanSquareFromLufs (lufs));
        analyser->shortTermValues.push_back (lufs);
        if (i < DynamicsAnalyser::maxTimelineSlots)
            analyser->timeline.push_back ((float) lufs);
    }
    analyser->setTime ((double) seconds);
    analyser->getResult();
    return analyser;
}

// The editor's every-third-refresh call on the dynamics page while the mix plays: 0.3 s of new
// audio (three blocks, each with a new short-term value) arrive between calls. Only getResult is
// timed. Argument: seconds of mix analysed before.
void BM_DynamicsAnalyser_GetResultWhilePlaying (benchmark::State& state)
{
    const auto analyser = analyserWithMix ((int) state.range (0));
    const auto& signal = benchSignal();
    const int tickFrames = (int) (0.3 * benchSampleRate);
    int start = 0;

    for (auto _ : state)
    {
        if (start + tickFrames > benchFrames)
            start = 0;
        analyser->process (signal.left.data() + start, signal.right.data() + start, tickFrames);
        start += tickFrames;

        const auto begin = std::chrono::steady_clock::now();
        auto result = analyser->getResult();
        benchmark::DoNotOptimize (result.loudnessRange);
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - begin).count());
    }
}

// The least a result costs: the copy of a full two-hour timeline into a new record.
void BM_Baseline_CopyFullTimeline (benchmark::State& state)
{
    const std::vector<float> timeline ((size_t) DynamicsAnalyser::maxTimelineSlots, -14.0f);
    for (auto _ : state)
    {
        DynamicsResult result;
        result.timeline = timeline;
        result.histogram.assign ((size_t) DynamicsResult::numHistogramBins, 0.0f);
        benchmark::DoNotOptimize (result.timeline.data());
    }
}
} // namespace

BENCHMARK (BM_Baseline_KWeightingSumOfSquares)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DynamicsAnalyser_Process)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DynamicsAnalyser_GetResultOneHour)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Baseline_CopyFullTimeline)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DynamicsAnalyser_GetResultWhilePlaying)
    ->Arg (60)
    ->Arg (3600)
    ->Arg (2 * 3600)
    ->Arg (4 * 3600)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);
} // namespace dynamicsAnalyserBench
