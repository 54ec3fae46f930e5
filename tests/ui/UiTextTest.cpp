#include <gtest/gtest.h>

#include "common/TestText.h"
#include "ui/UiText.h"

namespace
{
TEST (UiText, LanguageOneIsThaiAndEveryOtherValueEnglish)
{
    const auto& english = getUiText (UiLanguage::english);
    const auto& thai = getUiText (UiLanguage::thai);
    EXPECT_NE (&english, &thai);
    EXPECT_EQ (&getUiText (2), &english);
    EXPECT_EQ (&getUiText (-1), &english);
    EXPECT_EQ (&getUiText (1), &thai);
}

TEST (UiText, QuotedTextsAreExact)
{
    const struct
    {
        int language, index;
        const char* text;
    } cases[] = {
        {0, 0, "Load Reference..."},
        {0, 1, "Remove reference"},
        {0, 2, "Select a reference track"},
        {0, 3, "Ref Trim"},
        {0, 4, "Average"},
        {0, 5, "Live"},
        {0, 6, "Tilt 0"},
        {0, 7, "Tilt 3 dB/oct"},
        {0, 8, "Tilt 4.5 dB/oct"},
        {0, 9, "Reset Analysis"},
        {0, 10, "DIFFERENCE  (Mix - Ref)"},
        {0, 11, "Drop to load as reference"},
        {0, 12, "Drag a reference track here, or click \"Load Reference...\""},
        {0, 13, "Press play in your DAW to analyse the mix"},
        {0, 14, "Reference:"},
        {0, 15, "MIX  INTEGRATED"},
        {0, 16, "Short-term"},
        {0, 17, "Analysed"},
        {0, 18, "REFERENCE  INTEGRATED"},
        {0, 19, "REF PLAYBACK GAIN"},
        {0, 20, "Manual trim"},
        {0, 21, "Auto: matched to mix loudness"},
        {0, 22, "Auto: waiting for 3 s of audio..."},
        {0, 23,
         "Drag the numbered EQ points on the graph. Scroll wheel = Q, double-click = 0 dB. The EQ is applied to "
         "your mix output."},
        {0, 24, "No reference loaded"},
        {0, 25, "Analysing %s ..."},
        {0, 26, "File not found: %s"},
        {0, 27, "Can't open file (supported: WAV, AIFF, FLAC, MP3, OGG)"},
        {0, 28, "File is empty"},
        {0, 29, "File is too long (max %s min)"},
        {0, 30, "Error: %s"},
        {0, 31, "SPECTRUM"},
        {0, 32, "DYNAMICS"},
        {0, 33, "LOUDNESS RANGE"},
        {0, 34, "Loud vs quiet sections (LRA)"},
        {0, 35, "PEAK TO LOUDNESS"},
        {0, 36, "Transient punch (PLR)"},
        {0, 37, "CREST FACTOR"},
        {0, 38, "Sample peak vs RMS"},
        {0, 39, "TRUE PEAK"},
        {0, 40, "Keep below -1 dBTP"},
        {0, 41, "LOUDEST SECTION"},
        {0, 42, "Loudest 3 s vs average"},
        {0, 43, "more compressed"},
        {0, 44, "more dynamic"},
        {0, 45, "similar"},
        {0, 46, "over -1 dBTP"},
        {0, 47, "OK"},
        {0, 48, "punchier peaks"},
        {0, 49, "flatter"},
        {0, 50, "Short-term dynamics (PLR)"},
        {0, 51, "Section dynamics (LRA)"},
        {0, 52, "Play your mix to compare dynamics (needs about 10 s of audio)"},
        {0, 53, "Load a reference track to compare"},
        {0, 54, "SHORT-TERM LOUDNESS OVER TIME  (reference shown at matched level)"},
        {0, 55, "Play the song from the start to fill in the timeline"},
        {0, 56, "LOUDNESS DISTRIBUTION"},
        {0, 57, "LU relative to integrated loudness"},
        {0, 58,
         "Delta = Mix - Ref. Lower LRA / PLR / Crest than the reference means your master is more compressed. "
         "Reset Analysis after changing your chain, then play the whole song again."},
        {0, 59, "Reference is cut above %s (lossy MP3 / streaming file?). The shaded range is ignored."},
        {1, 0, "โหลดเพลงอ้างอิง..."},
        {1, 7, "เอียง 3 dB/oct"},
        {1, 8, "เอียง 4.5 dB/oct"},
        {1, 9, "เริ่มวัดใหม่"},
        {1, 12, "ลากเพลงอ้างอิงมาวางตรงนี้ หรือกด \"โหลดเพลงอ้างอิง...\""},
        {1, 16, "3 วินาทีล่าสุด"},
        {1, 22, "อัตโนมัติ: รอเสียงอีกประมาณ 3 วินาที..."},
        {1, 25, "กำลังวิเคราะห์ %s ..."},
        {1, 26, "ไม่พบไฟล์: %s"},
        {1, 29, "ไฟล์ยาวเกินไป (สูงสุด %s นาที)"},
        {1, 30, "ผิดพลาด: %s"},
        {1, 37, "CREST FACTOR"},
        {1, 39, "TRUE PEAK"},
        {1, 40, "ควรต่ำกว่า -1 dBTP"},
        {1, 46, "เกิน -1 dBTP"},
        {1, 52, "กด Play เพื่อเทียบไดนามิก (ต้องมีเสียงอย่างน้อยประมาณ 10 วินาที)"},
        {1, 54, "ความดังตามเวลา (3 วินาที)  เพลงอ้างอิงแสดงที่ระดับดังเท่ากัน"},
        {1, 58,
         "Δ = Mix - Ref  ถ้า LRA / PLR / Crest ต่ำกว่าเพลงอ้างอิง แปลว่างานของคุณถูกบีบอัดมากกว่า แก้ chain "
         "แล้วกด เริ่มวัดใหม่ แล้วเล่นทั้งเพลงอีกครั้ง"},
        {1, 59, "ไฟล์อ้างอิงถูกตัดย่านสูงเหนือ %s (น่าจะเป็น MP3 / ไฟล์จากสตรีมมิ่ง)  ช่วงที่แรเงาจะไม่นำมาเทียบ"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (getUiText (c.language)[c.index], TestText::utf8 (c.text))
            << "language " << c.language << ", text " << c.index;
}

TEST (UiText, BothTablesAreCompleteAndShareTemplatesAndTerms)
{
    const auto& english = getUiText (UiLanguage::english);
    const auto& thai = getUiText (UiLanguage::thai);

    for (int i = 0; i < UiText::numTexts; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (english[i].isNotEmpty());
        EXPECT_TRUE (thai[i].isNotEmpty());
        // A template in one language is a template in the other, with one slot.
        EXPECT_EQ (english[i].contains ("%s"), thai[i].contains ("%s"));
        EXPECT_LE (thai[i].indexOf ("%s"), thai[i].lastIndexOf ("%s"));
        EXPECT_EQ (thai[i].indexOf ("%s"), thai[i].lastIndexOf ("%s"));
        EXPECT_TRUE (english[i].toStdString().find_first_of ("\x80\xff") == std::string::npos) << "English is ASCII";
        EXPECT_FALSE (thai[i].contains ("\xef\xbf\xbd")) << "no replacement characters from a bad UTF-8 literal";
    }

    // Numbers and units the English rows carry appear in the Thai rows too.
    for (const int i : {7, 8, 22, 27, 38, 40, 46, 52, 57, 58})
    {
        SCOPED_TRACE (i);
        for (const auto* term : {"dB/oct", "-1 dBTP", "3", "10", "WAV", "RMS", "LU", "LRA", "PLR"})
            EXPECT_TRUE (! english[i].contains (term) || thai[i].contains (term)) << term;
    }

    EXPECT_EQ (english[37], thai[37]);
    EXPECT_EQ (english[39], thai[39]);
    for (const int i : {10, 15, 18, 54})
        EXPECT_TRUE (english[i].contains ("  ")) << i;
    EXPECT_TRUE (thai[58].startsWith (TestText::utf8 ("Δ")));
    EXPECT_TRUE (thai[12].contains ("\"" + thai[0] + "\""));
    EXPECT_TRUE (thai[58].contains (thai[9]));
}

TEST (UiText, TemplatesInsertValuesVerbatim)
{
    // A file name that itself holds "%s" goes in unchanged and is not scanned again.
    EXPECT_EQ (getUiText (UiLanguage::english)[26].replace ("%s", "a%sb.wav"), "File not found: a%sb.wav");
    EXPECT_EQ (getUiText (UiLanguage::thai)[29].replace ("%s", "30"), TestText::utf8 ("ไฟล์ยาวเกินไป (สูงสุด 30 นาที)"));
}
} // namespace
