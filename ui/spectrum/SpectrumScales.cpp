/*
 * The spectrum view's geometry as pure functions. The display frequencies are log-spaced. The plot
 * areas come from the view's size, with the difference plot below the main one. The frequency and
 * gain mappings turn positions into values and back. rangeTopDb and spectrumScaleLevels set the dB
 * scale: the first picks a top with hysteresis, and the second lists the lines below it.
 */
#include "ui/spectrum/SpectrumScales.h"

#include "ui/spectrum/SpectrumFormatters.h"

#include <cmath>
#include <limits>

namespace SpectrumScales
{
namespace
{
constexpr float axisColumnWidth = 38.0f; // dB labels left of the plots
constexpr float eqColumnWidth = 30.0f;   // EQ gain labels right of the main plot
constexpr float mainPlotShare = 0.64f;   // of the height inside the margins
constexpr float headroomDb = 4.0f;       // a curve this close to the top raises the scale
constexpr float hysteresisDb = 12.0f;    // the scale falls only by more than this
// This starting value is below any real level, so the first finite value replaces it.
constexpr float noCurveDb = -1000.0f;
// If the loudest value is still at or below this, no finite value was seen and the scale stays
// where it is.
constexpr float quietestRangedDb = -999.0f;
} // namespace

std::vector<float> makeDisplayFrequencies()
{
    std::vector<float> frequencies ((size_t) numDisplayFrequencies);
    const float last = (float) (numDisplayFrequencies - 1);
    for (int i = 0; i < numDisplayFrequencies; ++i)
        frequencies[(size_t) i] = minFrequencyHz * std::pow (frequencySpan, (float) i / last);
    return frequencies;
}

juce::Rectangle<float> mainPlotArea (int width, int height) noexcept
{
    // For example, a 500 × 300 view gives an inner width of 468, so the plot is 468 - 38 - 30 =
    // 400 wide at x 54, and 0.64 × 268 = 171.5 high.
    const float innerWidth = juce::jmax ((float) width - 2.0f * margin, 0.0f);
    const float axisWidth = juce::jmin (innerWidth, axisColumnWidth);
    // As the view narrows, the axis column is kept and the EQ column shrinks next, so the plot
    // reaches zero width at an inner width of 68 or less.
    const float rightMargin = juce::jmin (innerWidth - axisWidth, eqColumnWidth);
    const float plotHeight = juce::jmax (mainPlotShare * juce::jmax ((float) height - 2.0f * margin, 0.0f), 0.0f);
    return {margin + axisWidth, margin, innerWidth - axisWidth - rightMargin, plotHeight};
}

juce::Rectangle<float> differencePlotArea (int width, int height) noexcept
{
    const auto main = mainPlotArea (width, height);
    const float top = main.getBottom() + labelGap;
    const float bottom = (float) height - margin;
    // In a view too short for the gap, top passes bottom: the plot then has height 0 at the bottom
    // edge.
    return {main.getX(), juce::jmin (bottom, top), main.getWidth(), juce::jmax (bottom - top, 0.0f)};
}

float freqToX (float hz, juce::Rectangle<float> area) noexcept
{
    // For example, 2 kHz is log 100 / log 1000 = 2/3 of the way across.
    return area.getX() + area.getWidth() * std::log (hz / minFrequencyHz) / std::log (frequencySpan);
}

float xToFreq (float x, juce::Rectangle<float> area) noexcept
{
    const float t = juce::jlimit (0.0f, 1.0f, (x - area.getX()) / area.getWidth());
    return minFrequencyHz * std::pow (frequencySpan, t);
}

float gainToY (float gainDb, juce::Rectangle<float> mainPlot) noexcept
{
    // The main plot's top is margin, so with a height of 171.5, +18 dB maps to 16 and 0 dB maps to
    // 101.75.
    return margin + mainPlot.getHeight() * (eqRangeDb - gainDb) / (2.0f * eqRangeDb);
}

float yToGain (float y, juce::Rectangle<float> mainPlot) noexcept
{
    return juce::jlimit (-eqRangeDb, eqRangeDb, eqRangeDb - (y - margin) * (2.0f * eqRangeDb) / mainPlot.getHeight());
}

bool canMapPositions (juce::Rectangle<float> mainPlot) noexcept
{
    return mainPlot.getWidth() > 0.0f && mainPlot.getHeight() > 0.0f;
}

// For example, with currentTopDb at -6: a loudest value of -25 gives ceil(-21 / 6) × 6 = -18,
// which is not more than 12 below -6, so -6 stays. A loudest value of -30 gives -24, which is, so
// -24 is taken.
float rangeTopDb (float currentTopDb, const std::vector<float>* mix, const std::vector<float>* ref) noexcept
{
    float loudest = noCurveDb;
    for (const auto* curve : {mix, ref})
        if (curve != nullptr)
            for (const float value : *curve)
                if (std::isfinite (value) && value > loudest)
                    loudest = value;

    if (loudest <= quietestRangedDb)
        return currentTopDb;

    const float top = scaleStepDb * std::ceil ((loudest + headroomDb) / scaleStepDb);
    if (! std::isfinite (top))
        return currentTopDb;

    if (top > currentTopDb || top < currentTopDb - hysteresisDb || currentTopDb == 0.0f)
        return top;
    return currentTopDb;
}

int spectrumScaleLevels (float topDb, float (&levels)[maxSpectrumScaleLines]) noexcept
{
    // For a topDb of -6, the lines run from ceil(-72 / 6) × 6 = -72 up to -6, which is 12 levels.
    // The 0.01 lets float steps still reach topDb.
    const float bottom = topDb - spectrumRangeDb;
    int count = 0;
    for (float level = std::ceil (bottom / scaleStepDb) * scaleStepDb;
         level <= topDb + 0.01f && count < maxSpectrumScaleLines; level += scaleStepDb)
        levels[count++] = level;
    return count;
}

// For example, a level of -18 prints "-18".
juce::String scaleLevelText (float level)
{
    // Beyond the range of int the truncation would be undefined; such a scale is nonsense
    // anyway, so print the value as it is.
    if (std::abs (level) < 1.0e9f)
        return juce::String ((int) level);
    return formatFixed (level, 0);
}
} // namespace SpectrumScales
