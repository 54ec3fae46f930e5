#include "tests/e2e/HostedPluginTest.h"

#include "tests/common/TestSignals.h"
#include "tools/host/BusLayouts.h"

using BusLayoutTest = HostedPluginTest;

TEST_F (BusLayoutTest, AcceptsMatchingMonoOrStereoOnly)
{
    struct Case
    {
        const char* layout;
        bool accepted;
    };

    for (const auto& c :
         {Case{"stereo>stereo", true}, Case{"mono>mono", true}, Case{"stereo>mono", false}, Case{"mono>stereo", false},
          Case{"5.1>5.1", false}, Case{"stereo>5.1", false}, Case{"5.1>stereo", false}})
    {
        juce::AudioProcessor::BusesLayout layout;
        ASSERT_TRUE (BusLayouts::parse (c.layout, layout)) << c.layout;
        EXPECT_EQ (BusLayouts::isAccepted (plugin(), layout), c.accepted) << c.layout;
    }
}

// VST3 has no arrangement without an input: a host switches the input bus off instead, and
// JUCE's wrapper accepts that whatever the processor says, keeping the processor on a layout it
// supports and feeding it silence. So through VST3 "no input" is accepted, and must give
// silence rather than stale or unfiltered input.
TEST_F (BusLayoutTest, InputBusSwitchedOffGivesSilence)
{
    juce::AudioProcessor::BusesLayout layout;
    ASSERT_TRUE (BusLayouts::parse ("none>stereo", layout));
    EXPECT_TRUE (BusLayouts::isAccepted (plugin(), layout));

    RenderSettings settings;
    settings.layout = layout;
    const auto input = stereoOf (TestSignals::sine (1000.0, 48000.0, 4800, 0.5));
    const auto output = renderThrough (plugin(), input, settings);

    ASSERT_EQ (output.getNumChannels(), 2);
    EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f);
}

TEST_F (BusLayoutTest, MonoLayoutProcessesOneChannel)
{
    RenderSettings settings;
    ASSERT_TRUE (BusLayouts::parse ("mono", settings.layout));

    const auto samples = TestSignals::whiteNoise (9600, 0.5, 3);
    juce::AudioBuffer<float> input (1, (int) samples.size());
    input.copyFrom (0, 0, samples.data(), (int) samples.size());

    const auto output = renderThrough (plugin(), input, settings);
    ASSERT_EQ (output.getNumChannels(), 1);

    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << "sample " << i;

    setParameter (plugin(), "b4Freq", "1000");
    setParameter (plugin(), "b4Gain", "6");
    const auto sine = TestSignals::sine (1000.0, 48000.0, 24000, 0.25);
    juce::AudioBuffer<float> sineInput (1, (int) sine.size());
    sineInput.copyFrom (0, 0, sine.data(), (int) sine.size());

    const auto boosted = renderThrough (plugin(), sineInput, settings);
    EXPECT_NEAR (levelDb (boosted, 0, 19200, 24000) - levelDb (sineInput, 0, 19200, 24000), 6.0, 0.05);
}
