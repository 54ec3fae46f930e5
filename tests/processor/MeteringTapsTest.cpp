/*
 * Checks where the processor's metering taps sit in the chain. mixSpectrumFifo must carry the
 * input exactly, and dynamicsFifo the processed output tagged with each block's play-head
 * position. blockEnergyFifo must carry K-weighted 100 ms energies that match an offline
 * computation on the output. A mono layout must duplicate channel 0 into both sides of the stereo
 * taps. A full dynamics FIFO must drop whole blocks while the processor's own sample position
 * keeps advancing.
 */
#include "ProcessorTestUtils.h"
#include "TestPlayHead.h"
#include "analysis/KWeightingFilter.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

using namespace ProcessorTestUtils;

namespace meteringTapsTest
{
namespace
{
constexpr double rate = 48000.0;

juce::AudioBuffer<float> noise (int channels, int frames)
{
    return TestSignals::noiseBuffer (channels, frames, 0.25f, 11);
}

struct Drained
{
    std::vector<float> left, right;
};

// Appends every span readAll hands over, in order, rebuilding the tap's whole stream per channel.
Drained drain (StereoFifo& fifo)
{
    Drained d;
    fifo.readAll (
        [&d] (const float* l, const float* r, int n)
        {
            d.left.insert (d.left.end(), l, l + n);
            d.right.insert (d.right.end(), r, r + n);
        });
    return d;
}

// Calls readBlock until it returns false, recording each block's position for comparison with the
// play-head times.
Drained drain (TimedStereoFifo& fifo, std::vector<juce::int64>& positions)
{
    Drained d;
    while (fifo.readBlock (
        [&] (const float* l, const float* r, int n, juce::int64 position)
        {
            positions.push_back (position);
            d.left.insert (d.left.end(), l, l + n);
            d.right.insert (d.right.end(), r, r + n);
        }))
    {
    }
    return d;
}

// Reference for blockEnergyFifo: one freshly designed KWeightingFilter per channel, with squared
// outputs summed across channels. Every 4800 frames (0.1 s at 48 kHz), one mean is emitted. A
// trailing partial block is dropped: 10240 frames give two energies and leave 640 frames over.
std::vector<double> offlineBlockEnergies (const juce::AudioBuffer<float>& audio, int channels)
{
    std::vector<KWeightingFilter> filters ((size_t) channels);
    for (auto& f : filters)
        f.design (rate);

    const int blockLength = (int) std::lround (0.1 * rate);
    std::vector<double> energies;
    double sum = 0.0;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            const double y = filters[(size_t) c].processSample (audio.getSample (c, i));
            sum += y * y;
        }
        if ((i + 1) % blockLength == 0)
        {
            // Dividing by frames rather than frames × channels makes the channel energies add.
            energies.push_back (sum / blockLength);
            sum = 0.0;
        }
    }
    return energies;
}
} // namespace

TEST (MeteringTaps, SpectrumTapIsBeforeTheEqAndDynamicsAndLoudnessAfterIt)
{
    AurelithProcessor processor;
    TestPlayHead playHead;
    processor.setPlayHead (&playHead);
    setParameter (processor, "b4Gain", 6.0f);
    processor.prepareToPlay (rate, 512);

    const auto input = noise (2, 512 * 20);
    juce::AudioBuffer<float> output = input;
    std::vector<juce::int64> expectedPositions;
    juce::MidiBuffer midi;

    for (int block = 0; block < 20; ++block)
    {
        // Positions start at 1000 and advance by 512 per block. Each view aliases a slice of
        // output, so processing happens in place.
        playHead.timeInSamples = 1000 + block * 512;
        expectedPositions.push_back (*playHead.timeInSamples);
        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, block * 512, 512);
        processor.processBlock (view, midi);
    }
    // Detaches the play head before it goes out of scope.
    processor.setPlayHead (nullptr);

    const auto mix = drain (processor.mixSpectrumFifo);
    ASSERT_EQ (mix.left.size(), (size_t) input.getNumSamples());
    EXPECT_EQ (std::memcmp (mix.left.data(), input.getReadPointer (0), mix.left.size() * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (mix.right.data(), input.getReadPointer (1), mix.right.size() * sizeof (float)), 0);

    std::vector<juce::int64> positions;
    const auto dynamics = drain (processor.dynamicsFifo, positions);
    ASSERT_EQ (dynamics.left.size(), (size_t) output.getNumSamples());
    EXPECT_EQ (std::memcmp (dynamics.left.data(), output.getReadPointer (0), dynamics.left.size() * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (dynamics.right.data(), output.getReadPointer (1), dynamics.right.size() * sizeof (float)),
               0);
    EXPECT_EQ (positions, expectedPositions);

    const auto expectedEnergies = offlineBlockEnergies (output, 2);
    std::vector<double> energies;
    for (double e; processor.blockEnergyFifo.read (e);)
        energies.push_back (e);
    ASSERT_EQ (energies.size(), expectedEnergies.size());
    for (size_t i = 0; i < energies.size(); ++i)
        EXPECT_NEAR (energies[i], expectedEnergies[i], 1e-12 * expectedEnergies[i]);

    // 10240 mod 4800 = 640 frames must be left in the meter's unfinished block, matching the
    // offline leftover.
    EXPECT_EQ (processor.loudnessMeter.samplesInBlock, (512 * 20) % 4800);
}

// The mono layout must give the loudness meter one filter and feed the single channel to both
// sides of the stereo taps.
TEST (MeteringTaps, MonoLayoutMetersOneChannelAndFeedsChannelZeroTwice)
{
    AurelithProcessor processor;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (mono));
    processor.prepareToPlay (rate, 512);
    ASSERT_EQ (processor.loudnessMeter.filters.size(), 1u);

    auto buffer = noise (1, 4800);
    const auto input = buffer;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    const auto mix = drain (processor.mixSpectrumFifo);
    EXPECT_EQ (mix.left, mix.right);
    EXPECT_EQ (std::memcmp (mix.left.data(), input.getReadPointer (0), 4800 * sizeof (float)), 0);

    std::vector<juce::int64> positions;
    const auto dynamics = drain (processor.dynamicsFifo, positions);
    EXPECT_EQ (dynamics.left, dynamics.right);

    double energy = 0.0;
    ASSERT_TRUE (processor.blockEnergyFifo.read (energy));
    // The first 4800-frame block's energy must match the offline value for the one input channel.
    EXPECT_NEAR (energy, offlineBlockEnergies (input, 1)[0], 1e-12);
}

// Eight-thousand-one-hundred-ninety-two-frame blocks, numSlots/8192 + 4 of them, overfill the
// dynamics FIFO. The samples ready must stay an exact multiple of the block size, so no partial
// block is stored. ownSamplePosition must count the dropped blocks too.
TEST (MeteringTaps, AFullDynamicsFifoDropsWholeBlocksButTimeGoesOn)
{
    AurelithProcessor processor;
    processor.prepareToPlay (rate, 8192);

    juce::AudioBuffer<float> buffer (2, 8192);
    buffer.clear();
    juce::MidiBuffer midi;
    const int blocks = TimedStereoFifo::numSlots / 8192 + 4;
    for (int i = 0; i < blocks; ++i)
        processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.ownSamplePosition, (juce::int64) blocks * 8192);
    EXPECT_LT (processor.dynamicsFifo.getNumBlocksReady(), blocks);
    EXPECT_EQ (processor.dynamicsFifo.getNumReady(), processor.dynamicsFifo.getNumBlocksReady() * 8192);
}
} // namespace meteringTapsTest
