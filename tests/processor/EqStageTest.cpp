/*
 * Tests the processor's EQ stage by running noise or sines through processBlock, either directly
 * or via processInBlocks. Each output is compared with the unprocessed input, with an analytic
 * biquad response, or with a second processor fed the same audio. Every test sets band parameters
 * before prepareToPlay. Some then read public members such as eqBands, lastGain, lastLog2Frequency
 * and ownSamplePosition to check ramps and filter states. The cases cover bit-identical
 * pass-through at default settings, +6 dB responses at three sample rates, host-forced channel
 * layouts, empty blocks, gain and frequency ramps, and independence from host block size.
 */
#include "ProcessorTestUtils.h"
#include "analysis/BiquadCoefficients.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <complex>

using namespace ProcessorTestUtils;

namespace eqStageTest
{
namespace
{
// Full-scale noise whose content is fixed by the seed; one test rebuilds an input by calling this
// again with the same seed.
juce::AudioBuffer<float> noise (int channels, int frames, int seed = 1)
{
    return TestSignals::noiseBuffer (channels, frames, 1.0f, seed);
}

// Compares raw bytes, so -0.0 against 0.0 counts as a difference. Both buffers must hold the
// channel and at least a's sample count.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    return std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                        sizeof (float) * (size_t) a.getNumSamples()) == 0;
}

// The plug-in refuses these layouts itself; the callback must still cope when a host forces one.
struct AnyLayoutProcessor : AurelithProcessor
{
    // Accepting every layout lets the tests below set up four channels, one input with two
    // outputs, or two inputs with no outputs.
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
};

// Substitutes z^-1 = e^(-jω), with ω = 2π·probe/rate, into (b0 + b1·z^-1 + b2·z^-2) / (1 + a1·z^-1
// + a2·z^-2), taking a0 as 1, and returns the magnitude in dB. For example, a 12 kHz probe at 48
// kHz gives z1 = e^(-jπ/2) = -j.
double responseDb (int type, double frequencyHz, double gainDb, double q, double sampleRate, double probeHz)
{
    const auto c = makeEqCoefficients (type, frequencyHz, gainDb, q, sampleRate);
    const auto z1 = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * probeHz / sampleRate);
    return 20.0 * std::log10 (std::abs ((c.b0 + c.b1 * z1 + c.b2 * z1 * z1) / (1.0 + c.a1 * z1 + c.a2 * z1 * z1)));
}
} // namespace

// One processor is reused across the four block sizes, so any state left by one size is carried
// into the next and must still leave the audio untouched, down to single-frame blocks.
TEST (EqStage, DefaultParametersLeaveAudioBitIdentical)
{
    AurelithProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    const auto input = noise (2, 48000);
    for (int blockSize : {512, 100, 1, 4096})
    {
        auto output = input;
        processInBlocks (processor, output, blockSize);
        EXPECT_TRUE (identical (input, output, 0)) << blockSize;
        EXPECT_TRUE (identical (input, output, 1)) << blockSize;
    }
}

// Each case boosts a single band by 6 dB and compares the measured sine gain at eight probes with
// the designed response, within 0.01 dB. displayBand picks the filter type through eqBandType,
// while prefix names the parameters. A mismatch between the two numberings would fail here.
TEST (EqStage, PlusSixDbBandsMatchTheirDesignedResponse)
{
    struct Band
    {
        int displayBand;
        const char* prefix;
        float frequencyHz, q;
    };
    const Band bands[] = {
        {0, "b1", 120.0f, 0.71f},  // low shelf
        {3, "b4", 1000.0f, 1.0f},  // bell
        {5, "b7", 6000.0f, 2.0f},  // bell carried by parameter number 7
        {6, "b6", 8000.0f, 0.71f}, // high shelf carried by parameter number 6
    };
    const double probes[] = {40.0, 120.0, 500.0, 1000.0, 3000.0, 6000.0, 8000.0, 15000.0};

    for (int sampleRate : {44100, 48000, 96000})
    {
        for (const auto& band : bands)
        {
            SCOPED_TRACE (juce::String (band.prefix) + " at " + juce::String (sampleRate));
            AurelithProcessor processor;
            setParameter (processor, juce::String (band.prefix) + "Freq", band.frequencyHz);
            setParameter (processor, juce::String (band.prefix) + "Q", band.q);
            setParameter (processor, juce::String (band.prefix) + "Gain", 6.0f);
            processor.prepareToPlay (sampleRate, 512);

            for (double probe : probes)
            {
                // One fifth of a second is skipped, for example 9600 frames at 48 kHz. The sine
                // runs that long plus one second. The same offset is passed to amplitudeAt for
                // both the output and the dry sine.
                const int settle = sampleRate / 5;
                const auto sine = TestSignals::sine (probe, sampleRate, settle + sampleRate, 0.5);
                auto buffer = TestSignals::stereoBuffer (sine);
                processInBlocks (processor, buffer, 512);

                // Only the right channel is measured; its amplitude is divided by the dry sine's
                // amplitude at the same probe.
                const double measuredDb =
                    TestSignals::gainToDb (amplitudeAt (buffer.getReadPointer (1), settle, probe, sampleRate) /
                                           amplitudeAt (sine.data(), settle, probe, sampleRate));
                const double expectedDb =
                    responseDb (eqBandType (band.displayBand), band.frequencyHz, 6.0, band.q, sampleRate, probe);
                EXPECT_NEAR (measuredDb, expectedDb, 0.01) << probe << " Hz";
            }
        }
    }
}

