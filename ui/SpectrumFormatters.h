#pragma once

#include <juce_core/juce_core.h>

// Number texts shared by the spectrum view and the editor's side panel and band table. JUCE's
// juce::String (value, decimals) does the printing: fixed notation, correctly rounded, a small
// negative value keeping its minus sign ("-0.0"). Any thread (they allocate).

// "+" for a value of 0 or more (decided before rounding), then the value with decimals places.
juce::String formatSignedDb (float value, int decimals);

// "80 Hz" below 1 kHz (nearest whole Hz), "1.00 kHz" below 10 kHz, "10.0 kHz" from there up.
juce::String formatFrequency (float hz);

// "--" for an infinite or NaN value (nothing measured yet), else the value with one decimal.
juce::String formatOrDash (double value);
