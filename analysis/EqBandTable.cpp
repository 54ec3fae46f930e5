#include "analysis/EqBandTable.h"

juce::String bandParameterId (int displayBand, const char* suffix)
{
    jassert (displayBand >= 0 && displayBand < numEqBands);
    return "b" + juce::String (eqBandDefaults[displayBand].parameterNumber) + suffix;
}
