/*
 * Three threads run at once: an audio loop that checks every output block, a loader thread that
 * hands the processor up to sixty ramp tracks with a failure after every fifth, and this thread,
 * which ticks the timer, checks the status and clears now and then. The loop ends when enough
 * audio has played and the loader has finished. A final timer tick must leave no hand-over
 * pending.
 */
#include "common/AudioThreadLoop.h"
#include "common/ProcessorTestAccess.h"
#include "common/ReferenceTrackFixture.h"
#include "common/RunUntil.h"
#include "processor/AurelithProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The audio callback, the hand-over from a loader thread and the timer's swap really run at
// once here; under ThreadSanitizer this proves the lock discipline, without it the invariants.
TEST (ReferenceHandoverThreads, AudioHandOverClearAndTimerRunTogether)
{
    constexpr double rate = 48000.0;
    AurelithProcessor processor;
    auto* monitor = processor.parameters.getParameter ("monitor");
    monitor->setValueNotifyingHost (1.0f);
    processor.prepareToPlay (rate, 512);

    const auto ramp = ReferenceTrackFixture::rampChannel (4800, false);
    std::atomic<bool> stop{false}, loaderDone{false};
    AudioThreadLoop audio (processor,
                           [] (const juce::AudioBuffer<float>& output)
                           {
                               // Any sample larger than 0.5 in either channel counts as a failure,
                               // checked on the audio thread for every block.
                               for (int c = 0; c < 2; ++c)
                                   for (int i = 0; i < output.getNumSamples(); ++i)
                                       if (std::abs (output.getSample (c, i)) > 0.5f)
                                           ADD_FAILURE() << "sample outside the reference's range";
                           });

    std::thread loader (
        [&]
        {
            for (int i = 0; i < 60 && ! stop.load(); ++i)
            {
                processor.onReferenceResult (ReferenceTrackFixture::makeTrack (processor.streamingThread, ramp, ramp,
                                                                               rate, "song" + juce::String (i) + ".wav",
                                                                               0),
                                             {});
                // For i = 0, 5, 10, … a failed result follows the track, so "errOpen" can show
                // between loads.
                if (i % 5 == 0)
                    processor.onReferenceResult (nullptr, "errOpen");
                juce::Thread::sleep (2);
            }
            loaderDone = true;
        });

    // This thread plays the message thread: timer ticks, status reads and clears.
    int ticks = 0;
    const RunUntil run (3000, [&] { return audio.getNumBlocks() > 100 && loaderDone.load(); });
    while (run.keepGoing())
    {
        processor.timerCallback();
        const auto status = processor.getStatus();
        EXPECT_TRUE (status.code == "noRef" || status.code == "loaded" || status.code == "errOpen") << status.code;
        // Every seventh tick clears, so clears meet hand-overs at arbitrary moments.
        if (++ticks % 7 == 0)
            processor.clearReference();
        juce::Thread::sleep (1);
    }

    // The loader stops before the audio, and one more tick afterwards takes up whatever was handed
    // over last.
    stop = true;
    loader.join();
    audio.stop();
    processor.timerCallback();

    EXPECT_GT (audio.getNumBlocks(), 100);
    EXPECT_EQ (ProcessorTestAccess::reference (processor).pending, nullptr);
}
