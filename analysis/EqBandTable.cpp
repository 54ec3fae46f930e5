/*
 * Builds a band parameter ID from "b", the band's parameterNumber in eqBandDefaults, and the
 * parameter's suffix.
 */
#include "analysis/EqBandTable.h"

juce::String bandParameterId (int displayBand, BandParameter parameter)
{
    jassert (displayBand >= 0 && displayBand < numEqBands);
    return "b" + juce::String (eqBandDefaults[displayBand].parameterNumber) + bandParameterSuffix (parameter);
}
