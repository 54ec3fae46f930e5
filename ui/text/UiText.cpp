/*
 * Holds every user-interface text as two compile-time tables of UTF-8 rows, one English and one
 * Thai, each checked by the build to hold exactly one row per TextId in id order. On first use
 * each table is converted once into a UiText of juce::Strings indexed by id and kept in a
 * function-local static. getUiText builds both and hands back one of them by language, so callers
 * get a reference that stays valid and never triggers further conversion.
 */
#include "ui/text/UiText.h"

namespace
{
// One row of a table; the id is only read by the build-time order check, since makeTable places
// each text by its position in the table.
struct TextRow
{
    TextId id;
    const char* text;
};

using TextTable = std::array<TextRow, UiText::numTexts>;

// A row left out leaves a default row behind (id 0, no text) and an extra row does not fit, so
// either one stops the build, as does a row out of place.
constexpr bool inIdOrder (const TextTable& table)
{
    // Position i must hold id i and a non-null text. If the removeReference row were left out, the
    // chooserTitle row would sit at position 1 while carrying id 2, so the check fails there; the
    // last position would also be left as a default row with a null text.
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].id != static_cast<TextId> (i) || table[i].text == nullptr)
            return false;
    return true;
}

// Rows must follow the TextId order exactly; a %s in a row stays as written in the stored text.
constexpr TextTable englishTexts{{
    {TextId::loadReference, "Load Reference..."},
    {TextId::removeReference, "Remove reference"},
    {TextId::chooserTitle, "Select a reference track"},
    {TextId::refTrim, "Ref Trim"},
    {TextId::modeAverage, "Average"},
    {TextId::modeLive, "Live"},
    {TextId::tiltNone, "Tilt 0"},
    {TextId::tilt3, "Tilt 3 dB/oct"},
    {TextId::tilt45, "Tilt 4.5 dB/oct"},
    {TextId::resetAnalysis, "Reset Analysis"},
    {TextId::differenceTitle, "DIFFERENCE  (Mix - Ref)"},
    {TextId::dropHint, "Drop to load as reference"},
    {TextId::loadHint, "Drag a reference track here, or click \"Load Reference...\""},
    {TextId::playHint, "Press play in your DAW to analyse the mix"},
    {TextId::referenceLabel, "Reference:"},
    {TextId::mixIntegrated, "MIX  INTEGRATED"},
    {TextId::shortTerm, "Short-term"},
    {TextId::analysed, "Analysed"},
    {TextId::referenceIntegrated, "REFERENCE  INTEGRATED"},
    {TextId::playbackGain, "REF PLAYBACK GAIN"},
    {TextId::manualTrim, "Manual trim"},
    {TextId::autoMatched, "Auto: matched to mix loudness"},
    {TextId::autoWaiting, "Auto: waiting for 3 s of audio..."},
    {TextId::spectrumHelp,
     "Drag the numbered EQ points on the graph. Scroll wheel = Q, double-click = 0 dB. The EQ is applied to your mix "
     "output."},
    {TextId::noReference, "No reference loaded"},
    {TextId::analysing, "Analysing %s ..."},
    {TextId::fileNotFound, "File not found: %s"},
    {TextId::cannotOpen, "Can't open file (supported: WAV, AIFF, FLAC, MP3, OGG)"},
    {TextId::fileEmpty, "File is empty"},
    {TextId::fileTooLong, "File is too long (max %s min)"},
    {TextId::otherError, "Error: %s"},
    {TextId::spectrumTab, "SPECTRUM"},
    {TextId::dynamicsTab, "DYNAMICS"},
    {TextId::loudnessRangeTitle, "LOUDNESS RANGE"},
    {TextId::loudnessRangeSubtitle, "Loud vs quiet sections (LRA)"},
    {TextId::peakToLoudnessTitle, "PEAK TO LOUDNESS"},
    {TextId::peakToLoudnessSubtitle, "Transient punch (PLR)"},
    {TextId::crestFactorTitle, "CREST FACTOR"},
    {TextId::crestFactorSubtitle, "Sample peak vs RMS"},
    {TextId::truePeakTitle, "TRUE PEAK"},
    {TextId::truePeakSubtitle, "Keep below -1 dBTP"},
    {TextId::loudestSectionTitle, "LOUDEST SECTION"},
    {TextId::loudestSectionSubtitle, "Loudest 3 s vs average"},
    {TextId::moreCompressed, "more compressed"},
    {TextId::moreDynamic, "more dynamic"},
    {TextId::similar, "similar"},
    {TextId::overTruePeakLimit, "over -1 dBTP"},
    {TextId::truePeakOk, "OK"},
    {TextId::punchierPeaks, "punchier peaks"},
    {TextId::flatter, "flatter"},
    {TextId::shortTermComparison, "Short-term dynamics (PLR)"},
    {TextId::sectionComparison, "Section dynamics (LRA)"},
    {TextId::mixTooShort, "Play your mix to compare dynamics (needs about 10 s of audio)"},
    {TextId::noReferenceToCompare, "Load a reference track to compare"},
    {TextId::timelineTitle, "SHORT-TERM LOUDNESS OVER TIME  (reference shown at matched level)"},
    {TextId::timelineEmpty, "Play the song from the start to fill in the timeline"},
    {TextId::distributionTitle, "LOUDNESS DISTRIBUTION"},
    {TextId::distributionCaption, "LU relative to integrated loudness"},
    {TextId::dynamicsHelp,
     "Delta = Mix - Ref. Lower LRA / PLR / Crest than the reference means your master is more compressed. Reset "
     "Analysis after changing your chain, then play the whole song again."},
    {TextId::cutoffWarning, "Reference is cut above %s (lossy MP3 / streaming file?). The shaded range is ignored."},
}};
// Stops the build when a row is missing, extra or out of order, before any text can land under the
// wrong id.
static_assert (inIdOrder (englishTexts), "one English row per text id, in id order");

