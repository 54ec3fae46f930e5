/*
 * Formats the dynamics page's numbers, turning non-finite values, invalid records and out-of-range
 * times into safe placeholder texts.
 */
#include "ui/dynamics/DynamicsFormat.h"

#include "ui/spectrum/SpectrumFormatters.h"

#include <cmath>

namespace
{
// Built once and returned by every function here that has no value to show.
const juce::String noValueText ("--");

// Well past any timeline (two hours is 7200 s), and small enough to stay an int.
constexpr double longestFormattedSeconds = 1.0e9;
} // namespace

juce::String formatSignedValue (double value, int decimals)
{
    if (! std::isfinite (value))
        return noValueText;

    const juce::String number (value, decimals);
    // Zero gets a plus as well: 0.0 reads "+0.0".
    return value >= 0.0 ? "+" + number : number;
}

juce::String formatMinutesSeconds (double seconds)
{
    const double clamped = std::isfinite (seconds) ? juce::jlimit (0.0, longestFormattedSeconds, seconds) : 0.0;
    // The value is cut down, not rounded: 75.9 becomes 75, which is 1 minute and 15 seconds.
    const int whole = (int) std::floor (clamped);
    // Minutes are not padded and have no upper limit, so 3600 s reads "60:00".
    return juce::String::formatted ("%d:%02d", whole / 60, whole % 60);
}

juce::String formatMetricValue (double value, bool recordValid, bool signedValue)
{
    if (! recordValid)
        return noValueText;
    if (signedValue)
        return formatSignedValue (value, 1);
    return formatFixed (value, 1);
}
