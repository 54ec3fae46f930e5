/*
 * Turns a refusal's status detail into the window's language by matching it against a fixed table
 * of English phrases, each paired with its Thai text in UTF-8. inLanguage tries the rows in table
 * order, first against the whole detail and then against the part after a path's ": ", and stops
 * at the first match. allThai lists every Thai phrase of the same table.
 */
#include "ui/text/StatusReasonText.h"

#include "platform/Platform.h"
#include "processor/ReferenceStatus.h"
#include "ui/text/UiText.h"

namespace StatusReasonText
{
namespace
{
struct Phrase
{
    const char* english;
    const char* thai; // UTF-8
};

const Phrase phrases[] = {
    {StatusDetails::damagedSamples, "ไฟล์เสียหาย (ค่าตัวอย่างเสียงเกินระดับสูงสุดไปมาก)"},
    {StatusDetails::unreadableSampleFormat, "ไม่รองรับรูปแบบตัวอย่างเสียงของไฟล์นี้"},
    {StatusDetails::cannotWrite, "เขียนไฟล์ไม่ได้"},
    {StatusDetails::noFreeFileName, "ไม่มีชื่อไฟล์ว่างให้ใช้"},
    {platform::FolderRefusal::noTemporaryFolder, "ไม่มีโฟลเดอร์ชั่วคราว"},
    {platform::FolderRefusal::cannotBeCreated, "สร้างโฟลเดอร์ไม่ได้"},
    {platform::FolderRefusal::isALink, "เป็นลิงก์ ไม่ใช่โฟลเดอร์จริง"},
    {platform::FolderRefusal::isNotAFolder, "ไม่ใช่โฟลเดอร์"},
    {platform::FolderRefusal::belongsToAnotherUser, "เป็นของผู้ใช้อื่น"},
    {platform::FolderRefusal::isOpenToOtherUsers, "ผู้ใช้อื่นเข้าถึงได้"},
};
} // namespace

juce::String inLanguage (const juce::String& detail, int language)
{
    // Any language other than Thai gets the detail back untouched, without looking at the table.
    if (language != UiLanguage::thai)
        return detail;

    // Rows are tried in table order and the first one that matches wins; with no match at all the
    // detail is returned as it came.
    for (const auto& phrase : phrases)
    {
        const juce::String english (phrase.english);

        // The whole detail, or the part after the path's ": ".
        if (detail == english)
            return juce::String::fromUTF8 (phrase.thai);

        // For "<folder>: is a link", dropping the phrase's length in characters keeps "<folder>: "
        // exactly as given, and the Thai phrase is appended after it.
        if (detail.endsWith (": " + english))
            return detail.dropLastCharacters (english.length()) + juce::String::fromUTF8 (phrase.thai);
    }

    return detail;
}

juce::StringArray allThai()
{
    juce::StringArray texts;
    for (const auto& phrase : phrases)
        texts.add (juce::String::fromUTF8 (phrase.thai));
    return texts;
}
} // namespace StatusReasonText
