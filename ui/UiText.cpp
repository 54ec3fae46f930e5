/*
 * Holds the English and Thai texts as UTF-8 literals and turns them into UiText tables of
 * juce::String on first use. Each table is a function-local static that makeTable builds once.
 * getUiText makes sure both tables exist on every call and then picks one by language. A text is
 * found only by its position, so both arrays must keep the same order for any index to mean the
 * same text in either language.
 */
#include "ui/UiText.h"

namespace
{
// Callers index this array by position. A row added or moved here needs its counterpart at the
// same position in the Thai array. A "%s" must stay spelled exactly that way in both languages,
// since callers substitute that token.
const char* const englishTexts[UiText::numTexts] = {
    "Load Reference...",
    "Remove reference",
    "Select a reference track",
    "Ref Trim",
    "Average",
    "Live",
    "Tilt 0",
    "Tilt 3 dB/oct",
    "Tilt 4.5 dB/oct",
    "Reset Analysis",
    "DIFFERENCE  (Mix - Ref)",
    "Drop to load as reference",
    "Drag a reference track here, or click \"Load Reference...\"",
    "Press play in your DAW to analyse the mix",
    "Reference:",
    "MIX  INTEGRATED",
    "Short-term",
    "Analysed",
    "REFERENCE  INTEGRATED",
    "REF PLAYBACK GAIN",
    "Manual trim",
    "Auto: matched to mix loudness",
    "Auto: waiting for 3 s of audio...",
    "Drag the numbered EQ points on the graph. Scroll wheel = Q, double-click = 0 dB. The EQ is applied to your mix "
    "output.",
    "No reference loaded",
    "Analysing %s ...",
    "File not found: %s",
    "Can't open file (supported: WAV, AIFF, FLAC, MP3, OGG)",
    "File is empty",
    "File is too long (max %s min)",
    "Error: %s",
    "SPECTRUM",
    "DYNAMICS",
    "LOUDNESS RANGE",
    "Loud vs quiet sections (LRA)",
    "PEAK TO LOUDNESS",
    "Transient punch (PLR)",
    "CREST FACTOR",
    "Sample peak vs RMS",
    "TRUE PEAK",
    "Keep below -1 dBTP",
    "LOUDEST SECTION",
    "Loudest 3 s vs average",
    "more compressed",
    "more dynamic",
    "similar",
    "over -1 dBTP",
    "OK",
    "punchier peaks",
    "flatter",
    "Short-term dynamics (PLR)",
    "Section dynamics (LRA)",
    "Play your mix to compare dynamics (needs about 10 s of audio)",
    "Load a reference track to compare",
    "SHORT-TERM LOUDNESS OVER TIME  (reference shown at matched level)",
    "Play the song from the start to fill in the timeline",
    "LOUDNESS DISTRIBUTION",
    "LU relative to integrated loudness",
    "Delta = Mix - Ref. Lower LRA / PLR / Crest than the reference means your master is more compressed. Reset "
    "Analysis after changing your chain, then play the whole song again.",
    "Reference is cut above %s (lossy MP3 / streaming file?). The shaded range is ignored.",
};

// UTF-8. Latin terms, units and numbers stay as in the English rows.
const char* const thaiTexts[UiText::numTexts] = {
    "โหลดเพลงอ้างอิง...",
    "ลบเพลงอ้างอิง",
    "เลือกเพลงอ้างอิง",
    "ระดับ Ref",
    "ค่าเฉลี่ย",
    "เรียลไทม์",
    "เอียง 0",
    "เอียง 3 dB/oct",
    "เอียง 4.5 dB/oct",
    "เริ่มวัดใหม่",
    "ความต่าง  (Mix - Ref)",
    "วางเพื่อโหลดเป็นเพลงอ้างอิง",
    "ลากเพลงอ้างอิงมาวางตรงนี้ หรือกด \"โหลดเพลงอ้างอิง...\"",
    "กดเล่นใน DAW เพื่อวิเคราะห์มิกซ์",
    "เพลงอ้างอิง:",
    "MIX  ความดังรวม",
    "3 วินาทีล่าสุด",
    "วิเคราะห์แล้ว",
    "REFERENCE  ความดังรวม",
    "เกนเล่นเพลงอ้างอิง",
    "ปรับเอง",
    "อัตโนมัติ: ปรับให้ดังเท่ามิกซ์",
    "อัตโนมัติ: รอเสียงอีกประมาณ 3 วินาที...",
    "ลากจุด EQ ที่มีหมายเลขบนกราฟ หมุนล้อเมาส์ = Q ดับเบิลคลิก = 0 dB  EQ จะใช้กับเสียงมิกซ์ขาออกของคุณ",
    "ยังไม่ได้โหลดเพลงอ้างอิง",
    "กำลังวิเคราะห์ %s ...",
    "ไม่พบไฟล์: %s",
    "เปิดไฟล์ไม่ได้ (รองรับ: WAV, AIFF, FLAC, MP3, OGG)",
    "ไฟล์ว่างเปล่า",
    "ไฟล์ยาวเกินไป (สูงสุด %s นาที)",
    "ผิดพลาด: %s",
    "สเปกตรัม",
    "ไดนามิก",
    "ช่วงความดัง",
    "ช่วงดังเทียบช่วงเบา (LRA)",
    "พีคเทียบความดัง",
    "ความหนักของทรานเซียนต์ (PLR)",
    "CREST FACTOR",
    "Sample peak เทียบ RMS",
    "TRUE PEAK",
    "ควรต่ำกว่า -1 dBTP",
    "ช่วงที่ดังที่สุด",
    "ช่วงดังสุด 3 s เทียบค่าเฉลี่ย",
    "บีบอัดมากกว่า",
    "ไดนามิกมากกว่า",
    "ใกล้เคียงกัน",
    "เกิน -1 dBTP",
    "ผ่าน",
    "พีคหนักกว่า",
    "แบนกว่า",
    "ไดนามิกระยะสั้น (PLR)",
    "ไดนามิกระหว่างท่อน (LRA)",
    "กด Play เพื่อเทียบไดนามิก (ต้องมีเสียงอย่างน้อยประมาณ 10 วินาที)",
    "โหลดเพลงอ้างอิงเพื่อเปรียบเทียบ",
    "ความดังตามเวลา (3 วินาที)  เพลงอ้างอิงแสดงที่ระดับดังเท่ากัน",
    "เล่นเพลงตั้งแต่ต้นเพื่อเติมไทม์ไลน์",
    "การกระจายความดัง",
    "LU เทียบกับความดังรวม",
    "Δ = Mix - Ref  ถ้า LRA / PLR / Crest ต่ำกว่าเพลงอ้างอิง แปลว่างานของคุณถูกบีบอัดมากกว่า แก้ chain แล้วกด "
    "เริ่มวัดใหม่ แล้วเล่นทั้งเพลงอีกครั้ง",
    "ไฟล์อ้างอิงถูกตัดย่านสูงเหนือ %s (น่าจะเป็น MP3 / ไฟล์จากสตรีมมิ่ง)  ช่วงที่แรเงาจะไม่นำมาเทียบ",
};

// Taking the arrays by reference to a fixed size means only arrays of exactly numTexts entries
// compile.
UiText makeTable (const char* const (&source)[UiText::numTexts])
{
    UiText table;
    for (int i = 0; i < UiText::numTexts; ++i)
        table.texts[(size_t) i] = juce::String::fromUTF8 (source[i]);
    return table;
}

const UiText& englishTable()
{
    // The function-local static is initialised once, even if the first calls come from several
    // threads at the same time.
    static const UiText table = makeTable (englishTexts);
    return table;
}

const UiText& thaiTable()
{
    // Built exactly like the English table, from the parallel array.
    static const UiText table = makeTable (thaiTexts);
    return table;
}
} // namespace

const UiText& getUiText (int language)
{
    // Both tables on the first call, English first, so no later call allocates.
    const auto& english = englishTable();
    const auto& thai = thaiTable();
    // Any value other than the Thai index, such as 2 or -1, returns the English table.
    return language == UiLanguage::thai ? thai : english;
}
