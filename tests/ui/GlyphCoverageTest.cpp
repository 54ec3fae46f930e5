#include "SnapshotTesting.h"

#include "ui/style/Fonts.h"
#include "ui/style/SharedDefaultLookAndFeel.h"
#include "ui/text/StatusReasonText.h"
#include "ui/text/UiText.h"
#include "ui/style/UiTypeface.h"

#include <map>

namespace
{
// A private-use character no face maps: what the face draws for it is its missing-glyph stand-in.
constexpr juce::juce_wchar missingCharacter = 0xe0ff;

// Texts the window composes around "Δ" and "⚠" (read-outs of the spectrum, the timeline and the
// metric cards, and the cutoff warning), beside the 120 table texts and the Thai reasons of the
// status line.
const char* const symbolLiterals[] = {
    "1.2 kHz   Mix -20.1   Ref -18.3   Δ -1.8 dB",
    "0:42   Mix -14.2   Ref -13.1   Δ -1.1 LU",
    "Δ +1.3",
    "Δ -0.4",
    "Δ --",
    "⚠  ",
};

// Texts JUCE composes itself around ours in its file chooser and alerts: its button words,
// and the user's own file and folder names, which may be Thai.
const char* const juceDialogLiterals[] = {
    "Open", "Cancel", "OK", "file:", "folder:", "เพลงอ้างอิง มาสเตอร์ 2.wav", "โปรเจกต์/มิกซ์ล่าสุด",
};

juce::StringArray allTexts()
{
    juce::StringArray texts;
    for (const int language : {UiLanguage::english, UiLanguage::thai})
        for (const auto& text : getUiText (language).texts)
            texts.add (text);
    for (const auto* literal : symbolLiterals)
        texts.add (juce::String::fromUTF8 (literal));
    texts.addArray (StatusReasonText::allThai());
    for (const auto* literal : juceDialogLiterals)
        texts.add (juce::String::fromUTF8 (literal));
    return texts;
}

// One glyph drawn large, alone, in white on transparent; marks reach left of their origin, so
// the origin sits well inside the image.
juce::Image renderGlyph (const juce::Font& font, juce::juce_wchar character, int glyphNumber)
{
    juce::Image image (juce::Image::ARGB, 96, 72, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    juce::GlyphArrangement arrangement;
    arrangement.addGlyph (juce::PositionedGlyph (font, character, glyphNumber, 40.0f, 52.0f, 0.0f, false));
    arrangement.draw (g);
    return image;
}

bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// A font the window draws with: ours from uiFont, or one JUCE makes for its own texts
// (tooltips, menus, value editors, the file chooser, alerts), which asks for the default face.
struct CoverageFont
{
    const char* name;
    bool bold;
    juce::Font (*make)();
};

const CoverageFont coverageFonts[] = {
    {"uiFont plain", false, [] { return uiFont (40.0f, juce::Font::plain); }},
    {"uiFont bold", true, [] { return uiFont (40.0f, juce::Font::bold); }},
    {"JUCE default plain", false, [] { return juce::Font (40.0f); }},
    {"JUCE default bold", true, [] { return juce::Font (40.0f, juce::Font::bold); }},
    {"JUCE text editor", false, [] { return juce::TextEditor().getFont().withHeight (40.0f); }},
};

// Names the case in test listings (ctest shows the parameter).
void PrintTo (const CoverageFont& font, std::ostream* out)
{
    *out << font.name;
}

class GlyphCoverage : public ::testing::TestWithParam<CoverageFont>
{
protected:
    // What an open editor installs: JUCE resolves its default fonts through it.
    SharedDefaultLookAndFeel defaultLookAndFeel;
};

// Every glyph the texts lay out, after the Thai marks have taken their positioned forms, is
// the face's own: drawn, and not the stand-in it draws for a character it lacks.
TEST_P (GlyphCoverage, EveryTextRendersWithNoMissingGlyph)
{
    const bool bold = GetParam().bold;
    const auto font = GetParam().make();
    auto typeface = font.getTypefacePtr();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface, getUiTypeface (bold)) << GetParam().name;

    juce::Array<int> missingGlyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions (juce::String::charToString (missingCharacter), missingGlyphs, offsets);
    ASSERT_EQ (missingGlyphs.size(), 1);
    const auto missingImage = renderGlyph (font, missingCharacter, missingGlyphs.getFirst());

    auto* uiTypeface = dynamic_cast<UiTypeface*> (getUiTypeface (bold).get());
    ASSERT_NE (uiTypeface, nullptr);

    std::map<int, bool> checked; // glyph number -> fine
    int glyphsChecked = 0;

    for (const auto& text : allTexts())
    {
        // What JUCE's text layout asks the face for: one glyph per character.
        juce::Array<int> glyphNumbers;
        juce::Array<float> xOffsets;
        font.getGlyphPositions (text, glyphNumbers, xOffsets);
        ASSERT_EQ (glyphNumbers.size(), text.length()) << text;

        for (int i = 0; i < glyphNumbers.size(); ++i)
        {
            const auto character = text[i];
            if (juce::CharacterFunctions::isWhitespace (character))
            {
                EXPECT_GT (xOffsets[i + 1] - xOffsets[i], 0.0f) << "a space has width";
                continue;
            }

            const int number = glyphNumbers[i];
            if (checked.count (number) != 0)
                continue;

            const auto image = renderGlyph (font, character, number);
            const bool fine = ! isBlank (image) && ! sameImage (image, missingImage) &&
                              uiTypeface->hasOwnGlyph ((juce::juce_wchar) number);
            checked[number] = fine;
            ++glyphsChecked;
            EXPECT_TRUE (fine) << "glyph U+" << juce::String::toHexString (number).toUpperCase() << " of \"" << text
                               << "\" (" << GetParam().name << ")";
        }
    }

    EXPECT_GT (glyphsChecked, 100) << "Latin, Thai and the symbols together";
}

INSTANTIATE_TEST_SUITE_P (OursAndJucesOwn, GlyphCoverage, ::testing::ValuesIn (coverageFonts),
                          [] (const ::testing::TestParamInfo<CoverageFont>& fontInfo)
                          {
                              return juce::String (fontInfo.param.name)
                                  .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")
                                  .toStdString();
                          });

TEST (GlyphCoverage, TheStandInIsWhatAMissingCharacterGets)
{
    // The check above only means something if a character the face lacks is caught.
    auto typeface = getUiTypeface (false);
    EXPECT_TRUE (isGlyphMissing (*typeface, missingCharacter));
    EXPECT_FALSE (isGlyphMissing (*typeface, 0x0e01));
    EXPECT_FALSE (isGlyphMissing (*typeface, 0x26a0));
    EXPECT_FALSE (dynamic_cast<UiTypeface&> (*typeface).hasOwnGlyph (0x4e2d)) << "a CJK character is not ours";
}

TEST (GlyphCoverage, SymbolsSitOnTheBaselineAtTheCapHeight)
{
    // Delta comes from another face, scaled to this one's capitals.
    auto typeface = getUiTypeface (false);
    const auto delta = lookUpGlyph (*typeface, 0x0394).outline.getBounds();
    const auto capital = lookUpGlyph (*typeface, 'H').outline.getBounds();
    EXPECT_NEAR (delta.getHeight(), capital.getHeight(), 0.02f * capital.getHeight());
    EXPECT_NEAR (delta.getBottom(), capital.getBottom(), 0.02f * capital.getHeight());
}
} // namespace
