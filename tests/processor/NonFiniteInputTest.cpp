#include "ProcessorTestUtils.h"
#include "common/ProcessorTestAccess.h"
#include "common/ReferenceTrackFixture.h"
#include "common/BadSamples.h"
#include "common/BitExact.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace ProcessorTestUtils;

// A damaged source (a glitching plug-in upstream, a broken bounce) delivers an infinity or a NaN
// now and then. Each case plays such audio through the processor beside two clean runs:
//   - the twin, fed the same audio with every bad sample replaced by 0: the EQ's output after a
//     bad sample and the spectrum taken before the EQ must match it bit for bit;
//   - the listener, an untouched processor fed the output as heard (bad samples as 0): the
//     loudness and dynamics taken after the EQ must match its own.
// Then Reset Analysis must give a measurement as clean as that of a processor started afresh.

namespace nonFiniteInputTest
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int badBlock = 40;             // the block that carries the first bad sample
constexpr int numBlocks = 340;           // 3.6 s before Reset Analysis: short-term values too
constexpr int numBlocksAfterReset = 400; // 4.3 s after it: enough gated blocks for a match
constexpr int blocksPerTick = 16;        // the timer drains about this often at 48 kHz
constexpr double referenceLufs = -20.0;
using BadSamples::infinity;
using BadSamples::quietNan;
using BadSamples::Where;

enum class Eq
{
    lowShelf,
    bell,
    highShelf,
    switchedOff, // a band boosted, but the master switch off
    allBandsFlat // every band at 0 dB, as a new instance starts
};

struct Case
{
    const char* name;
    int numChannels;
    float bad;
    Where where;
    bool left, right; // the channels that carry it (a mono layout has only the left one)
    Eq eq;
};

bool eqFilters (Eq eq)
{
    return eq != Eq::switchedOff && eq != Eq::allBandsFlat;
}

void configure (AurelithProcessor& processor, int numChannels, Eq eq)
{
    if (numChannels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        ASSERT_TRUE (processor.setBusesLayout (mono));
    }

    const int band = eq == Eq::lowShelf ? 0 : (eq == Eq::highShelf ? numEqBands - 1 : 3);
    if (eq != Eq::allBandsFlat)
        setParameter (processor, bandParameterId (band, BandParameter::gain), 3.0f);
    if (eq == Eq::switchedOff)
        setParameter (processor, "eqOn", 0.0f);

    processor.prepareToPlay (rate, blockSize);
    processor.timerCallback();
}

juce::AudioBuffer<float> damagedInput (const Case& c, juce::AudioBuffer<float>& badMask)
{
    auto input = TestSignals::noiseBuffer (c.numChannels, numBlocks * blockSize, 0.25f, 5);
    badMask.setSize (c.numChannels, input.getNumSamples());
    badMask.clear();

    const auto [first, count] = BadSamples::spanIn (c.where, badBlock * blockSize, blockSize);

    for (int channel = 0; channel < c.numChannels; ++channel)
    {
        if (! (channel == 0 ? c.left : c.right))
            continue;

        for (int i = first; i < first + count; ++i)
        {
            input.setSample (channel, i, c.bad);
            badMask.setSample (channel, i, 1.0f);
        }
    }
    return input;
}

// Plays audio in host-sized blocks, ticking the timer as the message thread would.
void play (AurelithProcessor& processor, juce::AudioBuffer<float>& audio)
{
    juce::MidiBuffer midi;
    for (int block = 0; block * blockSize < audio.getNumSamples(); ++block)
    {
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), block * blockSize,
                                       blockSize);
        processor.processBlock (view, midi);
        if ((block + 1) % blocksPerTick == 0)
            processor.timerCallback();
    }
    processor.timerCallback();
}

// Loudness and dynamics of the signal after the EQ, bit for bit.
void expectSamePostEqMeasurements (AurelithProcessor& first, AurelithProcessor& second)
{
    const auto& a = ProcessorTestAccess::analysis (first);
    const auto& b = ProcessorTestAccess::analysis (second);
    EXPECT_EQ (a.mixLoudness.blocks, b.mixLoudness.blocks);
    EXPECT_EQ (a.mixDynamics.loudness.blocks, b.mixDynamics.loudness.blocks);
    EXPECT_EQ (a.mixDynamics.shortTermValues, b.mixDynamics.shortTermValues);
    EXPECT_TRUE (BitExact::sameBits (a.mixDynamics.timeline, b.mixDynamics.timeline));
    EXPECT_EQ (a.mixDynamics.samplePeak, b.mixDynamics.samplePeak);
    EXPECT_EQ (a.mixDynamics.truePeak, b.mixDynamics.truePeak);
    EXPECT_EQ (a.mixDynamics.gatedEnergy, b.mixDynamics.gatedEnergy);
}