// UTF-8. Latin terms, units and numbers stay as in the English rows.
constexpr TextTable thaiTexts{{
    {TextId::loadReference, "โหลดเพลงอ้างอิง..."},
    {TextId::removeReference, "ลบเพลงอ้างอิง"},
    {TextId::chooserTitle, "เลือกเพลงอ้างอิง"},
    {TextId::refTrim, "ระดับ Ref"},
    {TextId::modeAverage, "ค่าเฉลี่ย"},
    {TextId::modeLive, "เรียลไทม์"},
    {TextId::tiltNone, "เอียง 0"},
    {TextId::tilt3, "เอียง 3 dB/oct"},
    {TextId::tilt45, "เอียง 4.5 dB/oct"},
    {TextId::resetAnalysis, "เริ่มวัดใหม่"},
    {TextId::differenceTitle, "ความต่าง  (Mix - Ref)"},
    {TextId::dropHint, "วางเพื่อโหลดเป็นเพลงอ้างอิง"},
    {TextId::loadHint, "ลากเพลงอ้างอิงมาวางตรงนี้ หรือกด \"โหลดเพลงอ้างอิง...\""},
    {TextId::playHint, "กดเล่นใน DAW เพื่อวิเคราะห์มิกซ์"},
    {TextId::referenceLabel, "เพลงอ้างอิง:"},
    {TextId::mixIntegrated, "MIX  ความดังรวม"},
    {TextId::shortTerm, "3 วินาทีล่าสุด"},
    {TextId::analysed, "วิเคราะห์แล้ว"},
    {TextId::referenceIntegrated, "REFERENCE  ความดังรวม"},
    {TextId::playbackGain, "เกนเล่นเพลงอ้างอิง"},
    {TextId::manualTrim, "ปรับเอง"},
    {TextId::autoMatched, "อัตโนมัติ: ปรับให้ดังเท่ามิกซ์"},
    {TextId::autoWaiting, "อัตโนมัติ: รอเสียงอีกประมาณ 3 วินาที..."},
    {TextId::spectrumHelp, "ลากจุด EQ ที่มีหมายเลขบนกราฟ หมุนล้อเมาส์ = Q ดับเบิลคลิก = 0 dB  EQ จะใช้กับเสียงมิกซ์ขาออกของคุณ"},
    {TextId::noReference, "ยังไม่ได้โหลดเพลงอ้างอิง"},
    {TextId::analysing, "กำลังวิเคราะห์ %s ..."},
    {TextId::fileNotFound, "ไม่พบไฟล์: %s"},
    {TextId::cannotOpen, "เปิดไฟล์ไม่ได้ (รองรับ: WAV, AIFF, FLAC, MP3, OGG)"},
    {TextId::fileEmpty, "ไฟล์ว่างเปล่า"},
    {TextId::fileTooLong, "ไฟล์ยาวเกินไป (สูงสุด %s นาที)"},
    {TextId::otherError, "ผิดพลาด: %s"},
    {TextId::spectrumTab, "สเปกตรัม"},
    {TextId::dynamicsTab, "ไดนามิก"},
    {TextId::loudnessRangeTitle, "ช่วงความดัง"},
    {TextId::loudnessRangeSubtitle, "ช่วงดังเทียบช่วงเบา (LRA)"},
    {TextId::peakToLoudnessTitle, "พีคเทียบความดัง"},
    {TextId::peakToLoudnessSubtitle, "ความหนักของทรานเซียนต์ (PLR)"},
    {TextId::crestFactorTitle, "CREST FACTOR"},
    {TextId::crestFactorSubtitle, "Sample peak เทียบ RMS"},
    {TextId::truePeakTitle, "TRUE PEAK"},
    {TextId::truePeakSubtitle, "ควรต่ำกว่า -1 dBTP"},
    {TextId::loudestSectionTitle, "ช่วงที่ดังที่สุด"},
    {TextId::loudestSectionSubtitle, "ช่วงดังสุด 3 s เทียบค่าเฉลี่ย"},
    {TextId::moreCompressed, "บีบอัดมากกว่า"},
    {TextId::moreDynamic, "ไดนามิกมากกว่า"},
    {TextId::similar, "ใกล้เคียงกัน"},
    {TextId::overTruePeakLimit, "เกิน -1 dBTP"},
    {TextId::truePeakOk, "ผ่าน"},
    {TextId::punchierPeaks, "พีคหนักกว่า"},
    {TextId::flatter, "แบนกว่า"},
    {TextId::shortTermComparison, "ไดนามิกระยะสั้น (PLR)"},
    {TextId::sectionComparison, "ไดนามิกระหว่างท่อน (LRA)"},
    {TextId::mixTooShort, "กด Play เพื่อเทียบไดนามิก (ต้องมีเสียงอย่างน้อยประมาณ 10 วินาที)"},
    {TextId::noReferenceToCompare, "โหลดเพลงอ้างอิงเพื่อเปรียบเทียบ"},
    {TextId::timelineTitle, "ความดังตามเวลา (3 วินาที)  เพลงอ้างอิงแสดงที่ระดับดังเท่ากัน"},
    {TextId::timelineEmpty, "เล่นเพลงตั้งแต่ต้นเพื่อเติมไทม์ไลน์"},
    {TextId::distributionTitle, "การกระจายความดัง"},
    {TextId::distributionCaption, "LU เทียบกับความดังรวม"},
    {TextId::dynamicsHelp,
     "Δ = Mix - Ref  ถ้า LRA / PLR / Crest ต่ำกว่าเพลงอ้างอิง แปลว่างานของคุณถูกบีบอัดมากกว่า แก้ chain แล้วกด "
     "เริ่มวัดใหม่ แล้วเล่นทั้งเพลงอีกครั้ง"},
    {TextId::cutoffWarning, "ไฟล์อ้างอิงถูกตัดย่านสูงเหนือ %s (น่าจะเป็น MP3 / ไฟล์จากสตรีมมิ่ง)  ช่วงที่แรเงาจะไม่นำมาเทียบ"},
}};
// Both tables pass the same check against the same ids, so a given index reaches the same text in
// either language.
static_assert (inIdOrder (thaiTexts), "one Thai row per text id, in id order");

