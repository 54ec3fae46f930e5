/*
 * Drives the processor block by block against a 10000-frame ramp reference and checks what reaches
 * the output. Each test builds a PlaybackFixture, which sets the monitor parameter, attaches a
 * TestPlayHead, prepares at 48 kHz, hands a track over through onReferenceResult and then calls
 * timerCallback, because a handed-over track only becomes current at that tick. The play head's
 * position, playing flag and presence decide where the reference is read from. The expected
 * samples are the ramp at that position, wrapped to its length. Further cases cover the crossfade,
 * rate mismatch, a held lock, a mono layout and offline rendering.
 */
#include "ProcessorTestUtils.h"
#include "TestPlayHead.h"
#include "common/ProcessorTestAccess.h"
#include "common/ReferenceTrackFixture.h"

#include <gtest/gtest.h>

using namespace ProcessorTestUtils;

namespace referencePlaybackTest
{
namespace
{
constexpr double rate = 48000.0;
// Ten thousand frames, so the positions tested below (25000, -1, -10001) and the 30-block counter
// run all wrap around the end at least once.
constexpr int referenceLength = 10000;

// A processor playing a ramp reference at 0 dB, with the monitor set before preparation so the
// mix starts fully on the chosen side.
struct PlaybackFixture
{
    explicit PlaybackFixture (bool monitorOnReference, double referenceRate = rate)
    {
        // The monitor is set before prepareToPlay so the mix starts fully on the chosen side
        // instead of fading towards it during the first block.
        setParameter (processor, "monitor", monitorOnReference ? 1.0f : 0.0f);
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (rate, 512);
        processor.onReferenceResult (
            ReferenceTrackFixture::makeTrack (processor.streamingThread, left, right, referenceRate), {});
        // The handed-over track becomes current only at this tick; without it the reference side
        // would have nothing to play.
        processor.timerCallback();
    }

    // Detaches the play head so the processor keeps no pointer to the fixture's TestPlayHead while
    // the fixture is torn down.
    ~PlaybackFixture() { processor.setPlayHead (nullptr); }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
    {
        // Works on a copy, so the caller's input buffer stays unchanged and can still be compared
        // against the output.
        auto buffer = input;
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return buffer;
    }

    float expectedLeft (juce::int64 position) const
    {
        // Wraps any position, negatives included, into 0..9999: -1 gives (-1 % 10000 + 10000) %
        // 10000 = 9999, -10001 also gives 9999, and 25000 gives 5000.
        return left[(size_t) (((position % referenceLength) + referenceLength) % referenceLength)];
    }

    // The right channel is built with the flag set, and the tests expect it to equal the left
    // channel negated.
    std::vector<float> left = ReferenceTrackFixture::rampChannel (referenceLength, false);
    std::vector<float> right = ReferenceTrackFixture::rampChannel (referenceLength, true);
    TestPlayHead playHead;
    AurelithProcessor processor;
};

// Fills both channels with one value, so any mix that leaks into reference output shows up as a
// wrong sample.
juce::AudioBuffer<float> constant (int frames, float value)
{
    juce::AudioBuffer<float> buffer (2, frames);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, frames);
    return buffer;
}
} // namespace

TEST (ReferencePlayback, OutputIsTheReferenceAtTheHostPosition)
{
    PlaybackFixture fixture (true);
    // Covers the start, the middle, just before the end so that the block crosses it, well past
    // one length, and negative host positions that must wrap backwards.
    const juce::int64 positions[] = {0, 1234, 9990, 25000, -1, -10001};

    for (auto position : positions)
    {
        fixture.playHead.timeInSamples = position;
        const auto output = fixture.run (constant (5000, 0.25f)); // two chunks: 4096 and 904

        for (int j = 0; j < 5000; ++j)
        {
            ASSERT_FLOAT_EQ (output.getSample (0, j), fixture.expectedLeft (position + j)) << position << " + " << j;
            ASSERT_FLOAT_EQ (output.getSample (1, j), -fixture.expectedLeft (position + j)) << position << " + " << j;
        }
    }
}

TEST (ReferencePlayback, FadeBetweenMixAndReferenceIsLinearOver20ms)
{
    PlaybackFixture fixture (false);
    fixture.playHead.timeInSamples = 0;
    // floor (0.02 * 48000) = 960 samples.
    const int fade = (int) std::floor (0.02 * rate);

    // The switch comes after preparation, so it is ramped over the fade rather than applied at
    // once.
    setParameter (fixture.processor, "monitor", 1.0f);
    const auto output = fixture.run (constant (fade + 100, 0.5f));

    for (int j = 0; j < fade + 100; ++j)
    {
        // Weight of the reference after sample j: j = 0 gives 1/960, j = 959 reaches 1, and the
        // last 100 samples stay fully on the reference.
        const float m = juce::jmin (1.0f, (float) (j + 1) / (float) fade);
        const float expected = (1.0f - m) * 0.5f + fixture.expectedLeft (j) * m;
        ASSERT_NEAR (output.getSample (0, j), expected, 1e-5f) << j;
    }
}

