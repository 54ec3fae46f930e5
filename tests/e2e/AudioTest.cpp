/*
 * Runs audio through a hosted plug-in instance provided by the HostedPluginTest fixture and checks
 * the output. Checks cover exact pass-through with default parameters or with any of three
 * switches set, a 6 dB bell boost at 1 kHz, two instances interleaved block by block, and how the
 * play head moves. RunCase turns a block-size pattern and transport state into RenderSettings, so
 * one signal is rendered under several host behaviours. Levels are compared as dB differences over
 * a window that starts after parameter smoothing has settled.
 */
#include "tests/e2e/HostedPluginTest.h"

#include "tests/common/TestSignals.h"

namespace audioTest
{
namespace
{
constexpr double sampleRate = 48000.0;
// 1 kHz at 48 kHz repeats every 48 samples; levels are measured over whole periods.
constexpr double toneHz = 1000.0;
// Half a second of samples at 48 kHz.
constexpr int halfSecond = 24000;
// The window from 19200 to 24000 is 4800 samples, which is exactly 100 periods of the 48-sample
// tone.
constexpr int measureFrom = 19200; // 400 ms in: long after the 30 ms parameter smoothing

// Uses exact float equality and reports only the first difference in where: a shape mismatch
// first, then the first differing sample in channel order.
bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, juce::String& where)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
    {
        where = "shape " + juce::String (a.getNumChannels()) + "x" + juce::String (a.getNumSamples()) + " vs " +
                juce::String (b.getNumChannels()) + "x" + juce::String (b.getNumSamples());
        return false;
    }

    for (int c = 0; c < a.getNumChannels(); ++c)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            if (a.getSample (c, i) != b.getSample (c, i))
            {
                where = "channel " + juce::String (c) + " sample " + juce::String (i) + ": " +
                        juce::String (a.getSample (c, i), 9) + " vs " + juce::String (b.getSample (c, i), 9);
                return false;
            }
        }
    }

    return true;
}

juce::AudioBuffer<float> noiseInput (int numSamples)
{
    // Different noise per channel, so that a channel swap or copy shows.
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int c = 0; c < 2; ++c)
    {
        // Seeds 11 and 12 give the two channels distinct noise that repeats from run to run.
        const auto samples = TestSignals::whiteNoise (numSamples, 0.7, 11 + c);
        buffer.copyFrom (c, 0, samples.data(), numSamples);
    }

    return buffer;
}

juce::AudioBuffer<float> toneInput()
{
    // A peak of 0.25 leaves room for a +6 dB boost to about 0.5 without clipping.
    return stereoOf (TestSignals::sine (toneHz, sampleRate, halfSecond, 0.25));
}

// One way of running audio through the plug-in.
struct RunCase
{
    const char* name;
    std::vector<int> blockSizes;
    bool playHeadAttached;
    bool playing;

    RenderSettings settings() const
    {
        RenderSettings s;
        s.blockSizes = blockSizes;
        // 4096 covers the largest block in any case here.
        s.maximumBlockSize = 4096;
        s.playHeadAttached = playHeadAttached;
        s.playing = playing;
        return s;
    }
};

double gainDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, int channel)
{
    // Input and output are measured over the same window on the same channel, so the result is the
    // plug-in's gain at the tone.
    return levelDb (output, channel, measureFrom, halfSecond) - levelDb (input, channel, measureFrom, halfSecond);
}
} // namespace

using AudioTest = HostedPluginTest;

TEST_F (AudioTest, DefaultParametersPassAudioBitExactly)
{
    // One second of noise, so the odd block sizes cross many block boundaries.
    const auto input = noiseInput (48000);

    // The zero-length blocks check that an empty process call leaves the following audio
    // unchanged.
    for (const auto& c :
         {RunCase{"512, playing", {512}, true, true},
          RunCase{"odd sizes with empty blocks", {1, 0, 7, 33, 0, 511, 100, 4096}, true, true},
          RunCase{"stopped transport", {480}, true, false}, RunCase{"no play head", {256, 1000}, false, true}})
    {
        juce::String where;
        EXPECT_TRUE (bitIdentical (renderThrough (plugin(), input, c.settings()), input, where))
            << c.name << ": " << where;
    }
}

