#include "common/AudioThreadLoop.h"
#include "common/LoaderFixtures.h"
#include "common/RunUntil.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace LoaderFixtures;

// Real loads on the pool's worker, the streaming thread's read-ahead, the audio callback playing
// whatever is current, and the message thread's loads, clears and timer ticks, all at once. Under
// ThreadSanitizer this checks the loader's hand-over and cancellation; without it, that the end
// state is clean.
TEST (ReferenceLoaderThreads, LoadsClearsAudioAndTimerRunTogether)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;
    const juce::File files[] = {
        writeWithJuce (wav, "a.wav", {TestSignals::sine (440.0, 44100.0, 30000, 0.4)}, 44100.0, 16),
        writeWithJuce (wav, "b.wav", {TestSignals::sine (880.0, 48000.0, 30000, 0.4)}, 48000.0, 24),
        writeLongLoadWav ("long.wav"),
    };

    AurelithProcessor processor;
    processor.parameters.getParameter ("monitor")->setValueNotifyingHost (1.0f);
    processor.prepareToPlay (48000.0, 512);

    AudioThreadLoop audio (processor, {}, 500);

    juce::Random random (3);
    const RunUntil run (2500, [&] { return audio.getNumBlocks() > 100; });
    while (run.keepGoing())
    {
        const int action = random.nextInt (8);
        if (action < 3)
            processor.loadReference (files[action]);
        else if (action == 3)
            processor.clearReference();

        processor.timerCallback();
        const auto code = processor.getStatus().code;
        EXPECT_TRUE (code == "loading" || code == "loaded" || code == "noRef") << code;
        juce::Thread::sleep (random.nextInt (20));
    }

    processor.loadReference (files[1]);
    EXPECT_TRUE (waitForLoad (processor, 20000));
    EXPECT_EQ (processor.getStatus().code, "loaded");

    audio.stop();
    EXPECT_GT (audio.getNumBlocks(), 100);
    ASSERT_NE (processor.getCurrentReference(), nullptr);
    EXPECT_EQ (decodedFiles().size(), 1);

    processor.clearReference();
    processor.timerCallback();
    EXPECT_TRUE (decodedFiles().isEmpty());
}

// The destructor runs while the worker is writing a decoded file and the streaming thread reads a
// current track ahead: the job ends first, then everything it could touch goes.
TEST (ReferenceLoaderThreads, DestroyingTheProcessorWhileALoadRuns)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;
    const auto shortFile =
        writeWithJuce (wav, "short.wav", {TestSignals::sine (440.0, 48000.0, 48000, 0.4)}, 48000.0, 16);
    const auto longFile = writeLongLoadWav ("long.wav");

    for (int round = 0; round < 3; ++round)
    {
        AurelithProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        processor.loadReference (shortFile);
        ASSERT_TRUE (waitForLoad (processor, 20000));
        processor.loadReference (longFile);
        juce::Thread::sleep (20 * round);
    }

    EXPECT_TRUE (decodedFiles().isEmpty());
}
