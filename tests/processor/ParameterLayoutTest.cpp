/*
 * Checks the processor's parameters as a host sees them: 35 entries in a fixed order, each with
 * its ID, display name, version hint and default, then ranges, steps, skews, labels and the
 * smoothing choices. The last test checks that each display band's atomic values come from the
 * matching parameters. parameterAt reads by host index through getParameters(), while the range
 * tests look parameters up by ID in processor.parameters, so both ways of reaching a parameter are
 * covered.
 */
#include "processor/AurelithProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Looks up a parameter by host index and casts it so that its ID, range and default can be read;
// an entry that is not a RangedAudioParameter is recorded as a failure.
juce::RangedAudioParameter& parameterAt (AurelithProcessor& processor, int index)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    EXPECT_NE (parameter, nullptr);
    return *parameter;
}
} // namespace

TEST (ParameterLayout, HostOrderNamesAndDefaults)
{
    AurelithProcessor processor;
    const auto& parameters = processor.getParameters();
    // Asserted rather than expected, so that the index lookups below stay inside the array.
    ASSERT_EQ (parameters.size(), 35);

    struct Case
    {
        int index;
        const char* id;
        const char* name;
        float defaultValue;
    };
    // Band groups sit at 7 + (n − 1) * 4, so b1 covers indices 7..10 and b6 covers 27..30. The IDs
    // b6 and b7 carry the display names "EQ 7" and "EQ 6", and this table pins that pairing.
    const Case cases[] = {
        {0, "monitor", "Monitor", 0.0f},      {1, "autoGain", "Auto Gain Match", 1.0f},
        {2, "trim", "Ref Trim", 0.0f},        {3, "mode", "Analysis Mode", 0.0f},
        {4, "smoothing", "Smoothing", 1.0f},  {5, "tilt", "Display Tilt", 0.0f},
        {6, "eqOn", "EQ On", 1.0f},           {7, "b1On", "EQ 1 On", 1.0f},
        {8, "b1Freq", "EQ 1 Freq", 80.0f},    {10, "b1Q", "EQ 1 Q", 0.71f},
        {12, "b2Freq", "EQ 2 Freq", 220.0f},  {16, "b3Freq", "EQ 3 Freq", 600.0f},
        {20, "b4Freq", "EQ 4 Freq", 1500.0f}, {24, "b5Freq", "EQ 5 Freq", 3500.0f},
        {27, "b6On", "EQ 7 On", 1.0f},        {28, "b6Freq", "EQ 7 Freq", 12000.0f},
        {29, "b6Gain", "EQ 7 Gain", 0.0f},    {30, "b6Q", "EQ 7 Q", 0.71f},
        {31, "b7On", "EQ 6 On", 1.0f},        {32, "b7Freq", "EQ 6 Freq", 7500.0f},
        {34, "b7Q", "EQ 6 Q", 1.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& parameter = parameterAt (processor, c.index);
        EXPECT_EQ (parameter.getParameterID(), juce::String (c.id));
        EXPECT_EQ (parameter.getName (100), juce::String (c.name));
        EXPECT_EQ (parameter.getVersionHint(), 1);
        // getDefaultValue() is normalised to 0..1, and convertFrom0to1 turns it back into a plain
        // value, so b1Freq's default comes back as 80 Hz.
        EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (parameter.getDefaultValue()), c.defaultValue);
    }

    // Every band group runs On, Freq, Gain, Q.
    const char* suffixes[] = {"On", "Freq", "Gain", "Q"};
    // For example, n = 3 and k = 1 give index 7 + 8 + 1 = 16 and the ID "b3Freq", which agrees
    // with the case table above.
    for (int n = 1; n <= 7; ++n)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (parameterAt (processor, 7 + (n - 1) * 4 + k).getParameterID(),
                       "b" + juce::String (n) + suffixes[k]);
}

TEST (ParameterLayout, RangesStepsAndSkews)
{
    AurelithProcessor processor;

    struct Case
    {
        const char* id;
        float start, end, interval;
        float valueAtHalf;
        const char* label;
    };
    // valueAtHalf is the plain value at the normalised midpoint: 0 dB for the symmetric dB ranges,
    // 1000 Hz for the frequency ranges instead of the linear 10010 Hz, and Q 1.0 for the range
    // 0.1..10.
    const Case cases[] = {
        {"trim", -24.0f, 24.0f, 0.1f, 0.0f, "dB"},
        {"b3Freq", 20.0f, 20000.0f, 0.1f, 1000.0f, "Hz"},
        {"b7Freq", 20.0f, 20000.0f, 0.1f, 1000.0f, "Hz"},
        {"b2Gain", -18.0f, 18.0f, 0.1f, 0.0f, "dB"},
        {"b5Q", 0.1f, 10.0f, 0.01f, 1.0f, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* parameter = processor.parameters.getParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, c.start);
        EXPECT_FLOAT_EQ (range.end, c.end);
        EXPECT_FLOAT_EQ (range.interval, c.interval);
        // The tolerance absorbs float rounding in the skewed conversion.
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), c.valueAtHalf, 0.05f);
        EXPECT_EQ (parameter->getLabel(), juce::String (c.label));
    }

    // 0.2299045 equals log(0.5) / log((1000 − 20) / (20000 − 20)), the skew that places 1000 Hz at
    // the midpoint; 0.2890648 equals log(0.5) / log((1 − 0.1) / (10 − 0.1)), which places Q 1.0
    // there.
    EXPECT_NEAR (processor.parameters.getParameter ("b1Freq")->getNormalisableRange().skew, 0.2299045f, 1e-6f);
    EXPECT_NEAR (processor.parameters.getParameter ("b1Q")->getNormalisableRange().skew, 0.2890648f, 1e-6f);

    // Values snap to the step.
    EXPECT_NEAR (processor.parameters.getParameter ("trim")->getNormalisableRange().snapToLegalValue (3.14f), 3.1f,
                 1e-5f);
    // With start 0.1 and interval 0.01, 2.345 lies 224.5 steps from the start and rounds to 225
    // steps, which gives 2.35.
    EXPECT_NEAR (processor.parameters.getParameter ("b1Q")->getNormalisableRange().snapToLegalValue (2.345f), 2.35f,
                 1e-5f);

    auto* smoothing = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("smoothing"));
    ASSERT_NE (smoothing, nullptr);
    EXPECT_EQ (smoothing->choices, juce::StringArray ({"1/3 oct", "1/6 oct", "1/12 oct"}));
    // Index 1 is "1/6 oct", which agrees with the default of 1.0 checked for "smoothing" at host
    // index 4.
    EXPECT_EQ (smoothing->getIndex(), 1);
}

TEST (ParameterLayout, DisplayBandsReadTheirOwnParameters)
{
    AurelithProcessor processor;
    const char* suffixes[] = {"On", "Freq", "Gain", "Q"};
    // Display band 5 reads b7 and band 6 reads b6, so the display order follows the names "EQ 6"
    // and "EQ 7" rather than the ID numbers.
    const int parameterNumbers[] = {1, 2, 3, 4, 5, 7, 6};

    for (int band = 0; band < numEqBands; ++band)
    {
        const auto& eqBand = processor.eqBands[band];
        // The pointers are compared for identity: each band must hold the very atomic that
        // getRawParameterValue returns, so it follows automation.
        std::atomic<float>* pointers[] = {eqBand.onValue, eqBand.frequencyValue, eqBand.gainValue, eqBand.qValue};

        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (pointers[k], processor.parameters.getRawParameterValue (
                                        "b" + juce::String (parameterNumbers[band]) + suffixes[k]));
    }
}
