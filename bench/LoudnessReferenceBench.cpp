#include "analysis/DynamicsAnalyser.h"
#include "analysis/SpectrumAnalyser.h"
#include "bench/BenchSignal.h"

#include <benchmark/benchmark.h>
#include <ebur128.h>

#include <chrono>
#include <memory>
#include <vector>

// What measuring a reference costs us against libebur128, the common free loudness meter, on the
// same ten-second stereo buffer: our dynamics analyser plus one spectrum analyser (with their
// results) against libebur128's integrated loudness, loudness range and true peak. The two run
// alternately inside every iteration, so a busy machine slows both alike; the "ratio" counter is
// our time over libebur128's.

namespace loudnessReferenceBench
{
namespace
{
constexpr int chunkFrames = 1024; // frames per call, as the loader and the processor timer hand them over

using Clock = std::chrono::steady_clock;

double measureAurelith (DynamicsAnalyser& dynamics, SpectrumAnalyser& spectrum, std::vector<double>& averageSpectrum)
{
    const auto& signal = benchsignal::tonePlusNoise();
    const auto start = Clock::now();

    dynamics.reset();
    dynamics.setTime (0.0);
    spectrum.reset();

    for (int offset = 0; offset < benchsignal::frames; offset += chunkFrames)
    {
        const int n = std::min (chunkFrames, benchsignal::frames - offset);
        dynamics.process (signal.left.data() + offset, signal.right.data() + offset, n);
        spectrum.process (signal.left.data() + offset, signal.right.data() + offset, n);
    }

    const auto result = dynamics.getResult();
    benchmark::DoNotOptimize (result.integratedLufs);
    benchmark::DoNotOptimize (spectrum.getAverageSpectrum (averageSpectrum));

    return std::chrono::duration<double> (Clock::now() - start).count();
}

double measureLibebur128 (const std::vector<float>& interleaved)
{
    const auto start = Clock::now();

    auto* state = ebur128_init (2, (unsigned long) benchsignal::sampleRate,
                                EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);

    for (int offset = 0; offset < benchsignal::frames; offset += chunkFrames)
    {
        const int n = std::min (chunkFrames, benchsignal::frames - offset);
        ebur128_add_frames_float (state, interleaved.data() + 2 * (size_t) offset, (size_t) n);
    }

    double integrated = 0.0, range = 0.0, peakLeft = 0.0, peakRight = 0.0;
    ebur128_loudness_global (state, &integrated);
    ebur128_loudness_range (state, &range);
    ebur128_true_peak (state, 0, &peakLeft);
    ebur128_true_peak (state, 1, &peakRight);
    benchmark::DoNotOptimize (integrated + range + peakLeft + peakRight);
    ebur128_destroy (&state);

    return std::chrono::duration<double> (Clock::now() - start).count();
}

void BM_DynamicsPlusSpectrum_VersusLibebur128 (benchmark::State& state)
{
    const auto& signal = benchsignal::tonePlusNoise();
    std::vector<float> interleaved (2 * (size_t) benchsignal::frames);

    for (size_t i = 0; i < (size_t) benchsignal::frames; ++i)
    {
        interleaved[2 * i] = signal.left[i];
        interleaved[2 * i + 1] = signal.right[i];
    }

    auto dynamics = std::make_unique<DynamicsAnalyser>();
    dynamics->setSampleRate (benchsignal::sampleRate);
    auto spectrum = std::make_unique<SpectrumAnalyser>();
    std::vector<double> averageSpectrum ((size_t) spectrum->numBins);

    double aurelithSeconds = 0.0, libebur128Seconds = 0.0;

    for (auto _ : state)
    {
        aurelithSeconds += measureAurelith (*dynamics, *spectrum, averageSpectrum);
        libebur128Seconds += measureLibebur128 (interleaved);
    }

    const double channelSamples = 2.0 * benchsignal::frames * (double) state.iterations();
    state.counters["aurelithNsPerChannelSample"] = 1.0e9 * aurelithSeconds / channelSamples;
    state.counters["libebur128NsPerChannelSample"] = 1.0e9 * libebur128Seconds / channelSamples;
    state.counters["ratio"] = aurelithSeconds / libebur128Seconds;
}
} // namespace

BENCHMARK (BM_DynamicsPlusSpectrum_VersusLibebur128)->Unit (benchmark::kMillisecond)->MinTime (2.0);
} // namespace loudnessReferenceBench