TEST (ReferencePlayback, StoppedHostPlaysSilenceOnReferenceAndTheMixOnMix)
{
    {
        PlaybackFixture fixture (true);
        // With the host stopped and the monitor on the reference, the output is silent and none of
        // the three FIFOs receives audio, yet the playhead time still follows the host: 500 /
        // 48000 s.
        fixture.playHead.playing = false;
        fixture.playHead.timeInSamples = 500;
        const auto output = fixture.run (constant (512, 0.5f));
        EXPECT_EQ (output.getMagnitude (0, 512), 0.0f);
        EXPECT_EQ (fixture.processor.mixSpectrumFifo.getNumReady(), 0);
        EXPECT_EQ (fixture.processor.refSpectrumFifo.getNumReady(), 0);
        EXPECT_EQ (fixture.processor.dynamicsFifo.getNumReady(), 0);
        EXPECT_DOUBLE_EQ (fixture.processor.playheadSeconds.load(), 500.0 / rate);
    }
    {
        PlaybackFixture fixture (false);
        fixture.playHead.playing = false;
        const auto input = constant (512, 0.5f);
        const auto output = fixture.run (input);
        // On the mix side, a stopped host passes the input through bit for bit.
        EXPECT_EQ (std::memcmp (input.getReadPointer (0), output.getReadPointer (0), 512 * sizeof (float)), 0);
    }
}

TEST (ReferencePlayback, WithoutAHostPositionItPlaysFromItsOwnCounter)
{
    for (bool withPlayHead : {false, true})
    {
        SCOPED_TRACE (withPlayHead);
        PlaybackFixture fixture (true);
        // A play head that gives no position and no play head at all must both fall back to the
        // processor's own sample counter.
        fixture.playHead.givesPosition = withPlayHead;
        if (! withPlayHead)
            fixture.processor.setPlayHead (nullptr);

        juce::int64 played = 0;
        // 30 blocks of 512 make 15360 frames and cross the 10000-frame end once; checking every
        // 97th sample keeps the loop short.
        for (int block = 0; block < 30; ++block)
        {
            const auto output = fixture.run (constant (512, 0.0f));
            for (int j = 0; j < 512; j += 97)
                ASSERT_FLOAT_EQ (output.getSample (0, j), fixture.expectedLeft (played + j));
            played += 512;
        }

        EXPECT_EQ (fixture.processor.ownSamplePosition, played);
        // No timer tick runs inside the loop, so all 30 blocks are still waiting in the dynamics
        // FIFO.
        EXPECT_EQ (fixture.processor.dynamicsFifo.getNumBlocksReady(), 30);
        // The reported playhead time is the start of the last block: (15360 - 512) / 48000 s.
        EXPECT_DOUBLE_EQ (fixture.processor.playheadSeconds.load(), (played - 512) / rate);

        // A new reference restarts playback at its first frame.
        fixture.processor.onReferenceResult (
            ReferenceTrackFixture::makeTrack (fixture.processor.streamingThread, fixture.left, fixture.right, rate),
            {});
        // Once this tick makes the new track current, the next block must start again at frame 0
        // instead of going on from the counter.
        fixture.processor.timerCallback();
        const auto restarted = fixture.run (constant (512, 0.0f));
        EXPECT_FLOAT_EQ (restarted.getSample (0, 0), fixture.expectedLeft (0));
    }
}

// The timer reloads a reference only beyond 0.5 Hz; at exactly 0.5 Hz it keeps it, so it must play.
TEST (ReferencePlayback, AReferenceAtAnotherRatePlaysSilence)
{
    struct Case
    {
        double referenceRate;
        bool plays;
    };
    // Rates within 0.5 Hz of the host rate must play; 0.6 Hz off and 44.1 kHz must give silence.
    const Case cases[] = {
        {rate + 0.4, true}, {rate + 0.5, true}, {rate - 0.5, true}, {rate + 0.6, false}, {44100.0, false}};

    for (const auto& c : cases)
    {
        PlaybackFixture fixture (true, c.referenceRate);
        fixture.playHead.timeInSamples = 100;
        const auto output = fixture.run (constant (512, 0.5f));
        EXPECT_EQ (output.getMagnitude (0, 512) > 0.0f, c.plays) << c.referenceRate;
    }
}

