/*
 * Checks, through a hosted instance of the built plug-in, the parameter list a host sees and how
 * it reads and parses values. The first test compares the host's list index by index against the
 * table from expectedParameters, then checks that JUCE's bypass comes last. The other tests check
 * the text shown at the middle of the skewed ranges, how text a host types is parsed, clamped and
 * read back, and that unreadable text and unknown ids are refused.
 */
#include "tests/e2e/HostedPluginTest.h"

namespace
{
struct ExpectedParameter
{
    juce::String pluginId;
    juce::String name;
    juce::String defaultText;
    juce::String minimumText;
    juce::String maximumText;
    juce::String unit;
    int numSteps; // 0: continuous
};

// Rows are in host parameter order: seven global parameters, then On, Freq, Gain and Q for bands 1
// to 7. That gives 7 + 7 × 4 = 35 rows, and the row index is the index the host must report.
std::vector<ExpectedParameter> expectedParameters()
{
    std::vector<ExpectedParameter> expected{
        {"monitor", "Monitor", "Mix", "Mix", "Reference", "", 2},
        {"autoGain", "Auto Gain Match", "On", "Off", "On", "", 2},
        {"trim", "Ref Trim", "0.0", "-24.0", "24.0", "dB", 0},
        {"mode", "Analysis Mode", "Average", "Average", "Live", "", 2},
        {"smoothing", "Smoothing", "1/6 oct", "1/3 oct", "1/12 oct", "", 3},
        {"tilt", "Display Tilt", "0 dB/oct", "0 dB/oct", "4.5 dB/oct", "", 3},
        {"eqOn", "EQ On", "On", "Off", "On", "", 2},
    };

    // Band groups in parameter-number order; band 6 is shown as EQ 7 (the high shelf) and
    // band 7 as EQ 6.
    struct Band
    {
        int number, shownAs;
        const char* frequency;
        const char* q;
    };

    // Each band has its own default frequency and Q, but all bands share the same ranges: 20 to
    // 20000 Hz, Q 0.10 to 10.00 and gain ±18 dB.
    for (const auto& band : {Band{1, 1, "80.0", "0.71"}, Band{2, 2, "220.0", "1.00"}, Band{3, 3, "600.0", "1.00"},
                             Band{4, 4, "1500.0", "1.00"}, Band{5, 5, "3500.0", "1.00"}, Band{6, 7, "12000.0", "0.71"},
                             Band{7, 6, "7500.0", "1.00"}})
    {
        // The id uses the band number and the name uses the shown number, so band 6 gives "b6Freq"
        // and "EQ 7 Freq".
        const auto id = "b" + juce::String (band.number);
        const auto name = "EQ " + juce::String (band.shownAs) + " ";
        expected.push_back ({id + "On", name + "On", "On", "Off", "On", "", 2});
        expected.push_back ({id + "Freq", name + "Freq", band.frequency, "20.0", "20000.0", "Hz", 0});
        expected.push_back ({id + "Gain", name + "Gain", "0.0", "-18.0", "18.0", "dB", 0});
        expected.push_back ({id + "Q", name + "Q", band.q, "0.10", "10.00", "", 0});
    }

    return expected;
}

// Seven globals plus four parameters for each of seven bands; the host sees one more, the bypass.
constexpr int numPluginParameters = 35;
} // namespace

using ParametersTest = HostedPluginTest;

