/*
 * Number formatting for the spectrum read-outs. A non-finite value returns "--" before
 * juce::String prints anything.
 */
#include "ui/spectrum/SpectrumFormatters.h"

#include <cmath>

namespace
{
const juce::String noValueText ("--");
} // namespace

juce::String formatFixed (double value, int decimals)
{
    if (! std::isfinite (value))
        return noValueText;
    return juce::String (value, decimals);
}

juce::String formatSignedDb (float value, int decimals)
{
    if (! std::isfinite (value))
        return noValueText;
    // The sign is chosen before rounding, so 0 prints "+0.0".
    return (value >= 0.0f ? "+" : "") + juce::String (value, decimals);
}

juce::String formatFrequency (float hz)
{
    if (! std::isfinite (hz))
        return noValueText;

    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " Hz";

    // For example, 1234 Hz prints "1.23 kHz" and 12345 Hz prints "12.3 kHz". The 1 kHz test comes
    // before rounding, so 999.6 Hz prints "1000 Hz".
    return juce::String (hz / 1000.0f, hz < 10000.0f ? 2 : 1) + " kHz";
}

juce::String formatOrDash (double value)
{
    return formatFixed (value, 1);
}