// Position i becomes texts[i]; the check above proved the position equals the row's id. Each row
// is converted from UTF-8, so the Thai rows keep their characters.
UiText makeTable (const TextTable& source)
{
    // Starts from a default UiText and fills every index from 0 up to numTexts minus one, since
    // the source holds exactly that many rows.
    UiText table;
    for (size_t i = 0; i < source.size(); ++i)
        table.texts[i] = juce::String::fromUTF8 (source[i].text);
    return table;
}

// The conversion runs only on the first call; C++ makes that one-time initialization thread-safe,
// and the table lives until the program ends.
const UiText& englishTable()
{
    static const UiText table = makeTable (englishTexts);
    return table;
}

// Same as the English table: built once on first call and kept for the program's lifetime.
const UiText& thaiTable()
{
    static const UiText table = makeTable (thaiTexts);
    return table;
}
} // namespace

// Only UiLanguage::thai selects the Thai table; any other value, including one out of range, gives
// English.
const UiText& getUiText (int language)
{
    // Both tables on the first call, English first, so no later call allocates.
    const auto& english = englishTable();
    // The Thai table is built even when English is asked for, so the first call pays for both
    // conversions and every later call only picks a reference.
    const auto& thai = thaiTable();
    return language == UiLanguage::thai ? thai : english;
}
