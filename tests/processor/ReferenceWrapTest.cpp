#include "ProcessorTestUtils.h"
#include "TestPlayHead.h"
#include "common/LoaderFixtures.h"
#include "common/ReferenceTrackFixture.h"
#include "common/RunUntil.h"
#include "processor/ParameterLayout.h"
#include "processor/RefLoadJob.h"

#include <gtest/gtest.h>

using namespace ProcessorTestUtils;

namespace referenceWrapTest
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Longer than the read-ahead, so that once playback reaches the end the start is no longer
// buffered: the read-ahead only ever buffers forward from the play position.
const int referenceLength = (int) ((RefLoadJob::readAheadSeconds + 2.0) * rate);

// Where playback starts before the end: a few blocks, so the wrap falls inside a block.
constexpr int beforeEnd = 3 * blockSize + 100;

// How long is checked after the wrap: within the start kept in memory, since the test plays far
// faster than real time and the read-ahead is not meant to keep up with that.
const int checkedAfterWrap = (int) (rate * RefLoadJob::startInMemorySeconds / 2);

constexpr juce::uint32 waitBoundMs = 60000;

// A processor playing a reference loaded by the real loader, in real time (reads never wait),
// with the monitor fully on the reference at unity gain.
struct LoadedPlayback
{
    LoadedPlayback()
    {
        setParameter (processor, ParameterIds::autoGain, 0.0f);
        setParameter (processor, ParameterIds::trim, 0.0f);
        setParameter (processor, "monitor", 1.0f);
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (rate, blockSize);

        const auto ramp = ReferenceTrackFixture::rampChannel (referenceLength, false);
        const auto negated = ReferenceTrackFixture::rampChannel (referenceLength, true);
        juce::WavAudioFormat wav;
        processor.loadReference (LoaderFixtures::writeWithJuce (wav, "long.wav", {ramp, negated}, rate, 32));
        loaded = LoaderFixtures::waitForLoad (processor) && processor.getCurrentReference() != nullptr;
        if (loaded)
            decoded = LoaderFixtures::readWhole (processor.getCurrentReference()->tempFile);
    }

    ~LoadedPlayback() { processor.setPlayHead (nullptr); }

    // Plays one block at the host position and returns the number of frames that differ from the
    // reference at that position (wrapped to its length).
    int playAndCountWrongFrames (juce::int64 position)
    {
        playHead.timeInSamples = position;
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        int wrong = 0;
        for (int j = 0; j < blockSize; ++j)
        {
            const int frame = (int) ((position + j) % decoded.getNumSamples());
            if (buffer.getSample (0, j) != decoded.getSample (0, frame) ||
                buffer.getSample (1, j) != decoded.getSample (1, frame))
                ++wrong;
        }
        return wrong;
    }

    TestPlayHead playHead;
    AurelithProcessor processor;
    bool loaded = false;
    juce::AudioBuffer<float> decoded;
};
} // namespace

// When playback wraps from the end of the reference to its start, or the host's play head jumps
// back to 0 (stop, then play from the start), the first blocks at the start are the reference's
// own first frames, not a drop-out while the read-ahead catches up.
TEST (ReferenceWrap, TheStartPlaysAtOnceAfterTheEndOrAJumpBackToZero)
{
    struct Case
    {
        const char* name;
        bool jumpBackToZero;
    };
    const Case cases[] = {{"loops from its end", false}, {"play head jumps back to 0", true}};

    LoaderFixtures::useFreshTemporaryFolder();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoadedPlayback playback;
        ASSERT_TRUE (playback.loaded);
        ASSERT_EQ (playback.decoded.getNumSamples(), referenceLength);

        // The host plays near the end until the read-ahead has buffered it; buffering there lets go
        // of the start, which the load had buffered.
        const juce::int64 nearEnd = referenceLength - beforeEnd;
        RunUntil endBuffered (
            0, [&] { return playback.playAndCountWrongFrames (nearEnd) == 0; }, waitBoundMs);
        while (endBuffered.keepGoing())
            juce::Thread::sleep (1);
        ASSERT_EQ (playback.playAndCountWrongFrames (nearEnd), 0);

        // Then on, block after block, across the wrap (or from 0 after the jump).
        const juce::int64 from = c.jumpBackToZero ? 0 : nearEnd;
        const juce::int64 to = (c.jumpBackToZero ? 0 : referenceLength) + checkedAfterWrap;

        for (juce::int64 position = from; position < to; position += blockSize)
            ASSERT_EQ (playback.playAndCountWrongFrames (position), 0) << "block at " << position;
    }
}
} // namespace referenceWrapTest
