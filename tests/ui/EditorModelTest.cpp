/*
 * Tests the pure functions that turn analysis results into what the editor shows. Band rows come
 * from makeBandRows and are filled by updateBandRows from a difference curve and a reference
 * cutoff. Other tests cover the EQ curve and tint thresholds, band responses summed in dB, the
 * display choice tables, status and cutoff texts in both languages, reference names taken from
 * paths, short-term loudness and the spectrum's hint priority. Every test builds its inputs
 * directly, so none of them needs a processor or an editor.
 */
#include "ui/editor/EditorModel.h"

#include "analysis/BiquadCoefficients.h"
#include "ui/style/Palette.h"
#include "ui/text/UiText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace EditorModel;

namespace
{
// The view's 480 display frequencies, 20 Hz to 20 kHz.
std::vector<float> displayFrequencies()
{
    // Log spacing: entry i is 20·1000^(i/479), so i=0 gives 20 Hz, i=479 gives 20000 Hz, and each
    // step multiplies the frequency by about 1.0145.
    std::vector<float> f (480);
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = 20.0f * std::pow (1000.0f, (float) i / 479.0f);
    return f;
}

// Compares names through juce::String and throws when no row matches, so a missing or renamed band
// fails the test loudly instead of returning a reference to nothing.
const BandRow& row (const std::array<BandRow, numBandRows>& rows, const char* name)
{
    for (const auto& r : rows)
        if (juce::String (r.name) == name)
            return r;
    throw std::runtime_error ("no such row");
}
} // namespace

