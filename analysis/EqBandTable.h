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

// "b" + the band's parameter number + suffix ("On", "Freq", "Gain" or "Q"); displayBand 0 to 6.
// Allocates (returns a juce::String): never on the audio thread.
juce::String bandParameterId (int displayBand, const char* suffix);
