#include "common/LoaderFixtures.h"
#include "common/ProcessorTestAccess.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

using namespace LoaderFixtures;

namespace referenceLoaderCancelTest
{
namespace
{
constexpr double hostRate = 48000.0;

// A load that runs for many seconds (28 minutes of silence to resample), from a small file.
juce::File longLoad()
{
    return writeLongLoadWav ("long.wav");
}

juce::File shortFile (const juce::String& name)
{
    juce::WavAudioFormat wav;
    return writeWithJuce (wav, name, {TestSignals::sine (440.0, 44100.0, 20000, 0.5)}, 44100.0, 16);
}

// Waits until the running load has created its decoded file, so that a cancellation really
// interrupts a job in the middle of its work.
bool waitForDecodedFile (int timeoutMs = 20000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (decodedFiles().isEmpty())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}
} // namespace

// A second load during a load cancels the first: only the second's result arrives, and the
// first job's partly written file is gone.
TEST (ReferenceLoaderCancel, ASecondLoadLeavesOnlyTheSecondResult)
{
    useFreshTemporaryFolder();
    const auto first = longLoad();
    const auto second = shortFile ("second.wav");

    AurelithProcessor processor;
    processor.prepareToPlay (hostRate, 512);
    processor.loadReference (first);
    ASSERT_TRUE (waitForDecodedFile());
    const auto firstTempFile = decodedFiles()[0];

    processor.loadReference (second);
    EXPECT_EQ (processor.getStatus().code, "loading");
    EXPECT_EQ (processor.getStatus().detail, "second.wav");
    ASSERT_TRUE (waitForLoad (processor));

    EXPECT_EQ (processor.getStatus().code, "loaded");
    EXPECT_EQ (processor.getStatus().detail, "second.wav");
    ASSERT_NE (processor.getCurrentReference(), nullptr);
    EXPECT_EQ (processor.getCurrentReference()->sourcePath, second.getFullPathName());
    const auto files = decodedFiles();
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0], processor.getCurrentReference()->tempFile);
    EXPECT_TRUE (files[0] == firstTempFile || ! firstTempFile.existsAsFile());
}

// clearReference during a load leaves "noRef" for good: the cancelled job reports nothing.
TEST (ReferenceLoaderCancel, ClearDuringALoadLeavesNoReference)
{
    useFreshTemporaryFolder();
    AurelithProcessor processor;
    processor.prepareToPlay (hostRate, 512);
    processor.loadReference (longLoad());
    ASSERT_TRUE (waitForDecodedFile());

    processor.clearReference();
    ASSERT_TRUE (waitForIdlePool (processor));
    processor.timerCallback();

    EXPECT_EQ (processor.getStatus().code, "noRef");
    EXPECT_TRUE (processor.getStatus().detail.isEmpty());
    EXPECT_FALSE (processor.loadingReference.load());
    EXPECT_EQ (processor.getCurrentReference(), nullptr);
    EXPECT_EQ (ProcessorTestAccess::reference (processor).pending, nullptr);
    EXPECT_TRUE (decodedFiles().isEmpty());
}

// Destroying the processor during a load stops the job and leaves no file behind.
TEST (ReferenceLoaderCancel, DestroyingTheProcessorDuringALoadLeavesNoFile)
{
    useFreshTemporaryFolder();
    const auto file = longLoad();
    {
        AurelithProcessor processor;
        processor.prepareToPlay (hostRate, 512);
        processor.loadReference (file);
        ASSERT_TRUE (waitForDecodedFile());
    }
    EXPECT_TRUE (decodedFiles().isEmpty());

    // And a load that has only been queued (the job never started) goes just as quietly.
    {
        AurelithProcessor processor;
        processor.loadReference (file);
    }
    EXPECT_TRUE (decodedFiles().isEmpty());
}

// Rapid loads, cancellations and clears in every order leave no stray file, and the processor
// still loads normally afterwards.
TEST (ReferenceLoaderCancel, TwoHundredRapidCyclesLeaveNothingBehind)
{
    useFreshTemporaryFolder();
    const juce::File files[] = {shortFile ("a.wav"), shortFile ("b.wav"), longLoad()};

    AurelithProcessor processor;
    processor.prepareToPlay (hostRate, 512);
    juce::Random random (5);

    for (int cycle = 0; cycle < 200; ++cycle)
    {
        switch (random.nextInt (5))
        {
            case 0:
                processor.loadReference (files[0]);
                break;
            case 1:
                processor.loadReference (files[1]);
                break;
            case 2:
                processor.loadReference (files[2]);
                break;
            case 3:
                processor.clearReference();
                break;
            default:
                processor.loadReference (files[random.nextInt (3)]);
                processor.clearReference();
                break;
        }

        if (random.nextBool())
            processor.timerCallback();
        if (random.nextInt (4) == 0)
            juce::Thread::sleep (random.nextInt (5));

        const auto code = processor.getStatus().code;
        ASSERT_TRUE (code == "loading" || code == "loaded" || code == "noRef") << code;
    }

    processor.clearReference();
    ASSERT_TRUE (waitForIdlePool (processor));
    processor.timerCallback();
    EXPECT_EQ (processor.getStatus().code, "noRef");
    EXPECT_EQ (processor.getCurrentReference(), nullptr);
    EXPECT_TRUE (decodedFiles().isEmpty()) << decodedFiles().size() << " stray files";

    processor.loadReference (files[1]);
    ASSERT_TRUE (waitForLoad (processor, 10000));
    EXPECT_EQ (processor.getStatus().code, "loaded");
    ASSERT_NE (processor.getCurrentReference(), nullptr);
    EXPECT_EQ (processor.getCurrentReference()->sourcePath, files[1].getFullPathName());
    EXPECT_EQ (decodedFiles().size(), 1);
}
} // namespace referenceLoaderCancelTest