TEST (EditorModel, BandTableCutRules)
{
    const auto f = displayFrequencies();
    // A flat 2.5 dB difference everywhere, so any band that gets a value must average to exactly
    // 2.5.
    const std::vector<float> difference (f.size(), 2.5f);

    // Each case gives the reference cutoff (0 for none), whether a difference curve is passed, and
    // the expected refCut and hasValue of the HIGH and AIR rows.
    const struct
    {
        const char* name;
        float cutoffHz;
        bool withDifference;
        bool highCut, highValue, airCut, airValue;
    } cases[] = {
        // AIR's limit 15520 Hz keeps more than a third of its log width: a value, marked cut.
        {"cutoff 16 kHz", 16000.0f, true, false, true, true, true},
        // AIR's limit 12610 Hz keeps too little: no value, still marked cut.
        {"cutoff 13 kHz", 13000.0f, true, false, true, true, false},
        {"no cutoff", 0.0f, true, false, true, false, true},
        {"cut reference, no mix analysis", 13000.0f, false, false, false, true, false},
        {"no reference", 0.0f, false, false, false, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto rows = makeBandRows();
        // A null difference pointer stands for no mix analysis; the cases show refCut still
        // follows the cutoff alone while hasValue needs the curve.
        updateBandRows (rows, f, c.withDifference ? &difference : nullptr, c.cutoffHz);
        EXPECT_EQ (row (rows, "HIGH").refCut, c.highCut);
        EXPECT_EQ (row (rows, "HIGH").hasValue, c.highValue);
        EXPECT_EQ (row (rows, "AIR").refCut, c.airCut);
        EXPECT_EQ (row (rows, "AIR").hasValue, c.airValue);
        // SUB lies below every cutoff tried here, so its value depends only on whether a
        // difference curve was given.
        EXPECT_EQ (row (rows, "SUB").hasValue, c.withDifference);
        // differenceDb is checked only where hasValue is set.
        if (row (rows, "AIR").hasValue)
        {
            EXPECT_FLOAT_EQ (row (rows, "AIR").differenceDb, 2.5f);
        }
    }
}

TEST (EditorModel, BandRowsAverageOnlyTheirOwnRangeBelowTheCutoff)
{
    const auto f = displayFrequencies();
    // Bins below AIR's 15520 Hz limit hold 1 dB and those above hold 100 dB, so any bin above the
    // limit that leaks into an average pulls it far from 1.
    std::vector<float> difference (f.size());
    for (size_t i = 0; i < f.size(); ++i)
        difference[i] = f[i] < 15520.0f ? 1.0f : 100.0f; // what lies above the cutoff must not count

    auto rows = makeBandRows();
    updateBandRows (rows, f, &difference, 16000.0f);
    // AIR's 1.0 shows that bins above the limit are dropped even though they lie in AIR's range,
    // and MID's 1.0 shows that a band averages only its own bins.
    EXPECT_FLOAT_EQ (row (rows, "AIR").differenceDb, 1.0f);
    EXPECT_FLOAT_EQ (row (rows, "MID").differenceDb, 1.0f);
}

// From the cases: 0.005 dB neither shapes the curve nor tints the button, ±0.03 dB shapes the
// curve without tinting, ±0.05 dB does both, and a band that is off does neither even at 6 dB.
TEST (EditorModel, EqCurveAndTintThresholds)
{
    const struct
    {
        float gainDb;
        bool on, shapesCurve, tinted;
    } cases[] = {
        {0.005f, true, false, false}, {0.03f, true, true, false}, {-0.03f, true, true, false},
        {0.05f, true, true, true},    {-0.05f, true, true, true}, {6.0f, false, false, false},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (bandShapesCurve (c.on, c.gainDb), c.shapesCurve) << c.gainDb << (c.on ? " on" : " off");
        EXPECT_EQ (bandButtonTinted (c.on, c.gainDb), c.tinted) << c.gainDb << (c.on ? " on" : " off");
    }
}

// The band is built centred at 1000 Hz with 6 dB of gain at 48 kHz and is checked as a bell: +6 dB
// at its centre within 0.01, and near 0 dB far below at 20 Hz.
TEST (EditorModel, BandResponseMatchesTheBellsGainAtItsCentre)
{
    const std::vector<float> f{20.0f, 1000.0f, 20000.0f};
    std::vector<float> curve (f.size(), 0.0f);
    // addBandResponse adds into curve instead of overwriting it, which the second call relies on.
    addBandResponse (makeEqCoefficients (1, 1000.0, 6.0, 1.0, 48000.0), 48000.0, f, curve);
    EXPECT_NEAR (curve[1], 6.0f, 0.01f);
    EXPECT_NEAR (curve[0], 0.0f, 0.05f);

    // Responses add in dB.
    addBandResponse (makeEqCoefficients (1, 1000.0, -6.0, 1.0, 48000.0), 48000.0, f, curve);
    // A -6 dB band with the same centre cancels the first one at 1 kHz, to within 1e-4 dB.
    EXPECT_NEAR (curve[1], 0.0f, 1e-4f);
}

TEST (EditorModel, DisplayTablesClampTheirChoice)
{
    EXPECT_EQ (choiceIndex (1.4f), 1);
    EXPECT_EQ (choiceIndex (1.6f), 2);
    EXPECT_EQ (choiceIndex (-3.0f), 0);
    EXPECT_EQ (choiceIndex (9.0f), 2);
    EXPECT_DOUBLE_EQ (smoothingWidthOctaves (2), 1.0 / 12.0);
    EXPECT_DOUBLE_EQ (smoothingWidthOctaves (0), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ (tiltDbPerOctave (2), 4.5);
    EXPECT_DOUBLE_EQ (tiltDbPerOctave (1), 3.0);
}

TEST (EditorModel, StatusTextForEveryCode)
{
    // Expected texts come from the same language's table with %s replaced, so one set of cases
    // holds for English and Thai. loaded shows the detail alone, and an empty code means no
    // reference. An unknown code puts the code itself, not its detail, into otherError.
    for (int language : {UiLanguage::english, UiLanguage::thai})
    {
        const auto& t = getUiText (language);
        const struct
        {
            const char* code;
            const char* detail;
            juce::String expected;
        } cases[] = {
            {"loading", "song.wav", t[TextId::analysing].replace ("%s", "song.wav")},
            {"loaded", "song.wav", "song.wav"},
            {"notFound", "/music/gone.wav", t[TextId::fileNotFound].replace ("%s", "/music/gone.wav")},
            {"errOpen", "", t[TextId::cannotOpen]},
            {"errEmpty", "", t[TextId::fileEmpty]},
            {"errTooLong", "30", t[TextId::fileTooLong].replace ("%s", "30")},
            {"noRef", "", t[TextId::noReference]},
            {"", "", t[TextId::noReference]},
            {"errDisk", "x", t[TextId::otherError].replace ("%s", "errDisk")},
        };

        for (const auto& c : cases)
            EXPECT_EQ (statusText (c.code, c.detail, language), c.expected) << c.code << " in language " << language;
    }

    // Literal English results pin the wording: "30" lands in "(max 30 min)", and the unknown code
    // "weird" reads "Error: weird".
    EXPECT_EQ (statusText ("errTooLong", "30", UiLanguage::english), "File is too long (max 30 min)");
    EXPECT_EQ (statusText ("weird", "", UiLanguage::english), "Error: weird");
}

// A refusal's reason follows its status text in either language, so a full disk or an unusable
// folder is not mistaken for a file in the wrong format; the Thai window says the reason in Thai
// and keeps the path as it is. Without a reason the text stands alone.
TEST (EditorModel, RefusalsShowTheirReasonInBothLanguages)
{
    const juce::String folder = "/tmp/Corvalis-Aurelith";
    const struct
    {
        const char* code;
        juce::String detail;
        const char* english; // after the status text and " - "
        const char* thai;
    } cases[] = {
        {"errOpen", folder + ": is a link", "/tmp/Corvalis-Aurelith: is a link",
         "/tmp/Corvalis-Aurelith: เป็นลิงก์ ไม่ใช่โฟลเดอร์จริง"},
        {"errOpen", folder + ": cannot write", "/tmp/Corvalis-Aurelith: cannot write",
         "/tmp/Corvalis-Aurelith: เขียนไฟล์ไม่ได้"},
        {"errOpen", folder + ": no free file name", "/tmp/Corvalis-Aurelith: no free file name",
         "/tmp/Corvalis-Aurelith: ไม่มีชื่อไฟล์ว่างให้ใช้"},
        {"errOpen", "no temporary folder", "no temporary folder", "ไม่มีโฟลเดอร์ชั่วคราว"},
        {"errOpen", "damaged file (sample values far beyond full scale)",
         "damaged file (sample values far beyond full scale)", "ไฟล์เสียหาย (ค่าตัวอย่างเสียงเกินระดับสูงสุดไปมาก)"},
        {"errOpen", "sample format not supported", "sample format not supported", "ไม่รองรับรูปแบบตัวอย่างเสียงของไฟล์นี้"},
        {"errEmpty", "a reason no table knows", "a reason no table knows", "a reason no table knows"},
    };

    // The last case shows that a reason no table translates passes through unchanged in Thai too.
    for (const auto& c : cases)
    {
        for (int language : {UiLanguage::english, UiLanguage::thai})
        {
            const auto& t = getUiText (language);
            // Only errOpen and errEmpty occur here, so the status part is cannotOpen or fileEmpty.
            // The expected text is that part, then " - ", then the reason in the window's
            // language.
            const auto& statusPart = t[juce::String (c.code) == "errOpen" ? TextId::cannotOpen : TextId::fileEmpty];
            const auto reason = juce::String::fromUTF8 (language == UiLanguage::thai ? c.thai : c.english);
            EXPECT_EQ (statusText (c.code, c.detail, language), statusPart + " - " + reason)
                << c.code << " " << c.detail << " in language " << language;
        }
    }

    // The English cannotOpen text names the supported formats before the reason.
    EXPECT_EQ (statusText ("errOpen", folder + ": is a link", UiLanguage::english),
               "Can't open file (supported: WAV, AIFF, FLAC, MP3, OGG) - /tmp/Corvalis-Aurelith: is a link");
    EXPECT_EQ (statusText ("errOpen", "", UiLanguage::thai), getUiText (UiLanguage::thai)[TextId::cannotOpen]);
}

// Only the last platform separator and the last extension are dropped. A dot in a folder name
// ("v1.2") is not an extension, "song.final.mp3" keeps "song.final", and a name starting with a
// dot stays whole.
TEST (EditorModel, ReferenceNameDropsFolderAndExtension)
{
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
#if JUCE_WINDOWS
        {"C:\\Music\\Mixes\\Song One.wav", "Song One"},
        {"C:\\Music\\v1.2\\song", "song"},
#else
        {"/home/me/Music/Song One.wav", "Song One"},
        {"/home/me/v1.2/song", "song"},
        {"/home/me/Music/back\\slash.flac", "back\\slash"}, // a backslash is a plain character here
#endif
        {"song.final.mp3", "song.final"},
        {"song", "song"},
        {".hidden", ".hidden"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (referenceNameFromPath (c.path), c.expected) << c.path;
}

TEST (EditorModel, ShortTermNeedsThreeSecondsOfEnergies)
{
    std::deque<double> energies (29, 1.0);
    EXPECT_EQ (shortTermLufs (energies), -std::numeric_limits<double>::infinity());
    energies.push_back (1.0);
    EXPECT_NEAR (shortTermLufs (energies), -0.691, 1e-12);
    std::fill (energies.begin(), energies.end(), 0.0);
    EXPECT_EQ (shortTermLufs (energies), -std::numeric_limits<double>::infinity());
}

TEST (EditorModel, StatusLineKindAndSidePanelTexts)
{
    // Loading wins over everything. Otherwise a kept reference name shows as the reference even
    // after a failed load. Without a name, errOpen and notFound show as errors, while noRef and
    // loaded are plain.
    EXPECT_EQ (statusLineKind (true, "Old", "loading"), StatusLineKind::loading);
    EXPECT_EQ (statusLineKind (false, "Old", "errOpen"), StatusLineKind::reference)
        << "a failed new load keeps the old name";
    EXPECT_EQ (statusLineKind (false, "", "errOpen"), StatusLineKind::error);
    EXPECT_EQ (statusLineKind (false, "", "notFound"), StatusLineKind::error);
    EXPECT_EQ (statusLineKind (false, "", "noRef"), StatusLineKind::plain);
    EXPECT_EQ (statusLineKind (false, "", "loaded"), StatusLineKind::plain);

    // Minutes are not folded into hours (3600 s → 60:00), and seconds are truncated: 125.7 s is 2
    // min 5.7 s, shown as 2:05.
    EXPECT_EQ (formatAnalysedTime (125.7), "2:05");
    EXPECT_EQ (formatAnalysedTime (3600.0), "60:00");
    EXPECT_EQ (formatAnalysedTime (0.0), "0:00");

    // The thresholds are ±1 dB, inclusive: 1.0 is red, -1.0 is purple, and 0.99 stays light.
    EXPECT_EQ (bandValueColour (0.99f), Palette::textLight) << "the colour follows the unrounded value";
    EXPECT_EQ (bandValueColour (1.0f), Palette::positiveRed);
    EXPECT_EQ (bandValueColour (-1.0f), Palette::negativePurple);

    // The cutoff is shown in kHz with one decimal. A cutoff of 0 (checked in English) or infinity
    // (checked in Thai) gives an empty message.
    EXPECT_EQ (cutoffMessage (16000.0f, UiLanguage::english),
               "Reference is cut above 16.0 kHz (lossy MP3 / streaming file?). The shaded range is ignored.");
    EXPECT_EQ (cutoffMessage (0.0f, UiLanguage::english), "");
    EXPECT_EQ (cutoffMessage (std::numeric_limits<float>::infinity(), UiLanguage::thai), "");
}

// The first flag overrides all the others. With it clear, a set fourth flag shows the load hint
// when the second is clear and nothing when it is set, and a clear fourth flag shows the play hint
// in both cases tried.
TEST (EditorModel, SpectrumMessagePriority)
{
    const auto& t = getUiText (UiLanguage::english);
    EXPECT_EQ (spectrumMessage (true, true, false, true, 0), t[TextId::dropHint]) << "even when curves exist";
    EXPECT_EQ (spectrumMessage (false, false, false, true, 0), t[TextId::loadHint]);
    EXPECT_EQ (spectrumMessage (false, false, true, false, 0), t[TextId::playHint]);
    EXPECT_EQ (spectrumMessage (false, true, false, false, 0), t[TextId::playHint]);
    EXPECT_EQ (spectrumMessage (false, true, false, true, 0), "");
}
