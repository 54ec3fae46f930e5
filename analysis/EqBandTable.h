#pragma once

#include "analysis/BiquadCoefficients.h"

#include <juce_core/juce_core.h>

// The seven display bands of the EQ, left to right. Display bands 5 and 6 carry parameter
// numbers 7 and 6: every conversion from a display band to a parameter ID goes through this
// table so saved projects keep their meaning.
struct EqBandDefault
{
    int parameterNumber;
    int bandType; // an EqBandType
    float frequencyHz;
    float q;
};

constexpr int numEqBands = 7;

constexpr EqBandDefault eqBandDefaults[numEqBands] = {
    {1, EqBandType::lowShelf, 80.0f, 0.71f},     {2, EqBandType::bell, 220.0f, 1.0f},
    {3, EqBandType::bell, 600.0f, 1.0f},         {4, EqBandType::bell, 1500.0f, 1.0f},
    {5, EqBandType::bell, 3500.0f, 1.0f},        {7, EqBandType::bell, 7500.0f, 1.0f},
    {6, EqBandType::highShelf, 12000.0f, 0.71f},
};

// The EqBandType of a display band (a bell for a number outside 0 to 6).
constexpr int eqBandType (int displayBand) noexcept
{
    return displayBand >= 0 && displayBand < numEqBands ? eqBandDefaults[displayBand].bandType : EqBandType::bell;
}

// The four parameters of each band, in the order the layout creates them.
enum class BandParameter
{
    on,
    frequency,
    gain,
    q
};

constexpr BandParameter bandParameters[] = {BandParameter::on, BandParameter::frequency, BandParameter::gain,
                                            BandParameter::q};

// The word that ends a band parameter's ID and name: "On", "Freq", "Gain" or "Q".
constexpr const char* bandParameterSuffix (BandParameter parameter) noexcept
{
    switch (parameter)
    {
        case BandParameter::on:
            return "On";
        case BandParameter::frequency:
            return "Freq";
        case BandParameter::gain:
            return "Gain";
        case BandParameter::q:
            return "Q";
    }
    return "";
}

// "b" + the band's parameter number + the parameter's suffix; displayBand 0 to 6.
// Allocates (returns a juce::String): never on the audio thread.
juce::String bandParameterId (int displayBand, BandParameter parameter);
