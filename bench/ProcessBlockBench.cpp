#include "analysis/Biquad.h"
#include "bench/BenchSignal.h"
#include "platform/Platform.h"
#include "processor/AurelithProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// The audio callback at 48 kHz stereo with all seven bands boosting or cutting, against the
// plainest code that does the same filtering work: seven double-precision biquads per channel over
// the same buffer. In 512-frame blocks both report ns per channel-sample. In blocks of 32 and 64
// frames, over a long run in which a reference loads and then plays with the monitor on it, each
// block is timed on its own, alternately with the plain loop on the same block, and the counters
// give the median of the ratios of each block to the plain loop's beside it ("ratioToBare") and
// the worst block against the median ("worstOverMedian", with the plain loop's beside it: what the
// machine alone does to a block).

namespace processBlockBench
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int channels = 2;

juce::AudioBuffer<float> makeNoise (int frames)
{
    juce::Random random (1);
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, (random.nextFloat() - 0.5f) * 0.1f);
    return buffer;
}

// Seven bands per channel, designed once: the filtering work of the callback with nothing around it.
struct BareEq
{
    BareEq()
    {
        for (int band = 0; band < 7; ++band)
        {
            const auto c =
                makeEqCoefficients (band == 0 ? 0 : (band == 6 ? 2 : 1), 100.0 * (band + 1), 3.0, 1.0, sampleRate);
            for (auto& channel : biquads)
                channel[band].setCoefficients (c);
        }
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < channels; ++c)
        {
            float* samples = buffer.getWritePointer (c);
            for (auto& biquad : biquads[c])
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    samples[i] = (float) biquad.processSample (samples[i]);
        }
    }

    Biquad biquads[channels][7];
};

void setSevenActiveBands (AurelithProcessor& processor)
{
    for (int band = 0; band < numEqBands; ++band)
    {
        auto* gain = processor.parameters.getParameter (bandParameterId (band, BandParameter::gain));
        gain->setValueNotifyingHost (gain->convertTo0to1 (band % 2 == 0 ? 3.0f : -3.0f));
    }
}

// Thirty seconds of the benchmark signal as a float WAV in a folder of its own, removed with it.
struct ReferenceFile
{
    ReferenceFile()
    {
        folder.createDirectory();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), sampleRate, 2, 32, {}, 0));
        const auto& signal = benchsignal::tonePlusNoise();
        const float* data[] = {signal.left.data(), signal.right.data()};
        for (int repeat = 0; repeat < 3; ++repeat)
            writer->writeFromFloatArrays (data, 2, benchsignal::frames);
    }

    ~ReferenceFile() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("aurelith-bench-" + juce::Uuid().toString());
    const juce::File file = folder.getChildFile ("reference.wav");
};

double nanosecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start).count();
}

// The value below which the given fraction of values lie.
double quantile (std::vector<double> values, double fraction)
{
    const auto nth = values.begin() + (std::ptrdiff_t) ((double) (values.size() - 1) * fraction);
    std::nth_element (values.begin(), nth, values.end());
    return *nth;
}

double median (const std::vector<double>& values)
{
    return quantile (values, 0.5);
}
} // namespace

static void BM_BareSevenBiquadsPerChannel (benchmark::State& state)
{
    BareEq eq;
    auto buffer = makeNoise (blockSize);
    const auto input = buffer;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        eq.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize * channels);
}
BENCHMARK (BM_BareSevenBiquadsPerChannel);

static void BM_ProcessBlockSevenActiveBands (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    AurelithProcessor processor;
    setSevenActiveBands (processor);
    processor.prepareToPlay (sampleRate, blockSize);

    auto buffer = makeNoise (blockSize);
    const auto input = buffer;
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize * channels);
}
BENCHMARK (BM_ProcessBlockSevenActiveBands);

