#pragma once

#include <juce_core/juce_core.h>

// Number formatting of the dynamics page. Any thread; each call allocates its string.

// "--" when value is not finite, else value with that many decimals, with "+" in front of
// values at or above zero (a negative value carries its own minus).
juce::String formatSignedValue (double value, int decimals);

// Whole seconds as minutes:seconds ("1:15" for 75.9, "60:00" for 3600); negative or
// non-finite times read 0:00.
juce::String formatMinutesSeconds (double seconds);

// The value of a metric card's row: "--" when the record is not valid or the value is not
// finite; signed for the loudest section (a difference from the average), plain otherwise.
juce::String formatMetricValue (double value, bool recordValid, bool signedValue);
