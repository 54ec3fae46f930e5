#include "analysis/PolyphaseResampler.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <vector>

// Sample-rate conversion as the reference loader runs it: one resampler per channel, fed in
// chunks of 32768 frames, its output taken away after every chunk. The plain baseline in the
// same run is a bare 96-tap FIR dot product, summed in order, for the same number of outputs:
// what every output costs without the batching.

namespace polyphaseResamplerBench
{
namespace
{
constexpr int chunkFrames = 32768;       // what the loader decodes at a time
constexpr int signalFrames = 10 * 44100; // 10 s of a 44.1 kHz source, reused
constexpr double tenMinutesSeconds = 600.0;
constexpr int tapsPerPhase = PolyphaseResampler::tapsPerPhase;

const std::vector<float>& benchSignal()
{
    static const std::vector<float> signal = []
    {
        std::vector<float> s ((size_t) signalFrames);
        juce::Random random (99);
        const double step = 2.0 * juce::MathConstants<double>::pi * 997.0 / 44100.0;

        for (int i = 0; i < signalFrames; ++i)
            s[(size_t) i] = 0.5f * (float) std::sin (i * step) + 0.1f * (random.nextFloat() - 0.5f);

        return s;
    }();

    return signal;
}

int64_t outputsFor (int64_t inputs, int up, int down)
{
    return (inputs * up + down - 1) / down;
}

// Calls feed (chunk pointer, count) for numFrames frames of the looped signal in loader-sized
// chunks.
template <typename Feed> void forEachChunk (int64_t numFrames, Feed&& feed)
{
    const auto& signal = benchSignal();

    for (int64_t done = 0; done < numFrames;)
    {
        const auto offset = (int) (done % signalFrames);
        const auto chunk = (int) std::min<int64_t> ({(int64_t) chunkFrames, numFrames - done, signalFrames - offset});
        feed (signal.data() + offset, chunk);
        done += chunk;
    }
}

// Feeds numFrames frames of the looped signal through the resampler in loader-sized chunks
// and returns how many outputs came out.
int64_t resampleFrames (PolyphaseResampler& resampler, int64_t numFrames, std::vector<float>& output)
{
    int64_t produced = 0;

    forEachChunk (numFrames,
                  [&] (const float* chunk, int count)
                  {
                      resampler.process (chunk, count, output);
                      produced += (int64_t) output.size();
                      benchmark::DoNotOptimize (output.data());
                      output.clear();
                  });

    return produced;
}

// Writes numOutputs plain 96-tap dot products over the looped signal, stepping through the input
// at the conversion's pace, chunk by chunk like the resampler.
int64_t firFrames (const std::vector<float>& taps, int64_t numOutputs, int up, int down, std::vector<float>& output)
{
    const auto& signal = benchSignal();

    for (int64_t k = 0; k < numOutputs;)
    {
        const int64_t end = std::min (numOutputs, k + chunkFrames);

        for (; k < end; ++k)
        {
            // Newest input, kept at least 95 into the signal so that the window is whole.
            const auto q = (int) (k * down / up % (signalFrames - tapsPerPhase)) + tapsPerPhase - 1;
            const float* x = signal.data() + q;
            const float* h = taps.data() + (size_t) (k * down % up) * tapsPerPhase;
            float sum = 0.0f;

            for (int j = 0; j < tapsPerPhase; ++j)
                sum += x[-j] * h[j];

            output.push_back (sum);
        }

        benchmark::DoNotOptimize (output.data());
        output.clear();
    }

    return numOutputs;
}

void reportOutputs (benchmark::State& state, int64_t outputsPerIteration)
{
    state.SetItemsProcessed ((int64_t) state.iterations() * outputsPerIteration);
    state.counters["ns_per_output"] =
        benchmark::Counter ((double) outputsPerIteration * 1.0e-9,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Baseline_Fir96DotProduct (benchmark::State& state)
{
    const int sourceRate = (int) state.range (0);
    const int targetRate = (int) state.range (1);
    PolyphaseResampler design;
    design.setup (sourceRate, targetRate);
    const int64_t numOutputs = outputsFor (signalFrames, design.getUpFactor(), design.getDownFactor());
    std::vector<float> output;
    output.reserve (chunkFrames);

    for (auto _ : state)
        benchmark::DoNotOptimize (
            firFrames (design.getTaps(), numOutputs, design.getUpFactor(), design.getDownFactor(), output));

    reportOutputs (state, numOutputs);
}

void BM_PolyphaseResampler (benchmark::State& state)
{
    const int sourceRate = (int) state.range (0);
    const int targetRate = (int) state.range (1);
    PolyphaseResampler resampler;
    std::vector<float> output;
    output.reserve (2 * chunkFrames);
    int64_t produced = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        resampler.setup (sourceRate, targetRate);
        state.ResumeTiming();
        produced = resampleFrames (resampler, signalFrames, output);
    }

    reportOutputs (state, produced);
}

// Ten minutes of stereo at 44.1 kHz brought to 48 kHz, setup included, as one load does it: both
// channels side by side through processPair.
void BM_TenMinutesStereo_PolyphaseResamplerPair (benchmark::State& state)
{
    const auto frames = (int64_t) (tenMinutesSeconds * 44100);
    PolyphaseResampler left, right;
    std::vector<float> leftOutput, rightOutput;
    leftOutput.reserve (2 * chunkFrames);
    rightOutput.reserve (2 * chunkFrames);
    int64_t produced = 0;

    for (auto _ : state)
    {
        left.setup (44100, 48000);
        right.setup (44100, 48000);
        produced = 0;

        forEachChunk (frames,
                      [&] (const float* chunk, int count)
                      {
                          PolyphaseResampler::processPair (left, right, chunk, chunk, count, leftOutput, rightOutput);
                          produced += (int64_t) (leftOutput.size() + rightOutput.size());
                          benchmark::DoNotOptimize (leftOutput.data());
                          benchmark::DoNotOptimize (rightOutput.data());
                          leftOutput.clear();
                          rightOutput.clear();
                      });
    }

    reportOutputs (state, produced);
}

// Ten minutes of stereo at 44.1 kHz brought to 48 kHz, setup included, as one load does it.
void BM_TenMinutesStereo_Baseline_Fir96DotProduct (benchmark::State& state)
{
    PolyphaseResampler design;
    design.setup (44100, 48000);
    const auto frames = (int64_t) (tenMinutesSeconds * 44100);
    const int64_t numOutputs = outputsFor (frames, design.getUpFactor(), design.getDownFactor());
    std::vector<float> output;
    output.reserve (chunkFrames);

    for (auto _ : state)
        for (int channel = 0; channel < 2; ++channel)
            benchmark::DoNotOptimize (
                firFrames (design.getTaps(), numOutputs, design.getUpFactor(), design.getDownFactor(), output));

    reportOutputs (state, 2 * numOutputs);
}

void BM_TenMinutesStereo_PolyphaseResampler (benchmark::State& state)
{
    const auto frames = (int64_t) (tenMinutesSeconds * 44100);
    PolyphaseResampler left, right;
    std::vector<float> leftOutput, rightOutput;
    leftOutput.reserve (2 * chunkFrames);
    rightOutput.reserve (2 * chunkFrames);
    int64_t produced = 0;

    for (auto _ : state)
    {
        left.setup (44100, 48000);
        right.setup (44100, 48000);
        produced = resampleFrames (left, frames, leftOutput) + resampleFrames (right, frames, rightOutput);
    }

    reportOutputs (state, produced);
}
} // namespace

BENCHMARK (BM_Baseline_Fir96DotProduct)
    ->Args ({44100, 48000})
    ->Args ({48000, 44100})
    ->Args ({96000, 44100})
    ->Args ({192000, 48000})
    ->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PolyphaseResampler)
    ->Args ({44100, 48000})
    ->Args ({48000, 44100})
    ->Args ({96000, 44100})
    ->Args ({192000, 48000})
    ->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TenMinutesStereo_Baseline_Fir96DotProduct)->Unit (benchmark::kSecond)->Iterations (2);
BENCHMARK (BM_TenMinutesStereo_PolyphaseResampler)->Unit (benchmark::kSecond)->Iterations (3);
BENCHMARK (BM_TenMinutesStereo_PolyphaseResamplerPair)->Unit (benchmark::kSecond)->Iterations (3);
} // namespace polyphaseResamplerBench
