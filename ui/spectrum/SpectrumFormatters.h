#pragma once

#include <juce_core/juce_core.h>

// Number texts shared by the spectrum view and the editor's side panel and band table. JUCE's
// juce::String (value, decimals) does the printing: fixed notation, correctly rounded, a small
// negative value keeping its minus sign ("-0.0"). Any thread (they allocate).

// Every one of them prints "--" for an infinite or NaN value (nothing measured yet, or a value
// no number can show), so no text of the window reads "nan" or "inf".

// The value with decimals places.
juce::String formatFixed (double value, int decimals);

// "+" for a value of 0 or more (decided before rounding), then the value with decimals places.
juce::String formatSignedDb (float value, int decimals);

// "80 Hz" below 1 kHz (nearest whole Hz), "1.00 kHz" below 10 kHz, "10.0 kHz" from there up.
juce::String formatFrequency (float hz);

// The value with one decimal.
juce::String formatOrDash (double value);
