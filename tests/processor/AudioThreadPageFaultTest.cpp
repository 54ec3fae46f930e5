#include "ProcessorTestUtils.h"
#include "TestPlayHead.h"
#include "common/LoaderFixtures.h"
#include "common/ProcessorTestAccess.h"
#include "common/TestSignals.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// Names of their own: the test files of this binary are compiled in batches.
namespace pageFaultTest
{
constexpr double rate = 48000.0;

// Long enough for the write position of every ring the audio thread writes to pass each of its
// slots: the dynamics FIFO's ring is the longest, and the reference spectrum FIFO's is written
// only while the reference plays.
const double secondsAfterPrepare = TimedStereoFifo::numSlots / rate + 1.0;
const double secondsOfReference = StereoFifo::numSlots / rate + 1.0;

// Shorter than the time the reference plays, so playback also wraps to the start kept in memory.
constexpr double referenceSeconds = 2.5;

// The host's audio thread: plays the blocks it is asked for, one request at a time, through
// processBlock, and sums the minor page faults that this thread takes inside processBlock (and
// nothing else that it does). The test thread stands in for the message thread and runs the
// processor's timer between requests, so the two take turns as they would every 33 ms in a host,
// however fast this thread runs.
class CountingAudioThread
{
public:
    CountingAudioThread (AurelithProcessor& p, TestPlayHead& head, int blockSize)
        : processor (p), playHead (head), frames (blockSize)
    {
    }

    ~CountingAudioThread()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
    }

    // Plays numBlocks blocks on the audio thread and returns once they are done.
    void play (int numBlocks)
    {
        std::unique_lock<std::mutex> lock (mutex);
        blocksToPlay = numBlocks;
        wake.notify_all();
        wake.wait (lock, [this] { return blocksToPlay == 0; });
    }

    // Read between requests only.
    juce::int64 faults = 0;
    juce::int64 position = 0; // timeline position of the next block, in samples

private:
    // The system maps a thread's stack a page at a time as the thread first reaches deeper. A
    // host's audio thread has been running its callbacks long before any block counted here, so
    // its stack is mapped to the depth they reach; this new thread's is grown once, well past
    // that depth, before counting. Nothing of the plug-in is touched.
    [[gnu::noinline]] static void growStack()
    {
        volatile char stack[64 * 1024];
        for (size_t i = 0; i < sizeof (stack); i += 512)
            stack[i] = 0;
    }

    void run()
    {
        growStack();
        juce::AudioBuffer<float> buffer (2, frames);
        juce::MidiBuffer midi;
        double phase = 0.0;

        for (;;)
        {
            std::unique_lock<std::mutex> lock (mutex);
            wake.wait (lock, [this] { return quit || blocksToPlay > 0; });
            if (quit)
                return;

            for (; blocksToPlay > 0; --blocksToPlay)
            {
                TestSignals::fillSine (buffer.getWritePointer (0), frames, 997.0, rate, 0.3, phase);
                buffer.copyFrom (1, 0, buffer, 0, 0, frames);
                if (playHead.timeInSamples.has_value())
                    playHead.timeInSamples = position;

                const auto before = platform::getMinorPageFaultsOfThisThread();
                processor.processBlock (buffer, midi);
                faults += platform::getMinorPageFaultsOfThisThread() - before;
                position += frames;
            }

            wake.notify_all();
        }
    }

    AurelithProcessor& processor;
    TestPlayHead& playHead;
    const int frames;
    std::mutex mutex;
    std::condition_variable wake;
    int blocksToPlay = 0;
    bool quit = false;
    std::thread thread{[this] { run(); }}; // last: starts once everything it uses exists
};

struct Faults
{
    // Minor page faults inside processBlock before the reference became current and since;
    // -1 when that part did not run.
    juce::int64 beforeReference = -1, withReference = -1;
    // Seconds of audio that the dynamics FIFO carried to the timer.
    double dynamicsSeconds = 0.0;
    // Whether the reference spectrum FIFO carried the reference as played.
    bool referenceMeasured = false;
};

