#pragma once

#include <juce_graphics/juce_graphics.h>

// The texts and the placement of the spectrum view's read-out box, kept apart from the painting
// so they can be checked without rendering. Message thread (they allocate).
namespace SpectrumReadout
{
// "Low Shelf", "Bell" or "High Shelf": the shape of display band 0..6.
const char* bandTypeName (int band);

// "EQ 3  Bell   600 Hz   +2.5 dB   Q 1.00" for display band 0..6 and its raw parameter values.
juce::String pointText (int band, float frequencyHz, float gainDb, float q);

// The values of the curves at one display frequency; null for a curve that is absent.
struct CurveValues
{
    const float* mix = nullptr;
    const float* ref = nullptr;
    const float* diff = nullptr;
};

// "1.00 kHz   Mix -20.3   Ref -22.0   Δ +1.7 dB", leaving out absent curves. A value that is
// infinite or NaN prints as "--".
juce::String mouseText (float frequencyHz, CurveValues values);

// The display-frequency index under x: the nearest of numFrequencies spread evenly over the
// main plot's width, clamped to the first and last.
int frequencyIndexAt (float x, juce::Rectangle<float> mainPlot, int numFrequencies) noexcept;

// The box's left edge: 14 px right of the anchor, or 14 px left of it when the box would pass
// the main plot's right edge.
float boxX (float anchorX, float boxWidth, float mainPlotRight) noexcept;
} // namespace SpectrumReadout