void expectFiniteMeasurements (AurelithProcessor& processor)
{
    EXPECT_TRUE (std::isfinite (ProcessorTestAccess::analysis (processor).mixLoudness.getIntegratedLoudness()));
    for (const double power : ProcessorTestAccess::analysis (processor).mixSpectrum.powerSum)
        ASSERT_TRUE (std::isfinite (power));

    const auto result = ProcessorTestAccess::analysis (processor).mixDynamics.getResult();
    EXPECT_TRUE (result.valid);
    for (const double value :
         {result.integratedLufs, result.samplePeakDb, result.truePeakDb, result.crestFactor, result.peakToLoudness})
        EXPECT_TRUE (std::isfinite (value));
    for (const float slot : ProcessorTestAccess::analysis (processor).mixDynamics.timeline)
        ASSERT_FALSE (std::isinf (slot)); // NaN marks an empty slot
}

std::unique_ptr<ReferenceTrack> referenceTrack (AurelithProcessor& processor)
{
    const auto ramp = ReferenceTrackFixture::rampChannel (1000, false);
    auto track = ReferenceTrackFixture::makeTrack (processor.streamingThread, ramp, ramp, rate);
    track->integratedLufs = referenceLufs;
    return track;
}
} // namespace

TEST (NonFiniteInput, ABadSampleIsSilenceToTheEqAndTheMeasurementsAndResetStartsClean)
{
    const Case cases[] = {
        {"+inf, first of a block, left, low shelf", 2, infinity, Where::firstOfBlock, true, false, Eq::lowShelf},
        {"-inf, last of a block, right, bell", 2, -infinity, Where::lastOfBlock, false, true, Eq::bell},
        {"NaN, first of a block, both, high shelf", 2, quietNan, Where::firstOfBlock, true, true, Eq::highShelf},
        {"NaN, last of a block, both, low shelf", 2, quietNan, Where::lastOfBlock, true, true, Eq::lowShelf},
        {"NaN run, both, bell", 2, quietNan, Where::runAcrossBlocks, true, true, Eq::bell},
        {"+inf run, left, high shelf", 2, infinity, Where::runAcrossBlocks, true, false, Eq::highShelf},
        {"mono NaN, last of a block, bell", 1, quietNan, Where::lastOfBlock, true, false, Eq::bell},
        {"mono -inf run, low shelf", 1, -infinity, Where::runAcrossBlocks, true, false, Eq::lowShelf},
        {"NaN, first of a block, both, EQ switched off", 2, quietNan, Where::firstOfBlock, true, true, Eq::switchedOff},
        {"+inf, last of a block, left, all bands flat", 2, infinity, Where::lastOfBlock, true, false, Eq::allBandsFlat},
        {"NaN run, right, all bands flat", 2, quietNan, Where::runAcrossBlocks, false, true, Eq::allBandsFlat},
        {"mono +inf, first of a block, EQ switched off", 1, infinity, Where::firstOfBlock, true, false,
         Eq::switchedOff},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        juce::AudioBuffer<float> badMask;
        const auto input = damagedInput (c, badMask);
        const auto zeroedInput = TestSignals::withNonFiniteAsZero (input);

        AurelithProcessor processor, twin, listener;
        configure (processor, c.numChannels, c.eq);
        configure (twin, c.numChannels, c.eq);
        configure (listener, c.numChannels, Eq::allBandsFlat);
        processor.onReferenceResult (referenceTrack (processor), {});

        auto output = input;
        play (processor, output);
        auto twinOutput = zeroedInput;
        play (twin, twinOutput);
        auto heard = TestSignals::withNonFiniteAsZero (output);
        play (listener, heard);

        for (int channel = 0; channel < c.numChannels; ++channel)
        {
            const float* out = output.getReadPointer (channel);
            if (! eqFilters (c.eq))
            {
                // Untouched, the bad samples included.
                EXPECT_EQ (
                    std::memcmp (out, input.getReadPointer (channel), sizeof (float) * (size_t) numBlocks * blockSize),
                    0);
                continue;
            }

            // Silence at each bad sample, the twin's output bit for bit everywhere else.
            int firstWrong = -1;
            for (int i = 0; i < output.getNumSamples() && firstWrong < 0; ++i)
            {
                const bool bad = badMask.getSample (channel, i) != 0.0f;
                const float expected = bad ? 0.0f : twinOutput.getSample (channel, i);
                if (std::memcmp (&out[i], &expected, sizeof (float)) != 0)
                    firstWrong = i;
            }
            EXPECT_EQ (firstWrong, -1) << "channel " << channel;
        }

        // Before the EQ: the spectrum of the input with its bad samples as 0.
        EXPECT_EQ (ProcessorTestAccess::analysis (processor).mixSpectrum.frameCount,
                   ProcessorTestAccess::analysis (twin).mixSpectrum.frameCount);
        EXPECT_EQ (ProcessorTestAccess::analysis (processor).mixSpectrum.powerSum,
                   ProcessorTestAccess::analysis (twin).mixSpectrum.powerSum);
        // After it: what the listener measures of the output as heard.
        expectSamePostEqMeasurements (processor, listener);
        expectFiniteMeasurements (processor);

        // The analysis saved now comes back whole.
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        AurelithProcessor restored;
        auto& restoredAnalysis = ProcessorTestAccess::analysis (restored);
        configure (restored, c.numChannels, c.eq);
        restored.setStateInformation (state.getData(), (int) state.getSize());
        restored.timerCallback();
        EXPECT_EQ (restoredAnalysis.mixSpectrum.powerSum,
                   ProcessorTestAccess::analysis (processor).mixSpectrum.powerSum);
        EXPECT_EQ (restoredAnalysis.mixLoudness.blocks, ProcessorTestAccess::analysis (processor).mixLoudness.blocks);
        EXPECT_EQ (restoredAnalysis.mixDynamics.loudness.blocks,
                   ProcessorTestAccess::analysis (processor).mixDynamics.loudness.blocks);
        EXPECT_TRUE (BitExact::sameBits (restoredAnalysis.mixDynamics.timeline,
                                         ProcessorTestAccess::analysis (processor).mixDynamics.timeline));
        EXPECT_EQ (restoredAnalysis.mixDynamics.shortTermValues.size(),
                   ProcessorTestAccess::analysis (processor).mixDynamics.shortTermValues.size());

        // Reset Analysis in the middle of a 100 ms block: the output that follows is measured as
        // by a processor that only ever heard it, and the loudness match comes back.
        processor.resetAnalysis();
        auto more = TestSignals::noiseBuffer (c.numChannels, numBlocksAfterReset * blockSize, 0.2f, 9);
        play (processor, more);

        AurelithProcessor fresh;
        auto& freshAnalysis = ProcessorTestAccess::analysis (fresh);
        configure (fresh, c.numChannels, Eq::allBandsFlat);
        auto moreHeard = more; // the output after the reset, as heard
        play (fresh, moreHeard);

        EXPECT_EQ (ProcessorTestAccess::analysis (processor).mixLoudness.blocks, freshAnalysis.mixLoudness.blocks);
        EXPECT_EQ (ProcessorTestAccess::analysis (processor).mixLoudness.getIntegratedLoudness(),
                   freshAnalysis.mixLoudness.getIntegratedLoudness());
        EXPECT_TRUE (processor.autoGainMatched);
        EXPECT_FLOAT_EQ (processor.refGainDb.load(),
                         (float) (freshAnalysis.mixLoudness.getIntegratedLoudness() - referenceLufs));
    }
}

TEST (NonFiniteInput, ABandThatRoundsAHugeSampleToInfinityLeavesSilenceThereAndNoStateBehind)
{
    AurelithProcessor processor;
    for (int band = 0; band < numEqBands; ++band)
        setParameter (processor, bandParameterId (band, BandParameter::gain), 12.0f);
    processor.prepareToPlay (rate, blockSize);

    auto audio = TestSignals::noiseBuffer (2, 8 * blockSize, 0.25f, 3);
    for (int channel = 0; channel < 2; ++channel)
        audio.setSample (channel, 3 * blockSize + 7, std::numeric_limits<float>::max());
    processInBlocks (processor, audio, blockSize);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (channel, i))) << "channel " << channel << ", sample " << i;

    for (const auto& band : processor.eqBands)
        for (const auto& filter : band.filters)
            EXPECT_TRUE (std::isfinite (filter.z1) && std::isfinite (filter.z2));
}
} // namespace nonFiniteInputTest
