/*
 * Turns processor state into what the editor shows, without drawing anything. Choice indices
 * become smoothing widths and tilts, and band gains decide whether a band bends the curve and
 * tints its button. Biquad coefficients become a dB response summed band by band, and a difference
 * curve becomes per-row means for the band table. Status codes become localised text and a status
 * line kind. Each function reads only its arguments and the constant tables, so the editor may
 * call them in any order; updateBandRows fills in place the rows that makeBandRows created.
 */
#include "ui/editor/EditorModel.h"

#include "analysis/LoudnessScale.h"
#include "analysis/SpectrumCurve.h"
#include "analysis/LoudnessHistory.h"
#include "platform/Platform.h"
#include "processor/ParameterLayout.h"
#include "processor/ReferenceStatus.h"
#include "ui/text/StatusReasonText.h"
#include "ui/style/Palette.h"
#include "ui/text/UiText.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace EditorModel
{
namespace
{
// One entry per choice of the parameter, in its order.
constexpr double smoothingWidths[] = {1.0 / 3.0, 1.0 / 6.0, 1.0 / 12.0};
constexpr double tilts[] = {0.0, 3.0, 4.5};
// These asserts tie each table to its parameter's choice list, so adding a choice without a
// matching table entry stops the build.
static_assert (std::size (smoothingWidths) == std::size (ParameterChoices::smoothing));
static_assert (std::size (tilts) == std::size (ParameterChoices::tilt));

// The highest index any choice parameter offers.
constexpr int lastChoiceIndex =
    (int) std::max ({std::size (ParameterChoices::monitor), std::size (ParameterChoices::mode),
                     std::size (ParameterChoices::smoothing), std::size (ParameterChoices::tilt)}) -
    1;

template <size_t size> double atChoice (const double (&table)[size], int index) noexcept
{
    // An out-of-range index takes the nearest end entry: tilt index 5 gives 4.5, and −1 gives 0.0.
    return table[juce::jlimit (0, (int) size - 1, index)];
}

constexpr float curveGainThresholdDb = 0.01f;
constexpr float tintGainThresholdDb = 0.05f;

// Rows stop below the reference's cutoff at cutoffComparisonShare; a row keeps a value only while
// at least a third of its logarithmic width lies below that.
constexpr float usableShareOfRow = 3.0f;

constexpr float bandValueThresholdDb = 1.0f;

const auto minusInfinity = -std::numeric_limits<double>::infinity();

juce::String withValue (int language, TextId entry, const juce::String& value)
{
    return getUiText (language)[entry].replace ("%s", value);
}

// A refusal's status text names what failed; the detail, when the loader gives one, says why
// (a damaged file, a folder that cannot be used, a full disk), so the user is not left blaming
// the file's format.
juce::String withReason (const juce::String& text, const juce::String& detail, int language)
{
    return detail.isEmpty() ? text : text + " - " + StatusReasonText::inLanguage (detail, language);
}
} // namespace

std::array<BandRow, numBandRows> makeBandRows()
{
    return {{{"SUB", "20-60", 20.0f, 60.0f},
             {"LOW", "60-250", 60.0f, 250.0f},
             {"LOW-MID", "250-500", 250.0f, 500.0f},
             {"MID", "500-2k", 500.0f, 2000.0f},
             {"HI-MID", "2k-6k", 2000.0f, 6000.0f},
             {"HIGH", "6k-12k", 6000.0f, 12000.0f},
             {"AIR", "12k-20k", 12000.0f, 20000.0f}}};
}

int choiceIndex (float rawValue) noexcept
{
    // The value is rounded first, then clamped to the longest choice list: 1.6 gives 2 and −0.4
    // gives 0. atChoice clamps again for each table.
    return juce::jlimit (0, lastChoiceIndex, juce::roundToInt (rawValue));
}

double smoothingWidthOctaves (int smoothingIndex) noexcept
{
    return atChoice (smoothingWidths, smoothingIndex);
}

double tiltDbPerOctave (int tiltIndex) noexcept
{
    return atChoice (tilts, tiltIndex);
}

bool bandShapesCurve (bool on, float gainDb) noexcept
{
    // Because the two thresholds differ, a band at 0.03 dB bends the drawn curve while its button
    // stays untinted.
    return on && std::abs (gainDb) >= curveGainThresholdDb;
}

bool bandButtonTinted (bool on, float gainDb) noexcept
{
    return on && std::abs (gainDb) >= tintGainThresholdDb;
}

void addBandResponse (const BiquadCoefficients& c, double sampleRate, const std::vector<float>& frequencies,
                      std::vector<float>& curve)
{
    // The loop stops at the shorter of the two vectors. Results are added to curve, so several
    // bands sum into one response and the caller must clear curve first.
    for (size_t i = 0; i < frequencies.size() && i < curve.size(); ++i)
    {
        // This evaluates (b0 + b1·z⁻¹ + b2·z⁻²) / (1 + a1·z⁻¹ + a2·z⁻²) on the unit circle with a0
        // taken as 1. The sign of w only flips both imaginary parts and leaves the magnitude
        // unchanged.
        const double w = -juce::MathConstants<double>::twoPi * frequencies[i] / sampleRate;
        const double numRe = c.b0 + c.b1 * std::cos (w) + c.b2 * std::cos (2.0 * w);
        const double numIm = c.b1 * std::sin (w) + c.b2 * std::sin (2.0 * w);
        const double denRe = 1.0 + c.a1 * std::cos (w) + c.a2 * std::cos (2.0 * w);
        const double denIm = c.a1 * std::sin (w) + c.a2 * std::sin (2.0 * w);
        const double magnitude = std::sqrt (numRe * numRe + numIm * numIm) / std::sqrt (denRe * denRe + denIm * denIm);
        // The 1e-30 keeps log10 finite at a zero of the response, so the result bottoms out near
        // −600 dB instead.
        curve[i] += (float) (20.0 * std::log10 (magnitude + 1e-30));
    }
}

void updateBandRows (std::array<BandRow, numBandRows>& rows, const std::vector<float>& frequencies,
                     const std::vector<float>* differenceDb, float cutoffHz)
{
    for (auto& row : rows)
    {
        // The row's top drops to the cutoff share when that is lower. A cutoff that is 0, negative
        // or NaN fails the test and leaves the whole row in use.
        const float limit = cutoffHz > 0.0f ? juce::jmin (cutoffComparisonShare * cutoffHz, row.highHz) : row.highHz;
        row.refCut = row.highHz > limit;
        // hasValue is cleared on every call, so a value from an earlier curve is never shown;
        // differenceDb itself keeps its old number.
        row.hasValue = false;

        if (differenceDb == nullptr)
            continue;

        double sum = 0.0;
        int count = 0;
        for (size_t i = 0; i < frequencies.size() && i < differenceDb->size(); ++i)
        {
            // Display frequencies need not be sorted, since every one inside [lowHz, limit]
            // counts. The mean is taken of dB values, not of energies.
            if (frequencies[i] >= row.lowHz && frequencies[i] <= limit)
            {
                sum += (*differenceDb)[i];
                ++count;
            }
        }

        // The usable part must cover a third of the row in log frequency. HIGH (6k–12k) keeps a
        // value with a limit of 8000 Hz (ln 1.33 ≈ 0.29 ≥ ln 2 / 3 ≈ 0.23) but not with 7000 Hz
        // (0.15). AIR needs a limit of about 14.2 kHz, and a limit under lowHz gives a negative
        // log and no value.
        const bool enoughBelowCutoff =
            std::log (limit / row.lowHz) >= std::log (row.highHz / row.lowHz) / usableShareOfRow;

        if (count > 0 && enoughBelowCutoff)
        {
            row.differenceDb = (float) (sum / count);
            row.hasValue = true;
        }
    }
}

double shortTermLufs (const std::deque<double>& recentEnergies)
{
    // Until the history holds maxRecentEnergies values this returns −infinity, so a partly filled
    // window never reads as a quieter level.
    if (recentEnergies.size() < (size_t) LoudnessHistory::maxRecentEnergies)
        return minusInfinity;

    double sum = 0.0;
    for (const double energy : recentEnergies)
        sum += energy;

    // The window's mean energy goes through the scale, not a mean of per-block LUFS.
    return LoudnessScale::lufsFromMeanSquare (sum / (double) recentEnergies.size());
}

juce::String referenceNameFromPath (const juce::String& path)
{
    const auto name = platform::fileNameFromPath (path);
    const int dot = name.lastIndexOfChar ('.');
    // dot > 0 keeps names with no dot, or only a leading one, whole; "Mix.v2.wav" gives "Mix.v2".
    return dot > 0 ? name.substring (0, dot) : name;
}

juce::String statusText (const juce::String& code, const juce::String& detail, int language)
{
    const auto& text = getUiText (language);

    // Codes are checked in order. loaded shows the detail as it is, an empty code reads as
    // noReference, and any unknown code is itself put into the otherError text.
    if (code == StatusCodes::loading)
        return withValue (language, TextId::analysing, detail);
    if (code == StatusCodes::loaded)
        return detail;
    if (code == StatusCodes::notFound)
        return withValue (language, TextId::fileNotFound, detail);
    if (code == StatusCodes::errOpen)
        return withReason (text[TextId::cannotOpen], detail, language);
    if (code == StatusCodes::errEmpty)
        return withReason (text[TextId::fileEmpty], detail, language);
    if (code == StatusCodes::errTooLong)
        return withValue (language, TextId::fileTooLong, detail);
    if (code == StatusCodes::noRef || code.isEmpty())
        return text[TextId::noReference];
    return withValue (language, TextId::otherError, code);
}

StatusLineKind statusLineKind (bool loading, const juce::String& referenceName, const juce::String& statusCode)
{
    if (loading)
        return StatusLineKind::loading;
    if (referenceName.isNotEmpty())
        return StatusLineKind::reference;
    // A loading state outranks a reference name, which outranks an error code; codes starting with
    // "err" and notFound count as errors.
    if (statusCode.startsWith ("err") || statusCode == StatusCodes::notFound)
        return StatusLineKind::error;
    return StatusLineKind::plain;
}

juce::String formatAnalysedTime (double seconds)
{
    // NaN, infinity, zero and negative times all show 0:00, and the clamp keeps the cast to int
    // defined for huge values. 125.9 s truncates to 125 and gives "2:05".
    const int s = std::isfinite (seconds) && seconds > 0.0
                      ? (int) juce::jmin (seconds, (double) std::numeric_limits<int>::max())
                      : 0;
    return juce::String::formatted ("%d:%02d", s / 60, s % 60);
}

juce::Colour bandValueColour (float differenceDb)
{
    // The value is compared unrounded, so 0.99 dB stays light even though the band table prints it
    // to one decimal.
    if (differenceDb >= bandValueThresholdDb)
        return Palette::positiveRed;
    if (differenceDb <= -bandValueThresholdDb)
        return Palette::negativePurple;
    return Palette::textLight;
}

juce::String cutoffMessage (float cutoffHz, int language)
{
    // Written as a negation so that NaN also yields the empty string; infinity is excluded as
    // well.
    if (! (cutoffHz > 0.0f && std::isfinite (cutoffHz)))
        return {};

    // The value is put in with one decimal place: 16,000 Hz becomes "16.0 kHz".
    return withValue (language, TextId::cutoffWarning, juce::String (cutoffHz / 1000.0f, 1) + " kHz");
}

juce::String spectrumMessage (bool dragHover, bool hasReference, bool loadingReference, bool hasMixCurve, int language)
{
    const auto& text = getUiText (language);

    if (dragHover)
        return text[TextId::dropHint];
    if (! hasReference && ! loadingReference)
        return text[TextId::loadHint];
    // Because the checks run in order, the play hint shows while a reference loads and no mix has
    // been analysed yet; with a reference and a mix curve there is no hint.
    if (! hasMixCurve)
        return text[TextId::playHint];
    return {};
}
} // namespace EditorModel
