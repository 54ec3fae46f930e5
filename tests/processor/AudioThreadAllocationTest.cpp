/*
 * Plays 4000 noise blocks through processBlock while a reference plays and band parameters,
 * switches, reference gain, transport and block length keep changing. It expects the heap
 * allocations counted on this thread inside processBlock to total zero; setup, parameter changes
 * and buffer filling happen outside the counted scopes.
 */
#include "AllocationCounter.h"
#include "ProcessorTestUtils.h"
#include "TestPlayHead.h"
#include "common/ReferenceTrackFixture.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

using namespace ProcessorTestUtils;

TEST (AudioThread, ProcessBlockNeverAllocatesWhileParametersMove)
{
    AurelithProcessor processor;
    TestPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, 512);

    // A reference plays throughout, read the way the plug-in reads it: never waiting.
    const auto ramp = ReferenceTrackFixture::rampChannel (48000 * 3, false);
    processor.onReferenceResult (
        ReferenceTrackFixture::makeTrack (processor.streamingThread, ramp, ramp, 48000.0, "song.wav", 0), {});
    // The timer tick runs before counting starts, so whatever it does with the new reference
    // result is not counted.
    processor.timerCallback();

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (5);
    std::size_t allocations = 0;

    for (int block = 0; block < 4000; ++block)
    {
        // Parameters move between blocks, as a host's automation would.
        if (block % 7 == 0)
        {
            const auto band = juce::String (1 + random.nextInt (7));
            setParameter (processor, "b" + band + "Gain", random.nextFloat() * 36.0f - 18.0f);
            setParameter (processor, "b" + band + "Freq", 20.0f + random.nextFloat() * 19000.0f);
            setParameter (processor, "b" + band + "Q", 0.1f + random.nextFloat() * 9.0f);
            setParameter (processor, "eqOn", block % 300 < 150 ? 1.0f : 0.0f);
            setParameter (processor, "monitor", block % 500 < 250 ? 0.0f : 1.0f);
            processor.refGainDb = random.nextFloat() * 20.0f - 10.0f;
        }

        // The host jumps around its timeline, stops now and then, and sometimes gives no time.
        playHead.playing = block % 400 < 350;
        playHead.givesPosition = block % 250 < 200;
        // Block 0 sits at -10000 samples, so blocks 0 to 19 have a negative timeline position.
        playHead.timeInSamples = (juce::int64) block * 512 - 10000;

        TestSignals::fillNoise (buffer, 0.5f, random);

        // Every 13th block is 1 to 511 frames long; the view reuses the buffer's channel data
        // rather than copying it.
        const int frames = block % 13 == 0 ? 1 + random.nextInt (511) : 512;
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 0, frames);

        // The scope opens after the noise is written and the view is made, so only processBlock is
        // counted.
        AllocationCounter::Scope scope;
        processor.processBlock (view, midi);
        allocations += scope.count();
    }

    processor.setPlayHead (nullptr);
    EXPECT_EQ (allocations, 0u);
    // Reference spectrum data waiting in the FIFO shows the counted blocks really went through the
    // reference path.
    EXPECT_GT (processor.refSpectrumFifo.getNumReady(), 0);
}
