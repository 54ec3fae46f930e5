#include "tests/e2e/E2eTemporaryFolder.h"
#include "tests/e2e/HostedPluginTest.h"

#include "tools/host/HostMessageLoop.h"
#include "tools/host/HostedState.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int referenceLength = 96000; // two seconds
constexpr int blockSize = 512;

// Every sample tells its own position, so playing from the wrong place shows as a wrong value.
float rampAt (juce::int64 position, int channel)
{
    const auto value = (float) (position % referenceLength) / (float) referenceLength - 0.5f;
    return channel == 0 ? value : -value;
}

juce::File writeReference (const juce::File& folder)
{
    juce::AudioBuffer<float> samples (2, referenceLength);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < referenceLength; ++i)
            samples.setSample (c, i, rampAt (i, c));

    auto file = folder.getChildFile ("reference.wav");
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));
    if (writer != nullptr)
    {
        stream.release();
        writer->writeFromAudioSampleBuffer (samples, 0, referenceLength);
    }
    return file;
}
} // namespace

using ReferenceLoadTest = HostedPluginTest;

// A saved state whose "refPath" names a WAV file makes the plug-in load it in the background;
// once loaded, the reference plays at the host's timeline position, wrapping at its end.
TEST_F (ReferenceLoadTest, SavedReferencePathLoadsAndPlaysInStepWithTheTimeline)
{
    const auto temporary = useE2eTemporaryFolder ("e2e-reference-load");
    ASSERT_TRUE (temporary.isDirectory());

    const auto reference = writeReference (temporary);
    ASSERT_TRUE (reference.existsAsFile());

    PluginRunner runner (plugin());
    juce::String error;
    ASSERT_TRUE (runner.prepare (RenderSettings().layout, sampleRate, blockSize, error)) << error;

    auto state = HostedState::capture (plugin());
    ASSERT_TRUE (state.setPluginProperty ("refPath", reference.getFullPathName(), error)) << error;
    state.restoreInto (plugin());
    setParameter (plugin(), "monitor", "Reference");

    // Silence in, so the output is the reference alone once the load is done.
    juce::AudioBuffer<float> block (2, blockSize);
    bool sounding = false;
    for (int attempt = 0; attempt < 500 && ! sounding; ++attempt)
    {
        HostMessageLoop::runFor (10);
        block.clear();
        ASSERT_TRUE (runner.process (block));
        sounding = block.getMagnitude (0, blockSize) > 0.0f;
    }
    ASSERT_TRUE (sounding) << "the saved reference never played";

    // Let the monitor switch and the gain ramp settle.
    for (int i = 0; i < 20; ++i)
    {
        block.clear();
        ASSERT_TRUE (runner.process (block));
    }

    // Positions across the reference, one block crossing its end. Playback never waits for the
    // disk, so the first block after a jump may be silence: it starts the read-ahead, and the
    // same position played again must be exact.
    for (const juce::int64 position : { (juce::int64) 1000, (juce::int64) 50000, (juce::int64) referenceLength - 100,
                                        (juce::int64) referenceLength * 3 + 777 })
    {
        SCOPED_TRACE ("position " + std::to_string (position));
        runner.getPlayHead().setPositionSamples (position);
        block.clear();
        ASSERT_TRUE (runner.process (block));
        HostMessageLoop::runFor (100);

        runner.getPlayHead().setPositionSamples (position);
        block.clear();
        ASSERT_TRUE (runner.process (block));

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (block.getSample (c, i), rampAt (position + i, c)) << "channel " << c << " sample " << i;
    }
}
