#pragma once

#include "analysis/BiquadCoefficients.h"
#include "ui/editor/BandRow.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <deque>
#include <vector>

// The paint-free rules of the editor's refresh and painting: display tables, the EQ response,
// the band table, the read-outs and the status line. Pure functions, tested directly; the
// editor feeds them from the processor on the message thread.
namespace EditorModel
{
constexpr int numBandRows = 7;

// The seven rows of the band table, SUB to AIR, with no values yet.
std::array<BandRow, numBandRows> makeBandRows();

// A choice parameter's raw value as an index: rounded to the nearest integer, clamped to the
// indices the choice parameters offer (0 to 2).
int choiceIndex (float rawValue) noexcept;

// Band width of the curves in octaves for the smoothing choice (1/3, 1/6, 1/12).
double smoothingWidthOctaves (int smoothingIndex) noexcept;

// Display tilt in dB per octave for the tilt choice (0, 3, 4.5).
double tiltDbPerOctave (int tiltIndex) noexcept;

// A band adds to the drawn EQ curve when it is on and changes the gain by at least 0.01 dB.
bool bandShapesCurve (bool on, float gainDb) noexcept;

// A band button is tinted when its band is on and changes the gain by at least 0.05 dB.
bool bandButtonTinted (bool on, float gainDb) noexcept;

// Adds one band's magnitude response in dB at each display frequency to curve (same size).
// No allocation.
void addBandResponse (const BiquadCoefficients& c, double sampleRate, const std::vector<float>& frequencies,
                      std::vector<float>& curve);

// Fills the band table: with a difference curve (one value per display frequency), each row's
// mean difference below the reference's cutoff when enough of the row lies there; without one
// (nullptr), no values. refCut marks rows whose top lies above cutoffComparisonShare × cutoffHz
// (0.97); a cutoff of 0 or below means the reference is not cut (or there is none).
void updateBandRows (std::array<BandRow, numBandRows>& rows, const std::vector<float>& frequencies,
                     const std::vector<float>* differenceDb, float cutoffHz);

// Short-term loudness in LUFS from the last 3 s of 100 ms K-weighted energies: −infinity until
// 30 energies exist, or when their mean is 0.
double shortTermLufs (const std::deque<double>& recentEnergies);

// The file name of a reference path without folder and extension, folders cut at the
// platform's separator.
juce::String referenceNameFromPath (const juce::String& path);

// The status line's text for a status code and detail in language. A refusal's detail (the
// reason a file could not be opened or was empty) follows its text.
juce::String statusText (const juce::String& code, const juce::String& detail, int language);

// How the header's status line reads.
enum class StatusLineKind
{
    loading,   // the status text in orange
    reference, // "Reference:" and the loaded reference's name
    error,     // the status text in red
    plain      // the status text in grey
};

StatusLineKind statusLineKind (bool loading, const juce::String& referenceName, const juce::String& statusCode);

// "m:ss" of the analysed time, minutes unbounded.
juce::String formatAnalysedTime (double seconds);

// Colour of a band-table value: red at +1 dB and over, purple at −1 dB and under, light between
// (decided on the unrounded value).
juce::Colour bandValueColour (float differenceDb);

// The cutoff warning in language for a cutoff in Hz ("16.0 kHz" put in), or empty for 0 or less.
juce::String cutoffMessage (float cutoffHz, int language);

// Spectrum view hint, first match: a drag hovering, no reference at all, no mix analysis yet.
juce::String spectrumMessage (bool dragHover, bool hasReference, bool loadingReference, bool hasMixCurve, int language);
} // namespace EditorModel
