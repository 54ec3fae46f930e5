#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The texts of the window that change with the language, one name each. Both language tables
// are sized by this list and their rows carry these names, so adding, removing or moving a text
// without its row in both tables does not compile.
enum class TextId
{
    // Controls, the file chooser, messages over the spectrum, the status line and side panel.
    loadReference,
    removeReference,
    chooserTitle,
    refTrim,
    modeAverage,
    modeLive,
    tiltNone,
    tilt3,
    tilt45,
    resetAnalysis,
    differenceTitle,
    dropHint,
    loadHint,
    playHint,
    referenceLabel,
    mixIntegrated,
    shortTerm,
    analysed,
    referenceIntegrated,
    playbackGain,
    manualTrim,
    autoMatched,
    autoWaiting,
    spectrumHelp,

    // Reference status texts; %s takes the file, the limit in minutes or the error code.
    noReference,
    analysing,
    fileNotFound,
    cannotOpen,
    fileEmpty,
    fileTooLong,
    otherError,

    // Page tabs.
    spectrumTab,
    dynamicsTab,

    // The dynamics page: five metric cards (title, subtitle), verdicts, comparison strip, plots.
    loudnessRangeTitle,
    loudnessRangeSubtitle,
    peakToLoudnessTitle,
    peakToLoudnessSubtitle,
    crestFactorTitle,
    crestFactorSubtitle,
    truePeakTitle,
    truePeakSubtitle,
    loudestSectionTitle,
    loudestSectionSubtitle,
    moreCompressed,
    moreDynamic,
    similar,
    overTruePeakLimit,
    truePeakOk,
    punchierPeaks,
    flatter,
    shortTermComparison,
    sectionComparison,
    mixTooShort,
    noReferenceToCompare,
    timelineTitle,
    timelineEmpty,
    distributionTitle,
    distributionCaption,

    // Help of the dynamics page and the cutoff warning over the spectrum.
    dynamicsHelp,
    cutoffWarning,

    count // the number of texts, not a text
};

// The texts of the window that change with the language, one table per language, read by
// text id. Texts holding "%s" are templates: the caller puts its value in with
// juce::String::replace, never printf-style formatting.
struct UiText
{
    static constexpr int numTexts = static_cast<int> (TextId::count);

    std::array<juce::String, numTexts> texts;

    const juce::String& operator[] (TextId id) const { return texts[(size_t) id]; }
};

// Language indices; any other value means English.
namespace UiLanguage
{
constexpr int english = 0;
constexpr int thai = 1;
} // namespace UiLanguage

// The Thai table for language 1, the English table for every other value. The first call
// builds both (thread-safe); later calls allocate nothing. Any thread.
const UiText& getUiText (int language);