TEST (EqStage, ChannelLayouts)
{
    // Mono filters its one channel; with more than two channels only the first two are filtered.
    for (int channels : {1, 2, 4})
    {
        SCOPED_TRACE (channels);
        AnyLayoutProcessor processor;
        // setPlayConfigDetails forces the channel count without a layout negotiation; the assert
        // confirms the processor took it.
        processor.setPlayConfigDetails (channels, channels, 48000.0, 512);
        ASSERT_EQ (processor.getTotalNumInputChannels(), channels);
        setParameter (processor, "b4Gain", 6.0f);
        processor.prepareToPlay (48000.0, 512);

        const auto input = noise (channels, 4800);
        auto output = input;
        processInBlocks (processor, output, 512);

        for (int c = 0; c < channels; ++c)
            EXPECT_EQ (identical (input, output, c), c >= 2) << "channel " << c;
    }
}

// With one input and two outputs, the input channel must pass through and the extra output must be
// zeroed. With no outputs, even a boosted band must leave the buffer as it was.
TEST (EqStage, SurplusOutputsAreCleared)
{
    AnyLayoutProcessor processor;
    processor.setPlayConfigDetails (1, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    auto buffer = noise (2, 256);
    const auto input = buffer;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (identical (input, buffer, 0));
    // A magnitude of exactly zero means every sample of the extra channel was cleared.
    EXPECT_EQ (buffer.getMagnitude (1, 0, 256), 0.0f);

    AnyLayoutProcessor noOutputs;
    noOutputs.setPlayConfigDetails (2, 0, 48000.0, 512);
    setParameter (noOutputs, "b4Gain", 6.0f);
    noOutputs.prepareToPlay (48000.0, 512);
    auto untouched = noise (2, 256);
    const auto before = untouched;
    noOutputs.processBlock (untouched, midi);
    EXPECT_TRUE (identical (before, untouched, 0));
}

// A block of no frames returns at once: a twin that never sees it plays the next block bit for bit
// the same, with a boosted band (whose filter states and gain ramp an early return must not touch).
TEST (EqStage, AnEmptyBlockChangesNothing)
{
    // Both processors get identical settings and audio; only withEmptyBlock also receives the
    // zero-frame block.
    AurelithProcessor withEmptyBlock, twin;
    for (auto* processor : {&withEmptyBlock, &twin})
    {
        setParameter (*processor, "b4Gain", 6.0f);
        processor->prepareToPlay (48000.0, 512);
    }

    juce::MidiBuffer midi;
    auto first = noise (2, 256, 3);
    auto firstOfTwin = first;
    withEmptyBlock.processBlock (first, midi);
    twin.processBlock (firstOfTwin, midi);

    juce::AudioBuffer<float> empty (2, 0);
    withEmptyBlock.processBlock (empty, midi);
    EXPECT_EQ (empty.getNumSamples(), 0);

    auto second = noise (2, 256, 4);
    auto secondOfTwin = second;
    withEmptyBlock.processBlock (second, midi);
    twin.processBlock (secondOfTwin, midi);

    // Without this check, a band that did nothing would make the twin comparison pass trivially.
    EXPECT_FALSE (identical (second, noise (2, 256, 4), 0)) << "the boosted band must change the audio";
    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE (identical (second, secondOfTwin, c)) << "channel " << c;
    // The empty block must not advance the processor's own sample clock either.
    EXPECT_EQ (withEmptyBlock.ownSamplePosition, twin.ownSamplePosition);
}

// After eqOn is switched off, the band's gain must fall linearly from 6 dB to 0 over
// floor(0.03·rate) frames. It is checked after every 32-frame block.
TEST (EqStage, SwitchingTheEqOffRampsTheGainInSubBlockSteps)
{
    for (double sampleRate : {44100.0, 48000.0})
    {
        SCOPED_TRACE (sampleRate);
        AurelithProcessor processor;
        setParameter (processor, "b4Gain", 6.0f);
        processor.prepareToPlay (sampleRate, 512);
        auto& band = processor.eqBands[3];

        auto buffer = noise (2, 32);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        ASSERT_FLOAT_EQ (band.gain.getCurrentValue(), 6.0f);

        setParameter (processor, "eqOn", 0.0f);
        // This gives 1323 frames at 44.1 kHz and 1440 at 48 kHz.
        const int rampSamples = (int) std::floor (0.03 * sampleRate);

        // The loop runs 64 frames past the end of the ramp to check that the gain stays at 0.
        for (int processed = 32; processed <= rampSamples + 64; processed += 32)
        {
            processor.processBlock (buffer, midi);
            // processed counts frames since the switch. At 48 kHz, 720 frames gives 6·(1 −
            // 720/1440) = 3 dB; past the ramp, jmax clamps the value at 0.
            const double expected = juce::jmax (0.0, 6.0 * (1.0 - (double) processed / rampSamples));
            EXPECT_NEAR (band.lastGain, expected, 1e-4) << processed;
        }

        EXPECT_FALSE (band.active);
        EXPECT_EQ (band.gain.getCurrentValue(), 0.0f);
    }
}

// Each run sets the same gains and seed and differs only in host block size. Channel 0 must come
// out bit for bit the same for 32, 96, 480 and 9600-frame blocks.
TEST (EqStage, BlockSizeDoesNotChangeTheResultAtSubBlockBoundaries)
{
    auto run = [] (int blockSize)
    {
        AurelithProcessor processor;
        setParameter (processor, "b2Gain", -4.0f);
        setParameter (processor, "b6Gain", 3.0f);
        processor.prepareToPlay (48000.0, 512);
        auto buffer = noise (2, 9600, 7);
        juce::MidiBuffer midi;
        processInBlocks (processor, buffer, blockSize);
        return buffer;
    };

    const auto reference = run (96);
    for (int blockSize : {32, 480, 9600})
    {
        const auto other = run (blockSize);
        EXPECT_TRUE (identical (reference, other, 0)) << blockSize;
    }
}

// A band re-enabled after bypass must start from zero filter states. Otherwise its stale states
// would ring out into the silent block below.
TEST (EqStage, ABandBackFromBypassStartsFromSilentStates)
{
    AurelithProcessor processor;
    setParameter (processor, "b4Gain", 6.0f);
    processor.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;

    auto loud = noise (2, 4800);
    processor.processBlock (loud, midi);

    setParameter (processor, "eqOn", 0.0f);
    auto moreNoise = noise (2, 4800, 3);
    processor.processBlock (moreNoise, midi);
    ASSERT_FALSE (processor.eqBands[3].active);
    // Non-zero states here make the silence check below meaningful.
    ASSERT_NE (processor.eqBands[3].filters[0].z1, 0.0); // bypass leaves the states as they were

    setParameter (processor, "eqOn", 1.0f);
    juce::AudioBuffer<float> silence (2, 4800);
    silence.clear();
    processor.processBlock (silence, midi);
    EXPECT_EQ (silence.getMagnitude (0, 0, 4800), 0.0f);
    EXPECT_TRUE (processor.eqBands[3].active);
}

// A move from 1 kHz to 4 kHz is two octaves. lastLog2Frequency must rise by 2 over 1440 frames:
// after 720 frames it is log2(1000) + 1, i.e. 2 kHz.
TEST (EqStage, FrequencyGlidesLinearlyInLog2)
{
    AurelithProcessor processor;
    setParameter (processor, "b4Gain", 6.0f);
    setParameter (processor, "b4Freq", 1000.0f);
    processor.prepareToPlay (48000.0, 512);
    auto buffer = noise (2, 32);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    setParameter (processor, "b4Freq", 4000.0f);
    const int ramp = (int) std::floor (0.03 * 48000.0);
    for (int processed = 32; processed <= ramp; processed += 32)
    {
        processor.processBlock (buffer, midi);
        EXPECT_NEAR (processor.eqBands[3].lastLog2Frequency, std::log2 (1000.0) + 2.0 * processed / ramp, 1e-4);
    }
}
} // namespace eqStageTest
