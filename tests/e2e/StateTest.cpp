/*
 * Checks the plug-in's saved state the way a host handles it. State captured from one hosted
 * instance and restored into a fresh one must give the same parameters and the same processing.
 * The state must also survive a trip through a file and hold the plug-in's XML parameter tree, and
 * that tree can be edited before a restore. Damaged, out-of-range or non-numeric state must leave
 * an instance with in-range values and finite audio; stateWithValue builds the edited states for
 * those tests.
 */
#include "tests/e2e/HostedPluginTest.h"

#include "tests/common/TestSignals.h"
#include "tools/host/HostedState.h"

namespace
{
// Each text differs from its parameter's default, so a restore that drops any one of them shows up
// in the differences. 17.9 lies just inside the gain limit of 18.
const std::pair<const char*, const char*> changedValues[] = {
    {"monitor", "Reference"}, {"autoGain", "Off"}, {"trim", "-3.5"},   {"smoothing", "1/12 oct"},
    {"tilt", "4.5 dB/oct"},   {"b1On", "Off"},     {"b3Gain", "-4.2"}, {"b4Freq", "1000"},
    {"b4Gain", "6"},          {"b6Q", "2.5"},      {"b7Freq", "5000"}, {"b7Gain", "17.9"},
};
} // namespace

using StateTest = HostedPluginTest;

TEST_F (StateTest, StateSavedInOneInstanceRestoresTheParametersInAnother)
{
    for (const auto& [key, text] : changedValues)
        setParameter (plugin(), key, text);

    const auto state = HostedState::capture (plugin());
    ASSERT_TRUE (state.isHostContainer());

    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    // Precondition: the fresh instance must differ before the restore, or the equality checked
    // after it would prove nothing.
    EXPECT_FALSE (HostedParameters::differences (plugin(), *second).isEmpty())
        << "the second instance starts at defaults";

    state.restoreInto (*second);
    // The differences are joined into one string, so a failure lists every parameter that differs,
    // one per line.
    EXPECT_EQ (HostedParameters::differences (plugin(), *second).joinIntoString ("\n"), "");

    for (const auto& [key, text] : changedValues)
        EXPECT_EQ (parameter (*second, key).getCurrentValueAsText(), parameter (plugin(), key).getCurrentValueAsText())
            << key;
}

TEST_F (StateTest, RestoredStateReachesTheAudioProcessor)
{
    setParameter (plugin(), "b4Freq", "1000");
    setParameter (plugin(), "b4Gain", "6");
    const auto state = HostedState::capture (plugin());

    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    state.restoreInto (*second);

    // A 24000-sample sine is half a second at 48 kHz; its level is measured over samples 19200 to
    // 24000, the last 0.1 s. The restored band sits at 1000 Hz with +6 dB, on the sine's
    // frequency, so the gain must come out at 6 dB within 0.05.
    const auto input = stereoOf (TestSignals::sine (1000.0, 48000.0, 24000, 0.25));
    const auto output = renderThrough (*second, input);
    EXPECT_NEAR (levelDb (output, 0, 19200, 24000) - levelDb (input, 0, 19200, 24000), 6.0, 0.05);
}

TEST_F (StateTest, StateFileRoundTripsAndHoldsThePluginsParameterTree)
{
    setParameter (plugin(), "b7Freq", "5000");

    // A name that does not yet exist keeps this file from overwriting another one in the temporary
    // folder.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("aurelith-e2e-state", ".bin");
    juce::String error;
    ASSERT_TRUE (HostedState::capture (plugin()).save (file, error)) << error;

    HostedState loadedState;
    ASSERT_TRUE (loadedState.load (file, error)) << error;
    // The file is deleted before the checks below, so their failures do not leave it behind.
    file.deleteFile();

    const auto xml = loadedState.getPluginXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "AurelithState");

    // Each parameter is a child with an "id" attribute, and its "value" attribute holds the plain
    // value, here 5000 Hz, not a normalised one.
    auto* b7Freq = xml->getChildByAttribute ("id", "b7Freq");
    ASSERT_NE (b7Freq, nullptr);
    EXPECT_NEAR (b7Freq->getDoubleAttribute ("value"), 5000.0, 0.01);

    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    loadedState.restoreInto (*second);
    EXPECT_EQ (parameter (*second, "b7Freq").getCurrentValueAsText(), "5000.0");
}

TEST_F (StateTest, EditedPluginXmlIsWhatTheNextInstanceReads)
{
    auto state = HostedState::capture (plugin());
    auto xml = state.getPluginXml();
    ASSERT_NE (xml, nullptr);

    auto* gain = xml->getChildByAttribute ("id", "b2Gain");
    ASSERT_NE (gain, nullptr);
    gain->setAttribute ("value", -7.5);

    juce::String error;
    ASSERT_TRUE (state.setPluginXml (*xml, error)) << error;
    // The reference path names a file that does not exist; the restore must still apply the edited
    // gain.
    ASSERT_TRUE (state.setPluginProperty ("refPath", "/nowhere/reference.wav", error)) << error;
    EXPECT_EQ (state.getPluginXml()->getStringAttribute ("refPath"), "/nowhere/reference.wav");

    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    state.restoreInto (*second);
    EXPECT_EQ (parameter (*second, "b2Gain").getCurrentValueAsText(), "-7.5");
}

