#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The paint-free geometry of the spectrum view: its display frequencies, its two plot areas, the
// frequency and gain mappings and the ranging of its dB scale. Pure functions of their arguments;
// any thread.
namespace SpectrumScales
{
constexpr int numDisplayFrequencies = 480;
constexpr float minFrequencyHz = 20.0f;
constexpr float frequencySpan = 1000.0f;   // 20 Hz to 20 kHz
constexpr float spectrumRangeDb = 66.0f;   // the spectrum scale spans topDb - 66 to topDb
constexpr float scaleStepDb = 6.0f;        // spectrum scale lines and topDb steps
constexpr float eqRangeDb = 18.0f;         // the EQ scale spans -18 to +18 dB
constexpr float differenceRangeDb = 12.0f; // the difference plot spans -12 to +12 dB
constexpr float margin = 16.0f;            // around both plots, inside the view
constexpr float labelGap = 52.0f;          // between the plots: frequency labels and caption

// The spectrum scale has at most this many lines: the multiples of 6 within a 66 dB span.
constexpr int maxSpectrumScaleLines = 12;

// 480 frequencies 20 × 1000^(i / 479), log-spaced from 20 Hz to 20 kHz inclusive, computed in
// single precision (exponent and power). Allocates.
std::vector<float> makeDisplayFrequencies();

// The main plot (spectra and EQ) and the difference plot of a view of width × height pixels.
juce::Rectangle<float> mainPlotArea (int width, int height) noexcept;
juce::Rectangle<float> differencePlotArea (int width, int height) noexcept;

// Logarithmic frequency axis of a plot area: 20 Hz at its left edge, 20 kHz at its right one.
// freqToX is not clamped; xToFreq clamps to 20 Hz..20 kHz.
float freqToX (float hz, juce::Rectangle<float> area) noexcept;
float xToFreq (float x, juce::Rectangle<float> area) noexcept;

// y of an EQ gain: +18 dB at the main plot's top, 0 dB at its middle, -18 dB at its bottom.
float gainToY (float gainDb, juce::Rectangle<float> mainPlot) noexcept;

// The EQ gain under a y position of the main plot, clamped to -18..18 dB.
float yToGain (float y, juce::Rectangle<float> mainPlot) noexcept;

// False for a plot without width or height (a view of width 100 or less, or height 32 or less):
// xToFreq and yToGain would divide by zero there and hand NaN to a parameter.
bool canMapPositions (juce::Rectangle<float> mainPlot) noexcept;

// The new top of the spectrum scale for the loudest finite value of the present curves (null =
// absent): the 6 dB step at least 4 dB above it, taken at once when higher than currentTopDb,
// when more than 12 dB lower, or while the scale is still unranged (0); otherwise currentTopDb.
// Non-finite values never take part, so the result is always finite when currentTopDb is.
float rangeTopDb (float currentTopDb, const std::vector<float>* mix, const std::vector<float>* ref) noexcept;

// The levels of the spectrum scale lines for topDb, lowest first: the multiples of 6 from
// topDb - 66 up to topDb. Never more than maxSpectrumScaleLines, even for a topDb so large that
// adding 6 no longer changes it. Returns how many it wrote.
int spectrumScaleLevels (float topDb, float (&levels)[maxSpectrumScaleLines]) noexcept;

// The label of a scale level: the whole number truncated toward zero, without a plus sign.
juce::String scaleLevelText (float level);
} // namespace SpectrumScales
