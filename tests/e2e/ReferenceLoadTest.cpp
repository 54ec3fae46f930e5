#include "tests/e2e/E2eTemporaryFolder.h"
#include "tests/e2e/HostedPluginTest.h"

#include "tools/host/HostMessageLoop.h"

namespace referenceLoadTest
{
namespace
{
constexpr double sampleRate = 48000.0;
// Two seconds fit in the plug-in's read-ahead; thirty do not, so jumps there land where nothing
// is buffered.
constexpr int shortReferenceLength = 48000 * 2;
constexpr int longReferenceLength = 48000 * 30;
constexpr int blockSize = 512;

// Every sample tells its own position, so playing from the wrong place shows as a wrong value.
float rampAt (juce::int64 position, int channel, int referenceLength)
{
    const auto value = (float) (position % referenceLength) / (float) referenceLength - 0.5f;
    return channel == 0 ? value : -value;
}

juce::File writeReference (const juce::File& folder, int referenceLength)
{
    juce::AudioBuffer<float> samples (2, referenceLength);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < referenceLength; ++i)
            samples.setSample (c, i, rampAt (i, c, referenceLength));

    return writeReferenceWav (folder.getChildFile ("reference.wav"), samples, sampleRate);
}
} // namespace

namespace
{
// Generous for a two-core machine running the tests in parallel (or under Wine).
constexpr juce::uint32 loadBoundMs = 120000;

bool withinBound (juce::uint32 startMs)
{
    return juce::Time::getMillisecondCounter() - startMs < loadBoundMs;
}
} // namespace

class ReferenceLoadTest : public HostedPluginTest
{
protected:
    void checkPlaysInStepWithTheTimeline (bool offline, int referenceLength, const char* folderName);
};

// Restores a state naming a ramp WAV as "refPath" into the prepared plug-in, waits (bounded) until
// a block plays the reference exactly (loaded, the monitor switched and the gain ramp settled),
// then plays it at positions across it, one block crossing its end. In real
// time playback never waits for the disk, so the first block after a jump may be silence: it
// starts the read-ahead, and the same position is played again until the read-ahead has it. A
// host rendering offline gets every block exact at once.
void ReferenceLoadTest::checkPlaysInStepWithTheTimeline (bool offline, int referenceLength, const char* folderName)
{
    const auto temporary = useE2eTemporaryFolder (folderName);
    ASSERT_TRUE (temporary.isDirectory());

    const auto reference = writeReference (temporary, referenceLength);
    ASSERT_TRUE (reference.existsAsFile());

    plugin().setNonRealtime (offline);
    PluginRunner runner (plugin());
    juce::String error;
    ASSERT_TRUE (runner.prepare (RenderSettings().layout, sampleRate, blockSize, error)) << error;

    ASSERT_NO_FATAL_FAILURE (restoreWithReference (plugin(), reference));

    // Silence in, so the output is the reference alone once the load is done.
    juce::AudioBuffer<float> block (2, blockSize);

    auto exactAt = [&] (juce::int64 position)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                if (block.getSample (c, i) != rampAt (position + i, c, referenceLength))
                    return false;
        return true;
    };

    bool settled = false;
    for (const auto start = juce::Time::getMillisecondCounter(); ! settled && withinBound (start);)
    {
        HostMessageLoop::runFor (10);
        runner.getPlayHead().setPositionSamples (0);
        block.clear();
        ASSERT_TRUE (runner.process (block));
        settled = exactAt (0);
    }
    ASSERT_TRUE (settled) << "the saved reference never played exactly";

    for (const juce::int64 position : {(juce::int64) 1000, (juce::int64) 50000, (juce::int64) referenceLength - 100,
                                       (juce::int64) referenceLength * 3 + 777})
    {
        SCOPED_TRACE ("position " + std::to_string (position));
        runner.getPlayHead().setPositionSamples (position);
        block.clear();
        ASSERT_TRUE (runner.process (block));

        if (! offline)
        {
            for (const auto start = juce::Time::getMillisecondCounter(); ! exactAt (position) && withinBound (start);)
            {
                HostMessageLoop::runFor (10);
                runner.getPlayHead().setPositionSamples (position);
                block.clear();
                ASSERT_TRUE (runner.process (block));
            }
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (block.getSample (c, i), rampAt (position + i, c, referenceLength))
                    << "channel " << c << " sample " << i;
    }
}

// A saved state whose "refPath" names a WAV file makes the plug-in load it in the background;
// once loaded, the reference plays at the host's timeline position, wrapping at its end.
TEST_F (ReferenceLoadTest, SavedReferencePathLoadsAndPlaysInStepWithTheTimeline)
{
    checkPlaysInStepWithTheTimeline (false, shortReferenceLength, "e2e-reference-load");
}

// A host that renders offline says so through the VST3 process mode; the plug-in then waits for
// the reference's read-ahead, so even the first block after each jump, far beyond what was read
// ahead, is exact.
TEST_F (ReferenceLoadTest, AnOfflineRenderPlaysTheReferenceWithoutGapsAfterJumps)
{
    checkPlaysInStepWithTheTimeline (true, longReferenceLength, "e2e-reference-offline");
}
} // namespace referenceLoadTest