TEST (ReferencePlayback, ABlockThatMeetsTheSpinLockPlaysNoReferenceAndDoesNotWait)
{
    PlaybackFixture fixture (true);
    fixture.playHead.timeInSamples = 100;

    // The lock is held on the test's own thread, so a block that waited for it would never return;
    // the test finishing shows the block does not wait.
    ProcessorTestAccess::reference (fixture.processor).lock.enter();
    const auto output = fixture.run (constant (512, 0.5f));
    ProcessorTestAccess::reference (fixture.processor).lock.exit();

    EXPECT_EQ (output.getMagnitude (0, 512), 0.0f);
    // Once the lock is released, the next block plays the reference again.
    EXPECT_GT (fixture.run (constant (512, 0.5f)).getMagnitude (0, 512), 0.0f);
}

TEST (ReferencePlayback, MonoLayoutMixesTheMeanOfTheReferenceChannels)
{

    AurelithProcessor processor;
    TestPlayHead playHead;
    playHead.timeInSamples = 0;
    // The mono in and out layout has to be accepted before preparation.
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (mono));
    setParameter (processor, "monitor", 1.0f);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (rate, 512);

    auto left = ReferenceTrackFixture::rampChannel (referenceLength, false);
    // A constant right channel makes the expected mean easy to trace: 0.5 * (0.25 + left[j]).
    std::vector<float> right (left.size(), 0.25f);
    processor.onReferenceResult (ReferenceTrackFixture::makeTrack (processor.streamingThread, left, right, rate), {});
    processor.timerCallback();

    juce::AudioBuffer<float> buffer (1, 512);
    // The input is cleared, so any non-zero output comes from the reference.
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    processor.setPlayHead (nullptr);

    for (int j = 0; j < 512; ++j)
        ASSERT_FLOAT_EQ (buffer.getSample (0, j), 0.5f * (0.25f + left[(size_t) j]));
}

TEST (ReferencePlayback, AnOfflineRenderWaitsForTheReadAheadAndRealTimeNeverDoes)
{
    // A reference far longer than its read-ahead (4 s), read without waiting as the loader sets
    // it up; the render below runs much faster than real time, and jumps past the read-ahead.
    constexpr int length = (int) rate * 20;
    // 20 s at 48 kHz is 960000 frames.
    const auto left = ReferenceTrackFixture::rampChannel (length, false);
    const auto right = ReferenceTrackFixture::rampChannel (length, true);
    // 720000 frames, 15 s in, far beyond what the read-ahead holds from the start.
    const juce::int64 jumpPosition = (juce::int64) rate * 15;
    const auto input = constant (4096, 0.25f);

    for (const bool offline : {true, false})
    {
        TestPlayHead playHead;
        AurelithProcessor processor;
        setParameter (processor, "monitor", 1.0f);
        processor.setPlayHead (&playHead);
        processor.setNonRealtime (offline);
        processor.prepareToPlay (rate, 4096);
        processor.onReferenceResult (
            ReferenceTrackFixture::makeTrack (processor.streamingThread, left, right, rate, "song.wav", 0), {});
        processor.timerCallback();

        if (offline)
        {
            // The whole reference, then a jump, block after block with no pause: no frame missing.
            std::vector<juce::int64> starts;
            // Block starts run 0, 4096, … up to 958464. That last block runs past 960000, and its
            // tail wraps to the reference's first frames, which the modulo below expects.
            for (juce::int64 start = 0; start < length; start += input.getNumSamples())
                starts.push_back (start);
            starts.push_back (jumpPosition);

            for (const auto start : starts)
            {
                playHead.timeInSamples = start;
                auto buffer = input;
                juce::MidiBuffer midi;
                processor.processBlock (buffer, midi);

                for (int j = 0; j < buffer.getNumSamples(); ++j)
                {
                    const auto position = (size_t) ((start + j) % length);
                    ASSERT_FLOAT_EQ (buffer.getSample (0, j), left[position]) << "frame " << start + j;
                    ASSERT_FLOAT_EQ (buffer.getSample (1, j), right[position]) << "frame " << start + j;
                }
            }
        }
        else
        {
            // Far beyond what was read ahead: silence at once instead of a wait.
            playHead.timeInSamples = jumpPosition;
            auto buffer = input;
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            // In real time the whole block comes back silent at once instead of waiting for the
            // read-ahead to reach the jump.
            EXPECT_EQ (buffer.getMagnitude (0, buffer.getNumSamples()), 0.0f);
        }

        processor.setPlayHead (nullptr);
    }
}
} // namespace referencePlaybackTest
