#include "processor/ParameterLayout.h"

#include "analysis/EqBandTable.h"

namespace
{
constexpr int parameterVersionHint = 1;

juce::ParameterID makeId (const juce::String& id)
{
    return {id, parameterVersionHint};
}

juce::NormalisableRange<float> makeSkewedRange (float start, float end, float interval, float centre)
{
    juce::NormalisableRange<float> range (start, end, interval);
    range.setSkewForCentre (centre);
    return range;
}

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

    layout.add (std::make_unique<AudioParameterChoice> (makeId (ParameterIds::monitor), "Monitor",
                                                        juce::StringArray{"Mix", "Reference"}, 0));
    layout.add (std::make_unique<AudioParameterBool> (makeId (ParameterIds::autoGain), "Auto Gain Match", true));
    layout.add (std::make_unique<AudioParameterFloat> (makeId (ParameterIds::trim), "Ref Trim",
                                                       juce::NormalisableRange<float> (-24.0f, 24.0f, 0.1f), 0.0f,
                                                       AudioParameterFloatAttributes().withLabel ("dB")));
    layout.add (std::make_unique<AudioParameterChoice> (makeId (ParameterIds::mode), "Analysis Mode",
                                                        juce::StringArray{"Average", "Live"}, 0));
    layout.add (std::make_unique<AudioParameterChoice> (makeId (ParameterIds::smoothing), "Smoothing",
                                                        juce::StringArray{"1/3 oct", "1/6 oct", "1/12 oct"}, 1));
    layout.add (std::make_unique<AudioParameterChoice> (makeId (ParameterIds::tilt), "Display Tilt",
                                                        juce::StringArray{"0 dB/oct", "3 dB/oct", "4.5 dB/oct"}, 0));
    layout.add (std::make_unique<AudioParameterBool> (makeId (ParameterIds::eqOn), "EQ On", true));

    for (int parameterNumber = 1; parameterNumber <= numEqBands; ++parameterNumber)
    {
        const int band = displayBandForParameterNumber (parameterNumber);
        const auto& defaults = eqBandDefaults[band];
        const juce::String prefix = "EQ " + juce::String (band + 1) + " ";

        layout.add (std::make_unique<AudioParameterBool> (makeId (bandParameterId (band, BandParameter::on)),
                                                          prefix + bandParameterSuffix (BandParameter::on), true));
        layout.add (std::make_unique<AudioParameterFloat> (
            makeId (bandParameterId (band, BandParameter::frequency)),
            prefix + bandParameterSuffix (BandParameter::frequency), makeSkewedRange (20.0f, 20000.0f, 0.1f, 1000.0f),
            defaults.frequencyHz, AudioParameterFloatAttributes().withLabel ("Hz")));
        layout.add (std::make_unique<AudioParameterFloat> (makeId (bandParameterId (band, BandParameter::gain)),
                                                           prefix + bandParameterSuffix (BandParameter::gain),
                                                           juce::NormalisableRange<float> (-18.0f, 18.0f, 0.1f), 0.0f,
                                                           AudioParameterFloatAttributes().withLabel ("dB")));
        layout.add (std::make_unique<AudioParameterFloat> (makeId (bandParameterId (band, BandParameter::q)),
                                                           prefix + bandParameterSuffix (BandParameter::q),
                                                           makeSkewedRange (0.1f, 10.0f, 0.01f, 1.0f), defaults.q));
    }

    return layout;
}
