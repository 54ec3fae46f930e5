/*
 * Checks the English and Thai UI text tables that getUiText returns. Lookups are by TextId through
 * operator[], and a language is chosen by an integer in which only 1 selects Thai. The tests pin
 * exact wording, require both tables to fill every id, to agree on which rows are "%s" templates,
 * and to share numbers, units and cross-referenced button labels, and show that filling a template
 * with replace inserts the value unchanged.
 */
#include <gtest/gtest.h>

#include "common/TestText.h"
#include "ui/text/UiText.h"

namespace
{
TEST (UiText, LanguageOneIsThaiAndEveryOtherValueEnglish)
{
    const auto& english = getUiText (UiLanguage::english);
    const auto& thai = getUiText (UiLanguage::thai);
    // Addresses are compared, so each call hands back the same table object rather than a copy.
    EXPECT_NE (&english, &thai);
    // Out-of-range values such as 2 and -1 fall back to English rather than failing.
    EXPECT_EQ (&getUiText (2), &english);
    EXPECT_EQ (&getUiText (-1), &english);
    EXPECT_EQ (&getUiText (1), &thai);
}

TEST (UiText, QuotedTextsAreExact)
{
    // language is the raw integer passed to getUiText: 0 is English, 1 is Thai.
    const struct
    {
        int language;
        TextId id;
        const char* text;
    } cases[] = {
        {0, TextId::loadReference, "Load Reference..."},
        {0, TextId::removeReference, "Remove reference"},
        {0, TextId::chooserTitle, "Select a reference track"},
        {0, TextId::refTrim, "Ref Trim"},
        {0, TextId::modeAverage, "Average"},
        {0, TextId::modeLive, "Live"},
        {0, TextId::tiltNone, "Tilt 0"},
        {0, TextId::tilt3, "Tilt 3 dB/oct"},
        {0, TextId::tilt45, "Tilt 4.5 dB/oct"},
        {0, TextId::resetAnalysis, "Reset Analysis"},
        {0, TextId::differenceTitle, "DIFFERENCE  (Mix - Ref)"},
        {0, TextId::dropHint, "Drop to load as reference"},
        {0, TextId::loadHint, "Drag a reference track here, or click \"Load Reference...\""},
        {0, TextId::playHint, "Press play in your DAW to analyse the mix"},
        {0, TextId::referenceLabel, "Reference:"},
        {0, TextId::mixIntegrated, "MIX  INTEGRATED"},
        {0, TextId::shortTerm, "Short-term"},
        {0, TextId::analysed, "Analysed"},
        {0, TextId::referenceIntegrated, "REFERENCE  INTEGRATED"},
        {0, TextId::playbackGain, "REF PLAYBACK GAIN"},
        {0, TextId::manualTrim, "Manual trim"},
        {0, TextId::autoMatched, "Auto: matched to mix loudness"},
        {0, TextId::autoWaiting, "Auto: waiting for 3 s of audio..."},
        {0, TextId::spectrumHelp,
         "Drag the numbered EQ points on the graph. Scroll wheel = Q, double-click = 0 dB. The EQ is applied to "
         "your mix output."},
        {0, TextId::noReference, "No reference loaded"},
        {0, TextId::analysing, "Analysing %s ..."},
        {0, TextId::fileNotFound, "File not found: %s"},
        {0, TextId::cannotOpen, "Can't open file (supported: WAV, AIFF, FLAC, MP3, OGG)"},
        {0, TextId::fileEmpty, "File is empty"},
        {0, TextId::fileTooLong, "File is too long (max %s min)"},
        {0, TextId::otherError, "Error: %s"},
        {0, TextId::spectrumTab, "SPECTRUM"},
        {0, TextId::dynamicsTab, "DYNAMICS"},
        {0, TextId::loudnessRangeTitle, "LOUDNESS RANGE"},
        {0, TextId::loudnessRangeSubtitle, "Loud vs quiet sections (LRA)"},
        {0, TextId::peakToLoudnessTitle, "PEAK TO LOUDNESS"},
        {0, TextId::peakToLoudnessSubtitle, "Transient punch (PLR)"},
        {0, TextId::crestFactorTitle, "CREST FACTOR"},
        {0, TextId::crestFactorSubtitle, "Sample peak vs RMS"},
        {0, TextId::truePeakTitle, "TRUE PEAK"},
        {0, TextId::truePeakSubtitle, "Keep below -1 dBTP"},
        {0, TextId::loudestSectionTitle, "LOUDEST SECTION"},
        {0, TextId::loudestSectionSubtitle, "Loudest 3 s vs average"},
        {0, TextId::moreCompressed, "more compressed"},
        {0, TextId::moreDynamic, "more dynamic"},
        {0, TextId::similar, "similar"},
        {0, TextId::overTruePeakLimit, "over -1 dBTP"},
        {0, TextId::truePeakOk, "OK"},
        {0, TextId::punchierPeaks, "punchier peaks"},
        {0, TextId::flatter, "flatter"},
        {0, TextId::shortTermComparison, "Short-term dynamics (PLR)"},
        {0, TextId::sectionComparison, "Section dynamics (LRA)"},
        {0, TextId::mixTooShort, "Play your mix to compare dynamics (needs about 10 s of audio)"},
        {0, TextId::noReferenceToCompare, "Load a reference track to compare"},
        {0, TextId::timelineTitle, "SHORT-TERM LOUDNESS OVER TIME  (reference shown at matched level)"},
        {0, TextId::timelineEmpty, "Play the song from the start to fill in the timeline"},
        {0, TextId::distributionTitle, "LOUDNESS DISTRIBUTION"},
        {0, TextId::distributionCaption, "LU relative to integrated loudness"},
        {0, TextId::dynamicsHelp,
         "Delta = Mix - Ref. Lower LRA / PLR / Crest than the reference means your master is more compressed. "
         "Reset Analysis after changing your chain, then play the whole song again."},
        {0, TextId::cutoffWarning,
         "Reference is cut above %s (lossy MP3 / streaming file?). The shaded range is ignored."},
        {1, TextId::loadReference, "โหลดเพลงอ้างอิง..."},
        {1, TextId::tilt3, "เอียง 3 dB/oct"},
        {1, TextId::tilt45, "เอียง 4.5 dB/oct"},
        {1, TextId::resetAnalysis, "เริ่มวัดใหม่"},
        {1, TextId::loadHint, "ลากเพลงอ้างอิงมาวางตรงนี้ หรือกด \"โหลดเพลงอ้างอิง...\""},
        {1, TextId::shortTerm, "3 วินาทีล่าสุด"},
        {1, TextId::autoWaiting, "อัตโนมัติ: รอเสียงอีกประมาณ 3 วินาที..."},
        {1, TextId::analysing, "กำลังวิเคราะห์ %s ..."},
        {1, TextId::fileNotFound, "ไม่พบไฟล์: %s"},
        {1, TextId::fileTooLong, "ไฟล์ยาวเกินไป (สูงสุด %s นาที)"},
        {1, TextId::otherError, "ผิดพลาด: %s"},
        {1, TextId::crestFactorTitle, "CREST FACTOR"},
        {1, TextId::truePeakTitle, "TRUE PEAK"},
        {1, TextId::truePeakSubtitle, "ควรต่ำกว่า -1 dBTP"},
        {1, TextId::overTruePeakLimit, "เกิน -1 dBTP"},
        {1, TextId::mixTooShort, "กด Play เพื่อเทียบไดนามิก (ต้องมีเสียงอย่างน้อยประมาณ 10 วินาที)"},
        {1, TextId::timelineTitle, "ความดังตามเวลา (3 วินาที)  เพลงอ้างอิงแสดงที่ระดับดังเท่ากัน"},
        {1, TextId::dynamicsHelp,
         "Δ = Mix - Ref  ถ้า LRA / PLR / Crest ต่ำกว่าเพลงอ้างอิง แปลว่างานของคุณถูกบีบอัดมากกว่า แก้ chain "
         "แล้วกด เริ่มวัดใหม่ แล้วเล่นทั้งเพลงอีกครั้ง"},
        {1, TextId::cutoffWarning, "ไฟล์อ้างอิงถูกตัดย่านสูงเหนือ %s (น่าจะเป็น MP3 / ไฟล์จากสตรีมมิ่ง)  ช่วงที่แรเงาจะไม่นำมาเทียบ"},
    };

    // The literals are read as UTF-8 through TestText::utf8, so the Thai rows compare by
    // character, not by byte; the message names the language and the id as an integer.
    for (const auto& c : cases)
        EXPECT_EQ (getUiText (c.language)[c.id], TestText::utf8 (c.text))
            << "language " << c.language << ", text " << (int) c.id;
}

TEST (UiText, BothTablesAreCompleteAndShareTemplatesAndTerms)
{
    const auto& english = getUiText (UiLanguage::english);
    const auto& thai = getUiText (UiLanguage::thai);

    // Walks every id from 0 to UiText::numTexts - 1, so an id added to TextId needs a non-empty
    // row in both tables.
    for (int index = 0; index < UiText::numTexts; ++index)
    {
        SCOPED_TRACE (index);
        const auto i = static_cast<TextId> (index);
        EXPECT_TRUE (english[i].isNotEmpty());
        EXPECT_TRUE (thai[i].isNotEmpty());
        // A template in one language is a template in the other, with one slot.
        EXPECT_EQ (english[i].contains ("%s"), thai[i].contains ("%s"));
        // Both indexOf and lastIndexOf return -1 when "%s" is absent, so rows without a slot pass
        // both this check and the next.
        EXPECT_LE (thai[i].indexOf ("%s"), thai[i].lastIndexOf ("%s"));
        // First and last slot at the same index means at most one "%s", e.g. "File not found: %s"
        // has one at index 16.
        EXPECT_EQ (thai[i].indexOf ("%s"), thai[i].lastIndexOf ("%s"));
        EXPECT_TRUE (english[i].toStdString().find_first_of ("\x80\xff") == std::string::npos) << "English is ASCII";
        EXPECT_FALSE (thai[i].contains ("\xef\xbf\xbd")) << "no replacement characters from a bad UTF-8 literal";
    }

    // Numbers and units the English rows carry appear in the Thai rows too.
    for (const auto i : {TextId::tilt3, TextId::tilt45, TextId::autoWaiting, TextId::cannotOpen,
                         TextId::crestFactorSubtitle, TextId::truePeakSubtitle, TextId::overTruePeakLimit,
                         TextId::mixTooShort, TextId::distributionCaption, TextId::dynamicsHelp})
    {
        SCOPED_TRACE ((int) i);
        // Substring checks: a term only needs to appear somewhere. For tilt3, English "Tilt 3
        // dB/oct" holds "3" and "dB/oct", and Thai "เอียง 3 dB/oct" holds both, so the row passes;
        // a term absent from English puts no demand on Thai.
        for (const auto* term : {"dB/oct", "-1 dBTP", "3", "10", "WAV", "RMS", "LU", "LRA", "PLR"})
            EXPECT_TRUE (! english[i].contains (term) || thai[i].contains (term)) << term;
    }

    // These two titles stay in English in the Thai table, so both rows must match character for
    // character.
    EXPECT_EQ (english[TextId::crestFactorTitle], thai[TextId::crestFactorTitle]);
    EXPECT_EQ (english[TextId::truePeakTitle], thai[TextId::truePeakTitle]);
    // The double spaces inside these English titles separate their two parts and must not be
    // collapsed.
    for (const auto i :
         {TextId::differenceTitle, TextId::mixIntegrated, TextId::referenceIntegrated, TextId::timelineTitle})
        EXPECT_TRUE (english[i].contains ("  ")) << (int) i;
    // The Thai help opens with the delta sign where English writes "Delta".
    EXPECT_TRUE (thai[TextId::dynamicsHelp].startsWith (TestText::utf8 ("Δ")));
    // The Thai load hint quotes the Thai button label exactly, so renaming one row means renaming
    // the other.
    EXPECT_TRUE (thai[TextId::loadHint].contains ("\"" + thai[TextId::loadReference] + "\""));
    // The Thai help names the reset button by its Thai label, which ties these two rows the same
    // way.
    EXPECT_TRUE (thai[TextId::dynamicsHelp].contains (thai[TextId::resetAnalysis]));
}

// replace substitutes each "%s" in one pass, so a value that holds "%s" is not filled again.
TEST (UiText, TemplatesInsertValuesVerbatim)
{
    // A file name that itself holds "%s" goes in unchanged and is not scanned again.
    EXPECT_EQ (getUiText (UiLanguage::english)[TextId::fileNotFound].replace ("%s", "a%sb.wav"),
               "File not found: a%sb.wav");
    // The Thai template takes a value in the middle of the row, e.g. "30" for the minute limit.
    EXPECT_EQ (getUiText (UiLanguage::thai)[TextId::fileTooLong].replace ("%s", "30"),
               TestText::utf8 ("ไฟล์ยาวเกินไป (สูงสุด 30 นาที)"));
}
} // namespace
