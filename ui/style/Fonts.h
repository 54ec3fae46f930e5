#pragma once

#include <juce_graphics/juce_graphics.h>

// The font of every user-interface text: "Leelawadee UI" where it is installed, else the face
// embedded in the binary, both extended with the symbols the window draws ("Δ", "⚠") and with
// Thai mark placement. Its height is size × 0.9 (a JUCE height in pixels). styleFlags is
// juce::Font::plain or juce::Font::bold; ask for bold here rather than calling setBold on the
// result, which would drop the embedded face. Message thread.
juce::Font uiFont (float size, int styleFlags);

// JUCE's default monospaced face at exactly height; for numbers, digits and Latin only.
juce::Font makeFont (float height);

// The typeface uiFont draws with, regular or bold; built once on first use.
juce::Typeface::Ptr getUiTypeface (bool bold);