// Prepares a processor with the monitor on the reference, starts loading a reference and plays,
// with the timer's tick after every 33 ms of audio: while the reference loads, and on until the
// rings have all been round since preparation and the reference has played for long enough since
// the timer handed it over.
Faults playFreshProcessor (const juce::File& reference, int blockSize, bool hostGivesPosition)
{
    TestPlayHead playHead;
    if (hostGivesPosition)
        playHead.timeInSamples = 0;

    AurelithProcessor processor;
    ProcessorTestUtils::setParameter (processor, "monitor", 1.0f);
    ProcessorTestUtils::setParameter (processor, "b2Gain", 4.0f);
    ProcessorTestUtils::setParameter (processor, "b6Gain", -3.0f);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (rate, blockSize);
    processor.loadReference (reference);

    Faults result;
    {
        CountingAudioThread audio (processor, playHead, blockSize);
        const int blocksPerTick = juce::jmax (1, juce::roundToInt (0.033 * rate / blockSize));
        const auto framesAfterPrepare = (juce::int64) (secondsAfterPrepare * rate);
        const auto framesOfReference = (juce::int64) (secondsOfReference * rate);
        const auto loadDeadline = juce::Time::getMillisecondCounter() + 60000;
        juce::int64 referenceFrom = -1; // the timeline position from which the reference plays

        while (referenceFrom < 0 ? juce::Time::getMillisecondCounter() < loadDeadline
                                 : audio.position < juce::jmax (framesAfterPrepare, referenceFrom + framesOfReference))
        {
            audio.play (blocksPerTick);
            processor.timerCallback();

            if (referenceFrom < 0 && processor.getCurrentReference() != nullptr)
            {
                referenceFrom = audio.position;
                result.beforeReference = audio.faults;
            }
        }

        if (referenceFrom >= 0)
            result.withReference = audio.faults - result.beforeReference;
    }

    processor.setPlayHead (nullptr);
    result.dynamicsSeconds = ProcessorTestAccess::analysis (processor).mixDynamics.duration;
    std::vector<double> spectrum;
    result.referenceMeasured = ProcessorTestAccess::analysis (processor).refSpectrum.getAverageSpectrum (spectrum);
    return result;
}
} // namespace pageFaultTest

// The rings, scratch buffers and the reference's start in memory are written where they are
// allocated, so the audio thread never stops to have the system map a page. Counted from the
// first block after preparation, over the time it takes every ring to wrap once, then over the
// start of reference playback.
//
// The system may also take a page away by itself and map it again on the next touch: it moves
// pages to gather free memory (compaction), and under memory pressure it drops code pages that it
// can read back; and the plug-in's code is mapped by whichever thread runs it first. Such a fault
// is rare and does not come back in the next run, while the faults this test is about come in
// their hundreds on every run of a fresh processor. So each case passes when one of three runs,
// each with a processor of its own, takes no fault.
TEST (AudioThread, TakesNoPageFaultAfterPreparationNorWhenTheReferenceStarts)
{
    using namespace pageFaultTest;

    if (platform::getMinorPageFaultsOfThisThread() < 0)
        GTEST_SKIP() << "this system does not count page faults per thread";

    LoaderFixtures::useFreshTemporaryFolder();
    const auto tone = TestSignals::sine (440.0, rate, (int) (referenceSeconds * rate), 0.5);
    juce::WavAudioFormat wav;
    const auto reference = LoaderFixtures::writeWithJuce (wav, "tone.wav", {tone, tone}, rate, 32);

    struct Case
    {
        int blockSize;
        bool hostGivesPosition;
    };

    for (const auto& c : {Case{32, true}, Case{4096, false}})
    {
        SCOPED_TRACE (c.blockSize);
        constexpr int maxRuns = 3;
        juce::String counts; // faults before the reference became current / since, per run
        Faults faults;

        for (int run = 0; run < maxRuns; ++run)
        {
            // What the last run freed goes back to the system, so this run's processor gets fresh
            // memory, as a new instance in a host may, and not pages the last one left mapped.
            platform::releaseFreedMemory();
            faults = playFreshProcessor (reference, c.blockSize, c.hostGivesPosition);
            counts << juce::String (faults.beforeReference) << "/" << juce::String (faults.withReference) << " ";

            if (faults.beforeReference == 0 && faults.withReference == 0)
                break;
        }

        ASSERT_NE (faults.withReference, -1) << "the reference never became current";
        EXPECT_TRUE (faults.beforeReference == 0 && faults.withReference == 0) << counts;

        // The run covered what it is meant to: every frame reached the timer, so each ring's
        // write position went all the way round, and the reference played into its own.
        EXPECT_GE (faults.dynamicsSeconds, secondsAfterPrepare);
        EXPECT_TRUE (faults.referenceMeasured);
    }
}
