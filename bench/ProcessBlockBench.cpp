#include "analysis/Biquad.h"
#include "processor/AurelithProcessor.h"

#include <benchmark/benchmark.h>

// The audio callback at 48 kHz stereo in 512-frame blocks with all seven bands boosting or
// cutting, against the plainest code that does the same filtering work: seven double-precision
// biquads per channel over the same buffer. Both report ns per channel-sample.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int channels = 2;

juce::AudioBuffer<float> makeNoise()
{
    juce::Random random (1);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, (random.nextFloat() - 0.5f) * 0.1f);
    return buffer;
}

} // namespace

static void BM_BareSevenBiquadsPerChannel (benchmark::State& state)
{
    Biquad biquads[channels][7];
    for (int band = 0; band < 7; ++band)
    {
        const auto c =
            makeEqCoefficients (band == 0 ? 0 : (band == 6 ? 2 : 1), 100.0 * (band + 1), 3.0, 1.0, sampleRate);
        for (auto& channel : biquads)
            channel[band].setCoefficients (c);
    }

    auto buffer = makeNoise();
    const auto input = buffer;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        for (int c = 0; c < channels; ++c)
        {
            float* samples = buffer.getWritePointer (c);
            for (auto& biquad : biquads[c])
                for (int i = 0; i < blockSize; ++i)
                    samples[i] = (float) biquad.processSample (samples[i]);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize * channels);
}
BENCHMARK (BM_BareSevenBiquadsPerChannel);

static void BM_ProcessBlockSevenActiveBands (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    AurelithProcessor processor;
    for (int band = 0; band < numEqBands; ++band)
    {
        auto* gain = processor.parameters.getParameter (bandParameterId (band, "Gain"));
        gain->setValueNotifyingHost (gain->convertTo0to1 (band % 2 == 0 ? 3.0f : -3.0f));
    }
    processor.prepareToPlay (sampleRate, blockSize);

    auto buffer = makeNoise();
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
