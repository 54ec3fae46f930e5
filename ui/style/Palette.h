#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The colours of the window. The first eight are plain values; the four translucent ones are a
// base colour with its alpha byte replaced, built once when the library loads, before any window.
namespace Palette
{
inline const juce::Colour eqGreen{0xff7fd1a0};
inline const juce::Colour textLight{0xffeceef2};
inline const juce::Colour negativePurple{0xffa38cff};
inline const juce::Colour refOrange{0xffeca74f};
inline const juce::Colour positiveRed{0xffff7b72};
inline const juce::Colour mixCyan{0xff6fd6e8};
// The look-and-feel's accent: the same value as refOrange, named for its own role.
inline const juce::Colour accentOrange{0xffeca74f};
inline const juce::Colour textDim{0xff9aa2ad};

inline const juce::Colour panelFill = juce::Colour (0xff0b1216).withAlpha ((juce::uint8) 0xcc);
inline const juce::Colour panelOutline = juce::Colour (0xffffffff).withAlpha ((juce::uint8) 0x12);
inline const juce::Colour gridMajor = juce::Colour (0xffffffff).withAlpha ((juce::uint8) 0x17);
inline const juce::Colour gridMinor = juce::Colour (0xffffffff).withAlpha ((juce::uint8) 0x0a);

// One colour per EQ display band 0 to 6.
inline const std::array<juce::Colour, 7> bandColours{
    juce::Colour (0xffff8a65), juce::Colour (0xffffd166), juce::Colour (0xff9ccc65), juce::Colour (0xff4dd0e1),
    juce::Colour (0xff8fa2ff), juce::Colour (0xffd69cf0), juce::Colour (0xffff7fae)};
} // namespace Palette

// The literal colours of the look-and-feel and the panels, named once.
namespace UiColours
{
inline const juce::Colour windowBackground{0xff162f30};
inline const juce::Colour controlFill{0xff15181c};
inline const juce::Colour onStateFill{0xff292419};
inline const juce::Colour controlOutline{0xff3b3f46};
inline const juce::Colour popupBackground{0xff12181d};
inline const juce::Colour sliderTrack{0xff273238};
inline const juce::Colour darkInk{0xff1c1408};
inline const juce::Colour thumbRing{0xff0b1216};
} // namespace UiColours

// The band's colour, the index clamped to 0..6. Any thread.
juce::Colour bandColour (int index) noexcept;

// The window's diagonal gradient over area (top-left to bottom-right), and a fill of area with
// it. Message thread.
juce::ColourGradient backgroundGradient (juce::Rectangle<float> area);
void fillBackgroundGradient (juce::Graphics& g, juce::Rectangle<float> area);

// The rounded frame around every area of the window: a translucent fill and a 1 px outline
// drawn on the half-pixel inset so it stays crisp. Message thread.
void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius);

// drawPanel's paths, for drawing one panel in several clips: its fill, and its outline's stroke
// as Graphics strokes it in a context of that physical pixel scale. Any thread.
struct PanelPaths
{
    juce::Path fill, outline;
};
PanelPaths panelPaths (juce::Rectangle<float> area, float cornerRadius, float pixelScale);
// Fills the paths in drawPanel's colours: drawPanel's pixels where g has the paths' pixel scale.
void fillPanel (juce::Graphics& g, const PanelPaths& paths);