TEST_F (AudioTest, BellAt1kHzRaisesA1kHzToneBy6dB)
{
    // Parameters are set by key from text, as a host would display them.
    setParameter (plugin(), "b4Freq", "1000");
    setParameter (plugin(), "b4Gain", "6");
    const auto input = toneInput();

    // The EQ runs whether or not the host plays, and whatever the block sizes.
    for (const auto& c : {RunCase{"512, playing", {512}, true, true}, RunCase{"stopped", {512}, true, false},
                          RunCase{"no play head", {512}, false, true},
                          RunCase{"odd sizes with empty blocks", {1, 7, 0, 33, 100, 511, 13}, true, true}})
    {
        const auto output = renderThrough (plugin(), input, c.settings());

        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR (gainDb (output, input, channel), 6.0, 0.05) << c.name << ", channel " << channel;
    }
}

TEST_F (AudioTest, EqSwitchedOffOrPluginBypassedLeavesAudioUntouched)
{
    const auto input = noiseInput (24000);

    // Each switch gets its own instance, so no switch carries over between cases. Bypass takes
    // effect when it is "On" and the other two when they are "Off", and the 12 dB gain would show
    // if a switch failed.
    for (const auto* switchKey : {"eqOn", "b4On", "Bypass"})
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        setParameter (*instance, "b4Gain", "12");
        setParameter (*instance, switchKey, juce::String (switchKey) == "Bypass" ? "On" : "Off");

        juce::String where;
        EXPECT_TRUE (bitIdentical (renderThrough (*instance, input), input, where)) << switchKey << ": " << where;
    }
}

TEST_F (AudioTest, TwoInstancesProcessIndependently)
{
    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    setParameter (plugin(), "b4Freq", "1000");
    setParameter (plugin(), "b4Gain", "6");

    PluginRunner boostedRunner (plugin()), plainRunner (*second);
    juce::String error;
    RenderSettings settings;
    // Both runners are prepared identically at 48 kHz with 512-sample blocks.
    ASSERT_TRUE (boostedRunner.prepare (settings.layout, sampleRate, 512, error)) << error;
    ASSERT_TRUE (plainRunner.prepare (settings.layout, sampleRate, 512, error)) << error;

    const auto input = toneInput();
    auto boosted = input;
    auto plain = input;

    // Interleaved block by block, as a DAW runs two tracks.
    for (int offset = 0; offset < halfSecond; offset += 512)
    {
        const auto n = juce::jmin (512, halfSecond - offset);
        // These buffers refer to the existing channel data at offset without copying, so each
        // runner processes its copy in place.
        juce::AudioBuffer<float> a (boosted.getArrayOfWritePointers(), 2, offset, n);
        juce::AudioBuffer<float> b (plain.getArrayOfWritePointers(), 2, offset, n);
        ASSERT_TRUE (boostedRunner.process (a));
        ASSERT_TRUE (plainRunner.process (b));
    }

    // Only channel 0 of the boosted copy is measured here, while the plain copy is compared sample
    // for sample.
    EXPECT_NEAR (gainDb (boosted, input, 0), 6.0, 0.05);
    juce::String where;
    EXPECT_TRUE (bitIdentical (plain, input, where)) << where;
}

TEST_F (AudioTest, PlayHeadAdvancesOnlyWhilePlaying)
{
    PluginRunner runner (plugin());
    juce::String error;
    ASSERT_TRUE (runner.prepare (RenderSettings().layout, sampleRate, 512, error)) << error;
    // Starting at 1000, a 300-sample block while playing moves the position to 1300, and a stopped
    // block leaves it there.
    runner.getPlayHead().setPositionSamples (1000);

    juce::AudioBuffer<float> block (2, 300);
    block.clear();
    ASSERT_TRUE (runner.process (block));
    EXPECT_EQ (runner.getPlayHead().getPositionSamples(), 1300);

    runner.getPlayHead().setPlaying (false);
    ASSERT_TRUE (runner.process (block));
    EXPECT_EQ (runner.getPlayHead().getPositionSamples(), 1300);

    juce::AudioBuffer<float> tooFewChannels (1, 300);
    // A mono block does not match the prepared stereo layout, so process returns false.
    EXPECT_FALSE (runner.process (tooFewChannels));
}
} // namespace audioTest