// A host hands back whatever it stored, and stored state can be damaged. The plug-in must
// ignore what it cannot read and keep working, never crash or take garbage as values.
TEST_F (StateTest, DamagedStateLeavesTheInstanceWorking)
{
    setParameter (plugin(), "b5Gain", "3");
    const auto good = HostedState::capture (plugin());
    const auto goodComponent = good.getComponentState();
    // More than 16 bytes, so the truncated half below still has more than eight bytes.
    ASSERT_GT (goodComponent.getSize(), 16u);

    // Rebuilds a host container around a replaced component state.
    auto withComponent = [] (const juce::MemoryBlock& component)
    {
        // Builds the host's container shape: a root holding an "IComponent" child with the
        // component state in base64, stored in JUCE's binary XML form.
        juce::XmlElement container ("VST3PluginState");
        container.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (container, data);
        return HostedState (data);
    };

    const auto noise = TestSignals::randomBytes (4096, 5);

    juce::MemoryBlock truncated (goodComponent.getData(), goodComponent.getSize() / 2);
    juce::MemoryBlock empty;

    // A copy of the good state whose plug-in XML has a foreign root tag, with a b5Gain attribute
    // of 12 that must not be taken.
    auto wrongRoot = HostedState (good);
    auto otherXml = juce::XmlElement ("SomeoneElsesState");
    otherXml.setAttribute ("b5Gain", 12.0);
    juce::String error;
    ASSERT_TRUE (wrongRoot.setPluginXml (otherXml, error)) << error;

    struct Case
    {
        const char* name;
        HostedState state;
    };

    const Case cases[] = {
        {"random bytes as host state", HostedState (noise)},
        {"random bytes as component state", withComponent (noise)},
        {"truncated component state", withComponent (truncated)},
        {"empty component state", withComponent (empty)},
        {"plug-in XML with another root", wrongRoot},
    };

    for (const auto& c : cases)
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        c.state.restoreInto (*instance);

        // Every case must leave b5Gain at its default 0.0, neither the good state's 3 nor the
        // foreign 12. This holds for the truncated state too, so none of a partial state is
        // applied.
        EXPECT_EQ (parameter (*instance, "b5Gain").getCurrentValueAsText(), "0.0") << c.name;

        const auto input = stereoOf (TestSignals::whiteNoise (4800, 0.5, 2));
        const auto output = renderThrough (*instance, input);
        ASSERT_EQ (output.getNumSamples(), input.getNumSamples()) << c.name;
        // A limit of 10 is 20 dB above the 0.5 noise peak, so it catches filters that blow up.
        EXPECT_TRUE (output.getMagnitude (0, output.getNumSamples()) < 10.0f) << c.name;
    }
}

namespace
{
// A copy of the instance's state with one parameter's value attribute replaced.
HostedState stateWithValue (juce::AudioPluginInstance& instance, const juce::String& id, const juce::String& value)
{
    // If the XML or the id is missing, this records a failure but still returns a state, so the
    // calling test goes on to its next case.
    auto state = HostedState::capture (instance);
    auto xml = state.getPluginXml();

    if (xml == nullptr)
    {
        ADD_FAILURE() << "no plug-in XML in the state";
        return state;
    }

    if (auto* element = xml->getChildByAttribute ("id", id))
        element->setAttribute ("value", value);
    else
        ADD_FAILURE() << "no " << id << " in the state";

    juce::String error;
    // Writes the edited tree back into the host container, which is what restoreInto reads.
    EXPECT_TRUE (state.setPluginXml (*xml, error)) << error;
    return state;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}
} // namespace

// Values outside a parameter's range in an otherwise well-formed state come out as the
// nearest legal value.
TEST_F (StateTest, OutOfRangeValuesInStateAreClamped)
{
    struct Case
    {
        const char* id;
        const char* value;
        const char* expectedText;
    };

    // Cases above and below the range: 1000 dB gives 18.0, -1e30 gives -18.0, 0 Hz gives 20.0 and
    // a Q of 1e9 gives 10.00.
    for (const auto& c : {Case{"b4Gain", "1000", "18.0"}, Case{"b4Gain", "-1e30", "-18.0"}, Case{"b4Freq", "0", "20.0"},
                          Case{"b4Q", "1e9", "10.00"}})
    {
        const auto state = stateWithValue (plugin(), c.id, c.value);
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        state.restoreInto (*instance);

        EXPECT_EQ (parameter (*instance, c.id).getCurrentValueAsText(), c.expectedText) << c.id << " = " << c.value;
    }
}

// Text that is no finite number where a value belongs must not turn into a parameter value
// outside the range, and above all not into non-finite audio.
TEST_F (StateTest, NonNumbersInStateNeverReachTheAudio)
{
    struct Case
    {
        const char* id;
        const char* value;
    };

    for (const auto& c : {Case{"b4Gain", "nan"}, Case{"b4Freq", "inf"}, Case{"b4Q", "-inf"}, Case{"b4Gain", "banana"}})
    {
        const auto state = stateWithValue (plugin(), c.id, c.value);
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        state.restoreInto (*instance);

        const auto normalised = parameter (*instance, c.id).getValue();
        // A NaN fails both comparisons, so this check also catches a non-finite normalised value.
        EXPECT_TRUE (normalised >= 0.0f && normalised <= 1.0f) << c.id << " = " << c.value << " -> " << normalised;

        const auto input = stereoOf (TestSignals::sine (1000.0, 48000.0, 9600, 0.25));
        EXPECT_TRUE (allFinite (renderThrough (*instance, input))) << c.id << " = " << c.value;
    }
}
