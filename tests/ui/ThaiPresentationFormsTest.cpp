/*
 * Checks that ThaiPresentationForms::apply swaps Thai consonants and marks for positioned forms
 * cluster by cluster, always one character out for one in. The predicate given to apply is asked
 * about forms; when it accepts none, the text comes back unchanged.
 */
#include <gtest/gtest.h>

#include "common/TestText.h"
#include "ui/style/ThaiPresentationForms.h"

namespace
{
// Expected outputs are given as code points because several are forms with no readable literal
// here.
juce::String chars (std::initializer_list<juce::juce_wchar> codePoints)
{
    juce::String s;
    for (auto c : codePoints)
        s += juce::String::charToString (c);
    return s;
}

// Accepts every character, so every substitution the shaper knows is allowed.
const auto everyForm = [] (juce::juce_wchar) { return true; };

TEST (ThaiPresentationForms, MarksTakeTheirPositionedForms)
{
    const struct
    {
        const char* name;
        juce::String input, expected;
    } cases[] = {
        {"tone over a bare consonant drops", TestText::utf8 ("ก่"), chars ({0x0e01, 0xf70a})},
        {"tone over an upper vowel stays high", TestText::utf8 ("กี่"), chars ({0x0e01, 0x0e35, 0x0e48})},
        {"upper vowel and tone under an ascender move left", TestText::utf8 ("ปี่"), chars ({0x0e1b, 0xf702, 0xf713})},
        {"tone alone under an ascender moves down and left", TestText::utf8 ("ป่า"), chars ({0x0e1b, 0xf705, 0x0e32})},
        {"mai han-akat under an ascender moves left", TestText::utf8 ("ปั้น"), chars ({0x0e1b, 0xf710, 0xf714, 0x0e19})},
        {"tone before sara am stays above its ring", TestText::utf8 ("น้ำ"), chars ({0x0e19, 0x0e49, 0x0e33})},
        {"tone before sara am under an ascender moves left", TestText::utf8 ("ป้ำ"), chars ({0x0e1b, 0xf714, 0x0e33})},
        {"yo ying loses its tail over a lower vowel", TestText::utf8 ("ญุ"), chars ({0xf70f, 0x0e38})},
        {"tho than loses its tail over a lower vowel", TestText::utf8 ("ฐู"), chars ({0xf700, 0x0e39})},
        {"a lower vowel under a fixed tail drops", TestText::utf8 ("ฎุ"), chars ({0x0e0e, 0xf718})},
        {"each cluster starts afresh", TestText::utf8 ("ก่ก่"), chars ({0x0e01, 0xf70a, 0x0e01, 0xf70a})},
        {"Latin passes unchanged", TestText::utf8 ("Mix - Ref"), TestText::utf8 ("Mix - Ref")},
        {"a mark with no consonant stays as it is", TestText::utf8 ("่"), chars ({0x0e48})},
    };

    for (const auto& c : cases)
    {
        // Each cluster is shaped on its own, e.g. "ก่ก่" gives the same two-character result
        // twice.
        const auto shaped = ThaiPresentationForms::apply (c.input, everyForm);
        EXPECT_EQ (shaped, c.expected) << c.name;
        // Four characters in, four out for that case; shaping never merges or splits characters.
        EXPECT_EQ (shaped.length(), c.input.length()) << c.name << ": one character per character";
    }
}

TEST (ThaiPresentationForms, FormsTheFaceLacksAreNotUsed)
{
    const auto none = [] (juce::juce_wchar) { return false; };
    // With no forms allowed, even "ปั้น", which otherwise becomes 0x0e1b, 0xf710, 0xf714, 0x0e19,
    // keeps its input characters.
    EXPECT_EQ (ThaiPresentationForms::apply (TestText::utf8 ("ปั้น ญุ"), none), TestText::utf8 ("ปั้น ญุ"));
}
} // namespace
