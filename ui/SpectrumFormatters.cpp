/*
 * Builds display strings for dB values, frequencies and optional values; each call returns a new
 * juce::String.
 */
#include "ui/SpectrumFormatters.h"

#include <cmath>

juce::String formatSignedDb (float value, int decimals)
{
    return (value >= 0.0f ? "+" : "") + juce::String (value, decimals);
}

juce::String formatFrequency (float hz)
{
    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " Hz";

    // For example, 1000 Hz reads "1.00 kHz" and 12500 Hz reads "12.5 kHz".
    return juce::String (hz / 1000.0f, hz < 10000.0f ? 2 : 1) + " kHz";
}

juce::String formatOrDash (double value)
{
    if (! std::isfinite (value))
        return "--";
    return juce::String (value, 1);
}
