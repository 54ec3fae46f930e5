#pragma once

#include <juce_core/juce_core.h>

// The seven display bands of the EQ, left to right. Display bands 5 and 6 carry parameter
// numbers 7 and 6: every conversion from a display band to a parameter ID goes through this
// table so saved projects keep their meaning.
struct EqBandDefault
{
    int parameterNumber;
    int bandType; // code for makeEqCoefficients: 0 low shelf, 1 bell, 2 high shelf
    float frequencyHz;
    float q;
};

constexpr int numEqBands = 7;

constexpr EqBandDefault eqBandDefaults[numEqBands] = {
    { 1, 0, 80.0f, 0.71f },
    { 2, 1, 220.0f, 1.0f },
    { 3, 1, 600.0f, 1.0f },
    { 4, 1, 1500.0f, 1.0f },
    { 5, 1, 3500.0f, 1.0f },
    { 7, 1, 7500.0f, 1.0f },
    { 6, 2, 12000.0f, 0.71f },
};

// The band type of a display band: 0 is the low shelf, 6 the high shelf, the rest are bells.
constexpr int eqBandType (int displayBand) noexcept
{
    return displayBand == 0 ? 0 : (displayBand == numEqBands - 1 ? 2 : 1);
}

// "b" + the band's parameter number + suffix ("On", "Freq", "Gain" or "Q"); displayBand 0 to 6.
// Allocates (returns a juce::String): never on the audio thread.
juce::String bandParameterId (int displayBand, const char* suffix);
