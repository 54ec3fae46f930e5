/*
 * Builds the host's parameter list: seven global parameters, then four per EQ band (On, Freq,
 * Gain, Q). The bands are added in the order of their parameterNumber in eqBandDefaults, but each
 * band's IDs and names use its display index, so host order and display order can differ.
 */
#include "processor/ParameterLayout.h"

#include "analysis/EqBandTable.h"

namespace
{
constexpr int parameterVersionHint = 1;

juce::ParameterID makeId (const juce::String& id)
{
    return {id, parameterVersionHint};
}

// setSkewForCentre puts centre at the control's midpoint; for 20 to 20000 Hz with centre 1000,
// normalised 0.5 maps to 1 kHz.
juce::NormalisableRange<float> makeSkewedRange (float start, float end, float interval, float centre)
{
    juce::NormalisableRange<float> range (start, end, interval);
    range.setSkewForCentre (centre);
    return range;
}

// Finds the display band whose defaults carry this parameter number by a linear search; a number
// no band has asserts in debug builds and falls back to band 0.
int displayBandForParameterNumber (int parameterNumber)
{
    for (int i = 0; i < numEqBands; ++i)
        if (eqBandDefaults[i].parameterNumber == parameterNumber)
            return i;

    jassertfalse;
    return 0;
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using juce::AudioParameterBool;
    using juce::AudioParameterChoice;
    using juce::AudioParameterFloat;
    using juce::AudioParameterFloatAttributes;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<AudioParameterChoice> (
        makeId (ParameterIds::monitor), "Monitor", ParameterChoices::asStringArray (ParameterChoices::monitor), 0));
    layout.add (std::make_unique<AudioParameterBool> (makeId (ParameterIds::autoGain), "Auto Gain Match", true));
    layout.add (std::make_unique<AudioParameterFloat> (makeId (ParameterIds::trim), "Ref Trim",
                                                       juce::NormalisableRange<float> (-24.0f, 24.0f, 0.1f), 0.0f,
                                                       AudioParameterFloatAttributes().withLabel ("dB")));
    layout.add (std::make_unique<AudioParameterChoice> (makeId (ParameterIds::mode), "Analysis Mode",
                                                        ParameterChoices::asStringArray (ParameterChoices::mode), 0));
    // Default index 1 is the second label, "1/6 oct"; the other choices start at their first
    // label.
    layout.add (std::make_unique<AudioParameterChoice> (makeId (ParameterIds::smoothing), "Smoothing",
                                                        ParameterChoices::asStringArray (ParameterChoices::smoothing),
                                                        1));
    layout.add (std::make_unique<AudioParameterChoice> (makeId (ParameterIds::tilt), "Display Tilt",
                                                        ParameterChoices::asStringArray (ParameterChoices::tilt), 0));
    layout.add (std::make_unique<AudioParameterBool> (makeId (ParameterIds::eqOn), "EQ On", true));

    // Counting by parameter number fixes the host order. For example, if band index 2 holds
    // parameterNumber 1, its four parameters are added first, named "EQ 3 ...".
    for (int parameterNumber = 1; parameterNumber <= numEqBands; ++parameterNumber)
    {
        const int band = displayBandForParameterNumber (parameterNumber);
        const auto& defaults = eqBandDefaults[band];
        const juce::String prefix = "EQ " + juce::String (band + 1) + " ";

        // The id lambda copies band, and the name lambda refers to prefix; both live only for this
        // iteration, which is as long as they are used.
        const auto id = [band] (BandParameter member) { return makeId (bandParameterId (band, member)); };
        const auto name = [&prefix] (BandParameter member) { return prefix + bandParameterSuffix (member); };

        layout.add (std::make_unique<AudioParameterBool> (id (BandParameter::on), name (BandParameter::on), true));
        // Frequency and Q defaults come from the band's entry, while gain always starts at 0 dB.
        layout.add (std::make_unique<AudioParameterFloat> (
            id (BandParameter::frequency), name (BandParameter::frequency),
            makeSkewedRange (20.0f, 20000.0f, 0.1f, 1000.0f), defaults.frequencyHz,
            AudioParameterFloatAttributes().withLabel ("Hz")));
        layout.add (std::make_unique<AudioParameterFloat> (id (BandParameter::gain), name (BandParameter::gain),
                                                           juce::NormalisableRange<float> (-18.0f, 18.0f, 0.1f), 0.0f,
                                                           AudioParameterFloatAttributes().withLabel ("dB")));
        layout.add (std::make_unique<AudioParameterFloat> (id (BandParameter::q), name (BandParameter::q),
                                                           makeSkewedRange (0.1f, 10.0f, 0.01f, 1.0f), defaults.q));
    }

    return layout;
}