TEST_F (ParametersTest, HostSeesThe35ParametersInOrderThenJucesBypass)
{
    const auto described = HostedParameters::describeAll (plugin());
    const auto expected = expectedParameters();
    // The table's own size is checked first, so a row added to or dropped from expectedParameters
    // fails here rather than as a shifted index.
    ASSERT_EQ ((int) expected.size(), numPluginParameters);
    ASSERT_EQ ((int) described.size(), numPluginParameters + 1);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        const auto& d = described[i];
        SCOPED_TRACE (("index " + juce::String ((int) i) + ", " + e.pluginId).toStdString());

        EXPECT_EQ (d.index, (int) i);
        EXPECT_EQ (d.vstId, HostedParameters::vstIdForPluginId (e.pluginId));
        EXPECT_EQ (d.name, e.name);
        EXPECT_EQ (d.defaultText, e.defaultText);
        // A fresh instance has untouched parameters, so each current text must be its default.
        EXPECT_EQ (d.currentText, e.defaultText);
        EXPECT_EQ (d.minimumText, e.minimumText);
        EXPECT_EQ (d.maximumText, e.maximumText);
        EXPECT_EQ (d.unit, e.unit);
        EXPECT_EQ (d.numSteps, e.numSteps);
        EXPECT_TRUE (d.automatable);
    }

    const auto& bypass = described.back();
    EXPECT_EQ (bypass.name, "Bypass");
    EXPECT_EQ (bypass.defaultText, "Off");
    // The bypass must be the last parameter object itself, not just a parameter named "Bypass".
    EXPECT_EQ (plugin().getBypassParameter(), plugin().getParameters().getLast());
}

// Halfway along a linear range would read 10010.0 Hz for Freq and 5.05 for Q; reading 1000.0 and
// 1.00 shows both ranges are skewed. Gain and trim, symmetric about 0 dB, read 0.0.
TEST_F (ParametersTest, SkewedRangesCentreOnTheirMiddleValues)
{
    for (int band = 1; band <= 7; ++band)
    {
        const auto id = "b" + juce::String (band);
        EXPECT_EQ (parameter (plugin(), id + "Freq").getText (0.5f, 64), "1000.0") << id;
        EXPECT_EQ (parameter (plugin(), id + "Q").getText (0.5f, 64), "1.00") << id;
        EXPECT_EQ (parameter (plugin(), id + "Gain").getText (0.5f, 64), "0.0") << id;
    }

    EXPECT_EQ (parameter (plugin(), "trim").getText (0.5f, 64), "0.0");
}

TEST_F (ParametersTest, ValuesSetByTheHostReadBackAsText)
{
    struct Case
    {
        const char* key;
        const char* text;
        const char* readBack;
    };

    // Keys here are ids, displayed names ("Smoothing", "EQ 4 Gain") and an index ("6" is eqOn in
    // the table above). The last case, 40 dB, must read back clamped to 18.0.
    for (const auto& c :
         {Case{"monitor", "Reference", "Reference"}, Case{"Smoothing", "1/12 oct", "1/12 oct"},
          Case{"EQ 4 Gain", "6", "6.0"}, Case{"b4Freq", "1000 Hz", "1000.0"}, Case{"trim", "-3.5", "-3.5"},
          Case{"b7Q", "2.5", "2.50"}, Case{"6", "Off", "Off"}, Case{"b2Gain", "40", "18.0"}})
    {
        setParameter (plugin(), c.key, c.text);
        EXPECT_EQ (parameter (plugin(), c.key).getCurrentValueAsText(), c.readBack) << c.key << " = " << c.text;
    }
}

TEST_F (ParametersTest, NonsenseValuesAreRefused)
{
    // None of these texts fits its parameter: a word for a gain, a choice the monitor lacks, "7"
    // for a two-choice switch, and a number behind a stray sign.
    for (const auto& [key, text] :
         {std::pair{"b4Gain", "loud"}, std::pair{"monitor", "Both"}, std::pair{"eqOn", "7"}, std::pair{"trim", "@1.5"}})
    {
        juce::String error;
        float normalised = 0.0f;
        EXPECT_FALSE (HostedParameters::parseValue (parameter (plugin(), key), text, normalised, error)) << key;
        EXPECT_TRUE (error.isNotEmpty());
    }

    EXPECT_EQ (HostedParameters::find (plugin(), "noSuchParameter"), nullptr);
}
