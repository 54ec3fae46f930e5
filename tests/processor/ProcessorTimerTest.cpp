/*
 * Calls AurelithProcessor's timerCallback directly, as its timer would, to check what each tick
 * does. A tick starts or resets the analysis when the host's rate arrives or moves by more than
 * half a hertz, and reloads a reference decoded at another rate. It drains queued block energies
 * into the mix loudness and sets the reference gain from the loudness difference, clamped to ±30
 * dB, and it applies the trim when matching is off. Further tests cover clearing a reference,
 * continuous positions for FIFO blocks that wrap, and handing a new reference over while another
 * thread holds the analysis lock.
 */
#include "ProcessorTestUtils.h"
#include "common/LoaderFixtures.h"
#include "common/ProcessorTestAccess.h"
#include "common/ReferenceTrackFixture.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace ProcessorTestUtils;

namespace processorTimerTest
{
namespace
{
// At this rate a 100 ms loudness block is 4800 frames, as the blockLength checks show.
constexpr double rate = 48000.0;

// The mean square of a 100 ms block that reads lufs once integrated.
double energyForLufs (double lufs)
{
    // Inverts L = −0.691 + 10 · log10(mean square); for −14 LUFS it gives 10^(−1.3309), about
    // 0.0467.
    return std::pow (10.0, (lufs + 0.691) / 10.0);
}

std::unique_ptr<ReferenceTrack> trackAt (AurelithProcessor& processor, double sampleRate, double integratedLufs,
                                         const juce::String& sourcePath = "/nowhere/song.wav")
{
    // The track's audio is only a short ramp; these tests rely on its rate, its integratedLufs and
    // its sourcePath.
    const auto ramp = ReferenceTrackFixture::rampChannel (1000, false);
    auto track = ReferenceTrackFixture::makeTrack (processor.streamingThread, ramp, ramp, sampleRate, sourcePath);
    track->integratedLufs = integratedLufs;
    return track;
}

// Queues energies as the audio thread's meter would; the next tick drains them. n energies make
// n - 3 gating blocks.
void queueLoudness (AurelithProcessor& processor, double lufs, int numEnergies)
{
    // A failed write ends only this helper, so a full FIFO shows up as a test failure rather than
    // as fewer energies. For example, 40 energies make 37 gating blocks.
    for (int i = 0; i < numEnergies; ++i)
        ASSERT_TRUE (processor.blockEnergyFifo.write (energyForLufs (lufs)));
}

// Prepared at 48 kHz with a -9 LUFS reference against 37 gated blocks of a -14 LUFS mix.
void matchFiveDecibelsDown (AurelithProcessor& processor)
{
    // The first tick takes the reference over; the second drains 40 energies into 37 gated blocks,
    // enough to match: −14 − (−9) = −5 dB.
    processor.prepareToPlay (rate, 512);
    processor.onReferenceResult (trackAt (processor, rate, -9.0), {});
    processor.timerCallback();
    queueLoudness (processor, -14.0, 40);
    processor.timerCallback();
    ASSERT_NEAR (processor.refGainDb.load(), -5.0f, 1e-4);
}

void giveTheAnalysersSomething (AurelithProcessor& processor)
{
    // Puts data into every analyser so that a later reset can be seen. Four energies make one
    // gating block.
    auto& analysis = ProcessorTestAccess::analysis (processor);
    const auto noise = TestSignals::whiteNoise (20000, 0.3, 7);
    analysis.mixSpectrum.process (noise.data(), noise.data(), (int) noise.size());
    analysis.refSpectrum.process (noise.data(), noise.data(), (int) noise.size());
    analysis.mixLoudness.addBlockEnergy (0.01);
    analysis.mixLoudness.addBlockEnergy (0.01);
    analysis.mixLoudness.addBlockEnergy (0.01);
    analysis.mixLoudness.addBlockEnergy (0.01);
    analysis.mixDynamics.process (noise.data(), noise.data(), (int) noise.size());
}

bool analysisIsEmpty (const AurelithProcessor& processor)
{
    const auto& analysis = ProcessorTestAccess::analysis (processor);
    // True only when every accumulated result is cleared; rates and block lengths are checked
    // separately.
    return analysis.mixSpectrum.frameCount == 0 && analysis.refSpectrum.frameCount == 0 &&
           ! analysis.refSpectrum.hasSmoothedPower && analysis.mixLoudness.blocks.empty() &&
           ! analysis.mixDynamics.hasData && analysis.mixDynamics.shortTermValues.empty();
}
} // namespace

TEST (ProcessorTimer, TheFirstTickWithARateStartsTheAnalysisAtThatRate)
{
    struct Case
    {
        double sampleRate;
        int blockLength;
    };
    // The block length is 100 ms at each rate: 4800 frames at 48 kHz and 4410 at 44.1 kHz.
    const Case cases[] = {{48000.0, 4800}, {44100.0, 4410}};

    for (const auto& c : cases)
    {
        AurelithProcessor processor;
        auto& analysis = ProcessorTestAccess::analysis (processor);
        giveTheAnalysersSomething (processor);

        // Before the host gives a rate nothing is reset.
        processor.timerCallback();
        EXPECT_EQ (analysis.sampleRate, 0.0);
        EXPECT_FALSE (analysisIsEmpty (processor));

        // The tick after prepareToPlay adopts the rate and clears everything gathered before it.
        processor.prepareToPlay (c.sampleRate, 512);
        processor.timerCallback();
        EXPECT_EQ (analysis.sampleRate, c.sampleRate);
        EXPECT_EQ (analysis.mixDynamics.sampleRate, c.sampleRate);
        EXPECT_EQ (analysis.mixDynamics.blockLength, c.blockLength);
        EXPECT_TRUE (analysisIsEmpty (processor)) << c.sampleRate;
    }
}

TEST (ProcessorTimer, OnlyARateChangeOfMoreThanHalfAHertzResetsTheAnalysis)
{
    struct Case
    {
        double change;
        bool resets;
    };
    // A change of exactly 0.5 Hz is kept and 0.6 Hz resets, in either direction, so the rule is a
    // difference strictly greater than 0.5 Hz.
    const Case cases[] = {{0.4, false}, {-0.4, false}, {0.5, false}, {0.6, true}, {-0.6, true}};

    for (const auto& c : cases)
    {
        AurelithProcessor processor;
        processor.prepareToPlay (rate, 512);
        processor.timerCallback();
        giveTheAnalysersSomething (processor);

        processor.prepareToPlay (rate + c.change, 512);
        processor.timerCallback();
        EXPECT_EQ (analysisIsEmpty (processor), c.resets) << c.change;
        // Without a reset, the analysis keeps its old rate of 48 kHz.
        EXPECT_EQ (ProcessorTestAccess::analysis (processor).sampleRate, c.resets ? rate + c.change : rate) << c.change;
    }
}

TEST (ProcessorTimer, AReferenceDecodedAtAnotherRateIsLoadedAgainAtTheHostRate)
{
    AurelithProcessor processor;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("aurelith-timer-test");
    const auto tone = TestSignals::sine (1000.0, 44100.0, 44100, 0.25);
    // A real one-second file at 44.1 kHz, so that the reload has something to decode.
    const auto source = ReferenceTrackFixture::writeStereoWav (folder, tone, tone, 44100.0);

    // Loaded before the host gave its rate: decoded at the file's rate.
    processor.onReferenceResult (trackAt (processor, 44100.0, -15.0, source.getFullPathName()), {});
    // This tick takes the pending track over.
    processor.timerCallback();
    EXPECT_EQ (processor.getStatus().code, "loaded");

    processor.prepareToPlay (rate, 512);
    // The current track's 44.1 kHz now differs from the host's 48 kHz, so this tick starts a
    // reload from sourcePath and shows the file name while it runs.
    processor.timerCallback();
    EXPECT_EQ (processor.getStatus().code, "loading");
    EXPECT_EQ (processor.getStatus().detail, source.getFileName());

    ASSERT_TRUE (LoaderFixtures::waitForLoad (processor)); // ends with the tick that takes the track over
    ASSERT_EQ (processor.getStatus().code, "loaded");
    ASSERT_NE (processor.getCurrentReference(), nullptr);
    EXPECT_EQ (processor.getCurrentReference()->sampleRate, rate);
    EXPECT_EQ (processor.getCurrentReference()->sourcePath, source.getFullPathName());

    // At the host's rate now: no further load.
    processor.timerCallback();
    EXPECT_EQ (processor.getStatus().code, "loaded");
    EXPECT_FALSE (processor.loadingReference.load());
    folder.deleteRecursively();
}

TEST (ProcessorTimer, NoReloadStartsWhileALoadRunsAndAFailedReloadIsTriedAgain)
{
    AurelithProcessor processor;
    const juce::String missing = "/nowhere/aurelith/gone.wav";
    processor.onReferenceResult (trackAt (processor, 44100.0, -15.0, missing), {});
    processor.prepareToPlay (rate, 512);

    // Setting the flag by hand stands for a load already in progress; ticks must not start another
    // one, and the status stays "loaded".
    processor.loadingReference = true;
    processor.timerCallback();
    processor.timerCallback();
    EXPECT_EQ (processor.getStatus().code, "loaded");

    processor.loadingReference = false;
    // With the flag clear, the reload of the missing path fails and the status names that path.
    processor.timerCallback();
    EXPECT_EQ (processor.getStatus().code, "notFound");
    EXPECT_EQ (processor.getStatus().detail, missing);

    // The old track stays current and every tick tries again.
    processor.setStatus ("loaded", "gone.wav");
    processor.timerCallback();
    EXPECT_EQ (processor.getStatus().code, "notFound");
    ASSERT_NE (processor.getCurrentReference(), nullptr);
    EXPECT_EQ (processor.getCurrentReference()->sampleRate, 44100.0);
}

TEST (ProcessorTimer, AutomaticGainMatchesTheLoudnessDifferenceWithinThirtyDecibels)
{
    struct Case
    {
        const char* name;
        bool withReference;
        double mixLufs, refLufs;
        int numEnergies; // numEnergies - 3 gated blocks
        bool matched;
        float gainDb;
    };
    // 33 energies give exactly 30 gated blocks, which is enough to match, while 32 give 29, which
    // is not. The clamp turns −60 − (−10) = −50 dB into −30 dB and −5 − (−40) = +35 dB into +30
    // dB.
    const Case cases[] = {
        {"mix 5 dB quieter", true, -14.0, -9.0, 33, true, -5.0f},
        {"clamped below", true, -60.0, -10.0, 33, true, -30.0f},
        {"clamped above", true, -5.0, -40.0, 33, true, 30.0f},
        {"29 gated blocks", true, -14.0, -9.0, 32, false, 0.0f},
        {"no reference", false, -14.0, -9.0, 40, false, 0.0f},
        {"reference not measured", true, -14.0, -std::numeric_limits<double>::infinity(), 40, false, 0.0f},
        {"mix below the gate", true, -75.0, -9.0, 40, false, 0.0f},
    };

    for (const auto& c : cases)
    {
        AurelithProcessor processor;
        processor.prepareToPlay (rate, 512);
        if (c.withReference)
            processor.onReferenceResult (trackAt (processor, rate, c.refLufs), {});
        // This tick takes the reference over before any energies are queued.
        processor.timerCallback();

        queueLoudness (processor, c.mixLufs, c.numEnergies);
        processor.timerCallback();

        // Every unmatched case must leave both gains at 0 dB.
        EXPECT_EQ (processor.autoGainMatched, c.matched) << c.name;
        EXPECT_NEAR (processor.autoGainDb, c.gainDb, 1e-4) << c.name;
        EXPECT_NEAR (processor.refGainDb.load(), c.gainDb, 1e-4) << c.name;
    }
}

TEST (ProcessorTimer, TheTrimRulesWhileMatchingIsOffAndTheLastMatchReturnsWithIt)
{
    AurelithProcessor processor;
    matchFiveDecibelsDown (processor);

    // setParameter works in plain units, so "trim" is set to −6 dB directly.
    setParameter (processor, "autoGain", 0.0f);
    setParameter (processor, "trim", -6.0f);
    for (int tick = 0; tick < 3; ++tick)
    {
        processor.timerCallback();
        // Each tick applies the trim, while autoGainDb keeps the −5 dB it found before.
        EXPECT_EQ (processor.refGainDb.load(), -6.0f);
        EXPECT_FALSE (processor.autoGainMatched);
        EXPECT_NEAR (processor.autoGainDb, -5.0f, 1e-4);
    }

    // Back on: the last match plays at once, and matches again from the measurements.
    setParameter (processor, "autoGain", 1.0f);
    // One tick is enough to bring back −5 dB without new energies.
    processor.timerCallback();
    EXPECT_NEAR (processor.refGainDb.load(), -5.0f, 1e-4);
    EXPECT_TRUE (processor.autoGainMatched);
}

TEST (ProcessorTimer, ResetAnalysisKeepsTheLastMatchUntilThirtyNewBlocksExist)
{
    AurelithProcessor processor;
    auto& analysis = ProcessorTestAccess::analysis (processor);
    matchFiveDecibelsDown (processor);
    giveTheAnalysersSomething (processor);

    processor.resetAnalysis();
    EXPECT_TRUE (analysisIsEmpty (processor));
    // The reset keeps the rate and the block length, and empties the loudness so that integrated
    // loudness reads −inf.
    EXPECT_EQ (analysis.sampleRate, rate);
    EXPECT_EQ (analysis.mixDynamics.blockLength, 4800);
    EXPECT_TRUE (std::isinf (analysis.mixLoudness.getIntegratedLoudness()));

    // A louder mix, but not yet 30 gated blocks of it: the old match stands.
    queueLoudness (processor, -12.0, 32);
    // 32 energies give only 29 gated blocks, so no new match yet.
    processor.timerCallback();
    EXPECT_FALSE (processor.autoGainMatched);
    EXPECT_NEAR (processor.refGainDb.load(), -5.0f, 1e-4);

    queueLoudness (processor, -12.0, 1);
    // One more energy gives 30 blocks, and the new match is −12 − (−9) = −3 dB.
    processor.timerCallback();
    EXPECT_TRUE (processor.autoGainMatched);
    EXPECT_NEAR (processor.refGainDb.load(), -3.0f, 1e-4);
}

TEST (ProcessorTimer, AClearDropsTheReferenceAndItsMeasurementsWithOrWithoutOne)
{
    for (const bool withReference : {true, false})
    {
        AurelithProcessor processor;
        auto& analysis = ProcessorTestAccess::analysis (processor);
        processor.prepareToPlay (rate, 512);
        processor.timerCallback();
        juce::File file;
        if (withReference)
        {
            processor.onReferenceResult (trackAt (processor, rate, -9.0), {});
            processor.timerCallback();
            file = processor.getCurrentReference()->tempFile;
            queueLoudness (processor, -14.0, 40);
            processor.timerCallback();
            ASSERT_NEAR (processor.autoGainDb, -5.0f, 1e-4);
        }
        giveTheAnalysersSomething (processor);
        // Cleared beforehand, so that the tick's setting it can be seen.
        processor.resetRefPosition = false;

        processor.clearReference();
        // The clear takes effect on this tick: the reference, its spectrum and both gains go,
        // while the mix analysis stays.
        processor.timerCallback();

        EXPECT_EQ (processor.getCurrentReference(), nullptr);
        EXPECT_TRUE (processor.resetRefPosition.load());
        EXPECT_EQ (analysis.refSpectrum.frameCount, 0);
        EXPECT_FALSE (analysis.refSpectrum.hasSmoothedPower);
        EXPECT_EQ (processor.autoGainDb, 0.0f);
        EXPECT_EQ (processor.refGainDb.load(), 0.0f);
        EXPECT_GT (analysis.mixSpectrum.frameCount, 0) << "the mix analysis stays";
        if (withReference)
        {
            // The track's temporary file is deleted together with the reference.
            EXPECT_FALSE (file.existsAsFile());
        }
    }
}

TEST (ProcessorTimer, BlocksThatWrapAroundTheFifoEndAreFedWithContinuousPositions)
{
    AurelithProcessor processor;
    auto& analysis = ProcessorTestAccess::analysis (processor);
    processor.prepareToPlay (rate, 512);
    processor.timerCallback();

    // A fresh ring starts at its first slot: the first block fills it up to 20000 frames before
    // its end, so the second wraps after 20000 frames (0.42 s, so a repeated start position
    // for its second piece would count as a jump).
    const int firstLength = TimedStereoFifo::numSlots - 20000;
    // Once the first block has been drained, this write takes the last 20000 slots and then
    // continues at slot 0.
    const int secondLength = 48000;
    const std::vector<float> silence ((size_t) firstLength, 0.0f);
    const juce::int64 start = 1000000;

    ASSERT_TRUE (processor.dynamicsFifo.write (silence.data(), silence.data(), firstLength, start));
    // Draining here frees the ring's first slots for the second block's wrapped part.
    processor.timerCallback();
    ASSERT_TRUE (processor.dynamicsFifo.write (silence.data(), silence.data(), secondLength, start + firstLength));

    processor.timerCallback();

    const juce::int64 end = start + firstLength + secondLength;
    // The end position in seconds shows that both pieces of the second block followed on from the
    // first.
    EXPECT_NEAR (analysis.mixDynamics.position, (double) end / rate, 1e-6);
    // One unbroken run from the first block on: the block in progress holds what is left over
    // after the whole 100 ms blocks of both.
    EXPECT_EQ (analysis.mixDynamics.samplesInBlock, (firstLength + secondLength) % 4800);
    // Loudness blocks are counted from all the whole 100 ms blocks across both writes, minus 3, as
    // gating needs four.
    EXPECT_EQ (analysis.mixDynamics.loudness.blocks.size(), (size_t) ((firstLength + secondLength) / 4800 - 3));
}

TEST (ProcessorTimer, ATickWhileAHostThreadHoldsTheAnalysisLockStillHandsOverAndSetsTheGain)
{
    AurelithProcessor processor;
    auto& analysis = ProcessorTestAccess::analysis (processor);
    matchFiveDecibelsDown (processor);
    giveTheAnalysersSomething (processor);
    const auto loudnessBlocks = analysis.mixLoudness.blocks.size();

    const auto noise = TestSignals::whiteNoise (4096, 0.3, 3);
    // All 4096 frames must fit, so that after the locked tick the count still shows nothing was
    // drained.
    ASSERT_EQ (processor.mixSpectrumFifo.write (noise.data(), noise.data(), (int) noise.size()), (int) noise.size());
    queueLoudness (processor, -14.0, 5);
    processor.onReferenceResult (trackAt (processor, rate, -20.0), {});
    // Kept so that the current reference can later be compared by address with what was handed
    // over.
    auto* handedOver = ProcessorTestAccess::reference (processor).pending.get();

    // A host thread saving the state: it holds the lock until the ticks below are done. Were a
    // tick to wait for the lock, the holder would give up after its bound and the test fail.
    juce::WaitableEvent locked, released;
    bool releasedInTime = false;
    std::thread host (
        [&]
        {
            const juce::ScopedLock lock (analysis.lock);
            locked.signal();
            // Holds the lock until the test releases it, or for at most 120 s.
            releasedInTime = released.wait (120000);
        });
    ASSERT_TRUE (locked.wait (120000));

    // This tick finds the lock held: it still takes the new reference over and clears the gains,
    // but leaves the FIFOs and analysers untouched.
    processor.timerCallback();

    EXPECT_EQ (processor.getCurrentReference(), handedOver) << "the hand-over needs no analysis lock";
    EXPECT_TRUE (processor.resetRefPosition.load());
    EXPECT_FALSE (processor.autoGainMatched);
    EXPECT_EQ (processor.autoGainDb, 0.0f);
    EXPECT_EQ (processor.refGainDb.load(), 0.0f) << "no match yet with the new reference";
    EXPECT_EQ (processor.mixSpectrumFifo.getNumReady(), (int) noise.size()) << "the FIFOs keep their data";
    EXPECT_EQ (processor.blockEnergyFifo.getNumReady(), 5);
    EXPECT_EQ (analysis.mixLoudness.blocks.size(), loudnessBlocks);
    EXPECT_GT (analysis.refSpectrum.frameCount, 0) << "the analysers are left alone";

    setParameter (processor, "autoGain", 0.0f);
    setParameter (processor, "trim", -6.0f);
    // The trim is still applied while the lock is held.
    processor.timerCallback();
    EXPECT_EQ (processor.refGainDb.load(), -6.0f);

    released.signal();
    host.join();
    // If the wait ran out, the locked ticks took too long and the result is a failure.
    EXPECT_TRUE (releasedInTime);

    // The next tick that gets the lock catches up: the new reference's spectrum starts afresh and
    // the waiting data is drained.
    processor.timerCallback();
    EXPECT_EQ (analysis.refSpectrum.frameCount, 0);
    EXPECT_FALSE (analysis.refSpectrum.hasSmoothedPower);
    EXPECT_EQ (processor.mixSpectrumFifo.getNumReady(), 0);
    EXPECT_EQ (processor.blockEnergyFifo.getNumReady(), 0);
    EXPECT_EQ (analysis.mixLoudness.blocks.size(), loudnessBlocks + 5);
    EXPECT_EQ (processor.refGainDb.load(), -6.0f);
}
} // namespace processorTimerTest
