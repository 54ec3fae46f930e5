/*
 * Builds the spectrum view's read-out texts and places its box, using the shared formatters.
 * pointText describes an EQ band from its raw values, and mouseText lists whichever curves are
 * present at one frequency. frequencyIndexAt maps a mouse x to a display frequency index, and boxX
 * keeps the box inside the main plot.
 */
#include "ui/spectrum/SpectrumReadout.h"

#include "analysis/EqBandTable.h"
#include "ui/spectrum/SpectrumFormatters.h"

#include <cmath>

namespace SpectrumReadout
{
namespace
{
constexpr float anchorGap = 14.0f;
} // namespace

const char* bandTypeName (int band)
{
    // Every band type other than the two shelves is named Bell.
    switch (eqBandType (band))
    {
        case EqBandType::lowShelf:
            return "Low Shelf";
        case EqBandType::highShelf:
            return "High Shelf";
        default:
            return "Bell";
    }
}

juce::String pointText (int band, float frequencyHz, float gainDb, float q)
{
    return "EQ " + juce::String (band + 1) + "  " + bandTypeName (band) + "   " + formatFrequency (frequencyHz) +
           "   " + formatSignedDb (gainDb, 1) + " dB   Q " + formatFixed (q, 2);
}

juce::String mouseText (float frequencyHz, CurveValues values)
{
    auto text = formatFrequency (frequencyHz);
    if (values.mix != nullptr)
        text << "   Mix " << formatOrDash (*values.mix);
    if (values.ref != nullptr)
        text << "   Ref " << formatOrDash (*values.ref);
    // A finite difference gets its sign; a non-finite one prints "--".
    if (values.diff != nullptr)
        text << "   " << juce::String (juce::CharPointer_UTF8 ("\xce\x94 "))
             << (std::isfinite (*values.diff) ? formatSignedDb (*values.diff, 1) : formatOrDash (*values.diff))
             << " dB";
    return text;
}

int frequencyIndexAt (float x, juce::Rectangle<float> mainPlot, int numFrequencies) noexcept
{
    // For example, with 480 frequencies and a plot at x 54 that is 396 wide, x 253 gives 479 × 199
    // / 396 = 240.7, which rounds to index 241.
    const float position = (float) (numFrequencies - 1) * (x - mainPlot.getX()) / mainPlot.getWidth();
    // A plot without width gives NaN here: the first frequency then.
    if (! std::isfinite (position))
        return 0;
    // An x left or right of the plot clamps to the first or last index.
    return juce::jlimit (0, numFrequencies - 1, juce::roundToInt (position));
}

float boxX (float anchorX, float boxWidth, float mainPlotRight) noexcept
{
    // For example, with an anchor at 500, a box 200 wide and the plot's right edge at 650: 514 +
    // 200 passes 650, so the box starts at 286.
    if (anchorX + anchorGap + boxWidth > mainPlotRight)
        return anchorX - anchorGap - boxWidth;
    return anchorX + anchorGap;
}
} // namespace SpectrumReadout