// One iteration is a session of a fresh processor: prepared with the monitor on the reference, a
// reference load started, then blocks until at least 30 s of audio have passed and the reference
// has played for 10 s since the timer handed it over. The timer runs between blocks after every
// 33 ms of audio, untimed, as the message thread would.
static void BM_ProcessBlockLongRunWithReferenceLoading (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const ReferenceFile reference;
    const int frames = (int) state.range (0);
    const int blocksPerTick = juce::jmax (1, juce::roundToInt (0.033 * sampleRate / frames));
    const auto input = makeNoise (frames);
    auto buffer = input;
    auto bareBuffer = input;
    BareEq bare;
    juce::MidiBuffer midi;
    juce::int64 pageFaults = 0;

    // Room for three sessions of up to two minutes of audio, written once before the first block,
    // so that keeping the figures neither allocates nor maps pages between blocks.
    const auto capacity = (size_t) (3 * 120 * sampleRate / frames);
    std::vector<double> blockNs (capacity, 0.0), bareNs (capacity, 0.0);
    size_t numBlocks = 0;

    for (auto _ : state)
    {
        AurelithProcessor processor;
        setSevenActiveBands (processor);
        processor.parameters.getParameter ("monitor")->setValueNotifyingHost (1.0f);
        processor.prepareToPlay (sampleRate, frames);
        processor.loadReference (reference.file);

        const auto loadDeadline = juce::Time::getMillisecondCounter() + 60000;
        juce::int64 position = 0, referenceFrom = -1;
        double sessionNs = 0.0;

        while (referenceFrom < 0 ? juce::Time::getMillisecondCounter() < loadDeadline
                                 : position < juce::jmax ((juce::int64) (30 * sampleRate),
                                                          referenceFrom + (juce::int64) (10 * sampleRate)))
        {
            if (numBlocks + (size_t) blocksPerTick > capacity)
                break;

            const auto faultsBefore = platform::getMinorPageFaultsOfThisThread();

            for (int block = 0; block < blocksPerTick; ++block, position += frames)
            {
                bareBuffer.makeCopyOf (input, true);
                auto start = std::chrono::steady_clock::now();
                bare.process (bareBuffer);
                bareNs[numBlocks] = nanosecondsSince (start);

                buffer.makeCopyOf (input, true);
                start = std::chrono::steady_clock::now();
                processor.processBlock (buffer, midi);
                blockNs[numBlocks] = nanosecondsSince (start);
                sessionNs += blockNs[numBlocks++];
            }

            pageFaults += platform::getMinorPageFaultsOfThisThread() - faultsBefore;
            processor.timerCallback();
            if (referenceFrom < 0 && processor.getCurrentReference() != nullptr)
                referenceFrom = position;
        }

        state.SetIterationTime (sessionNs * 1.0e-9);

        if (referenceFrom < 0)
        {
            state.SkipWithError ("the reference did not load");
            break;
        }
    }

    if (numBlocks == 0)
        return;

    blockNs.resize (numBlocks);
    bareNs.resize (numBlocks);

    // Each block against the plain loop's block next to it, so that what the machine does to both
    // at that moment cancels out; the median of those ratios.
    std::vector<double> pairRatios (numBlocks);
    for (size_t i = 0; i < numBlocks; ++i)
        pairRatios[i] = blockNs[i] / bareNs[i];

    const double blockMedian = median (blockNs), bareMedian = median (bareNs);
    state.counters["medianNs"] = blockMedian;
    state.counters["bareMedianNs"] = bareMedian;
    state.counters["ratioToBare"] = median (pairRatios);
    state.counters["worstNs"] = *std::max_element (blockNs.begin(), blockNs.end());
    state.counters["worstOverMedian"] = state.counters["worstNs"] / blockMedian;
    state.counters["bareWorstOverMedian"] = *std::max_element (bareNs.begin(), bareNs.end()) / bareMedian;
    // One block in a thousand is slower than this: where the worst block tells more about the
    // machine (a thread switched out) than about the callback, this still tells about the callback.
    state.counters["p999OverMedian"] = quantile (blockNs, 0.999) / blockMedian;
    state.counters["bareP999OverMedian"] = quantile (bareNs, 0.999) / bareMedian;
    state.counters["blocks"] = (double) blockNs.size();
    // Minor page faults this thread took in the blocks (not in the timer's ticks); all three
    // sessions, from their first block. Counted only where the system counts them per thread.
    if (platform::getMinorPageFaultsOfThisThread() >= 0)
        state.counters["pageFaults"] = (double) pageFaults;
}
BENCHMARK (BM_ProcessBlockLongRunWithReferenceLoading)
    ->Arg (32)
    ->Arg (64)
    ->Iterations (3)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);
} // namespace processBlockBench
