/*
 * Checks how the processor records reference load results and when tracks change hands.
 * onReferenceResult takes either a track or an error text. An error text is split into a status
 * code and a detail, while a track sets the status to loaded and waits in the pending slot. The
 * track becomes current only at the next timerCallback, which also carries out a clearReference
 * request and deletes the temp file of any track it drops. The tests read the pending slot, the
 * clear flag and the status path through ProcessorTestAccess.
 */
#include "ProcessorTestUtils.h"
#include "common/ProcessorTestAccess.h"
#include "common/ReferenceTrackFixture.h"

#include <gtest/gtest.h>

namespace
{
// A 1000-frame ramp on both channels at 48 kHz, tagged with sourcePath so each test can tell which
// track became current.
std::unique_ptr<ReferenceTrack> smallTrack (AurelithProcessor& processor, const juce::String& sourcePath)
{
    const auto ramp = ReferenceTrackFixture::rampChannel (1000, false);
    return ReferenceTrackFixture::makeTrack (processor.streamingThread, ramp, ramp, 48000.0, sourcePath);
}
} // namespace

TEST (ReferenceStatus, ErrorTextsSplitAtTheFirstColon)
{
    struct Case
    {
        const char* text;
        const char* code;
        const char* detail;
    };
    // Only the first colon splits, so "errX:a:b" keeps "a:b" as the detail. Text without a colon,
    // even empty text, leaves the detail empty.
    const Case cases[] = {
        {"errOpen", "errOpen", ""},
        {"errEmpty", "errEmpty", ""},
        {"errTooLong:30", "errTooLong", "30"},
        {"errX:a:b", "errX", "a:b"},
        {"", "", ""},
    };

    AurelithProcessor processor;
    for (const auto& c : cases)
    {
        // Set before each result, so the check below shows that every result clears the flag,
        // error or not.
        processor.loadingReference = true;
        processor.onReferenceResult (nullptr, c.text);
        const auto status = processor.getStatus();
        EXPECT_EQ (status.code, juce::String (c.code)) << c.text;
        EXPECT_EQ (status.detail, juce::String (c.detail)) << c.text;
        EXPECT_FALSE (processor.loadingReference.load());
    }
}

TEST (ReferenceStatus, AHandedOverTrackIsLoadedAndBecomesCurrentAtTheNextTick)
{
    AurelithProcessor processor;
    const auto separator = juce::File::getSeparatorString();
    processor.loadingReference = true;
    processor.onReferenceResult (smallTrack (processor, "music" + separator + "Song.flac"), {});

    // The detail is the file name alone, taken from a path built with the platform's separator.
    EXPECT_EQ (processor.getStatus().code, "loaded");
    EXPECT_EQ (processor.getStatus().detail, "Song.flac");
    EXPECT_FALSE (processor.loadingReference.load());
    EXPECT_NE (ProcessorTestAccess::reference (processor).pending, nullptr);
    // The hand-over alone leaves the current track untouched; only the tick promotes it.
    EXPECT_EQ (processor.getCurrentReference(), nullptr);

    processor.timerCallback();
    EXPECT_EQ (ProcessorTestAccess::reference (processor).pending, nullptr);
    ASSERT_NE (processor.getCurrentReference(), nullptr);
    EXPECT_EQ (processor.getCurrentReference()->sourcePath, "music" + separator + "Song.flac");
    // Promotion also asks the audio side to restart at the new track's first frame.
    EXPECT_TRUE (processor.resetRefPosition.load());
}

TEST (ReferenceStatus, ANewerHandOverDestroysTheWaitingTrackAndItsFile)
{
    AurelithProcessor processor;
    processor.onReferenceResult (smallTrack (processor, "first.wav"), {});
    const auto firstFile = ProcessorTestAccess::reference (processor).pending->tempFile;
    ASSERT_TRUE (firstFile.existsAsFile());

    processor.onReferenceResult (smallTrack (processor, "second.wav"), {});
    // A second hand-over before any tick destroys the waiting track at once, and its temp file
    // goes with it.
    EXPECT_FALSE (firstFile.existsAsFile());

    processor.timerCallback();
    ASSERT_NE (processor.getCurrentReference(), nullptr);
    EXPECT_EQ (processor.getCurrentReference()->sourcePath, "second.wav");
}

TEST (ReferenceStatus, ClearDropsTheCurrentTrackAtTheNextTick)
{
    AurelithProcessor processor;
    auto& statusSlot = ProcessorTestAccess::status (processor);
    processor.onReferenceResult (smallTrack (processor, "song.wav"), {});
    processor.timerCallback();
    const auto file = processor.getCurrentReference()->tempFile;
    {
        const juce::ScopedLock lock (statusSlot.lock);
        // The status path is filled in by hand, under its lock, so the clear can be seen to empty
        // it.
        statusSlot.path = "song.wav";
    }

    processor.loadingReference = true;
    processor.clearReference();
    EXPECT_EQ (processor.getStatus().code, "noRef");
    EXPECT_TRUE (processor.getStatus().detail.isEmpty());
    EXPECT_TRUE (statusSlot.path.isEmpty());
    EXPECT_FALSE (processor.loadingReference.load());
    EXPECT_TRUE (ProcessorTestAccess::reference (processor).clearRequested);
    EXPECT_NE (processor.getCurrentReference(), nullptr); // the tick drops it, not the clear

    processor.timerCallback();
    EXPECT_EQ (processor.getCurrentReference(), nullptr);
    EXPECT_FALSE (ProcessorTestAccess::reference (processor).clearRequested);
    // Dropping the track at the tick also deletes its decoded file.
    EXPECT_FALSE (file.existsAsFile());
}

TEST (ReferenceStatus, AHandOverAfterAClearWithdrawsTheClear)
{
    AurelithProcessor processor;
    processor.onReferenceResult (smallTrack (processor, "old.wav"), {});
    processor.timerCallback();

    processor.clearReference();
    processor.onReferenceResult (smallTrack (processor, "new.wav"), {});
    // A hand-over cancels a clear that is still waiting for the tick, so the tick promotes the new
    // track instead of dropping everything.
    EXPECT_FALSE (ProcessorTestAccess::reference (processor).clearRequested);

    processor.timerCallback();
    ASSERT_NE (processor.getCurrentReference(), nullptr);
    EXPECT_EQ (processor.getCurrentReference()->sourcePath, "new.wav");
}

TEST (ReferenceStatus, DestroyingTheProcessorDeletesBothTracksFiles)
{
    auto processor = std::make_unique<AurelithProcessor>();
    processor->onReferenceResult (smallTrack (*processor, "current.wav"), {});
    processor->timerCallback();
    processor->onReferenceResult (smallTrack (*processor, "waiting.wav"), {});

    const auto currentFile = processor->getCurrentReference()->tempFile;
    const auto waitingFile = ProcessorTestAccess::reference (*processor).pending->tempFile;
    // Destruction alone, with no tick, removes the files of both the current and the waiting
    // track.
    processor.reset();

    EXPECT_FALSE (currentFile.existsAsFile());
    EXPECT_FALSE (waitingFile.existsAsFile());
}
