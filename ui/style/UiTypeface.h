#pragma once

#include <juce_graphics/juce_graphics.h>

#include <unordered_set>

// The glyph number and outline a typeface draws for one character, and whether that is the
// face's own glyph rather than its stand-in for a missing character. Message thread.
struct GlyphLookup
{
    int glyphNumber = -1;
    float advance = 0.0f;
    juce::Path outline;
};

// The typeface of all user-interface text: the Latin and Thai glyphs of a base face, the few
// symbols the base face lacks ("Δ", "⚠", "−") copied from a second face and scaled to the base
// face's cap height, and Thai marks placed through the base face's positioned forms. Glyphs are
// held as outlines, so text renders the same on every platform and no installed font is needed.
//
// Built once on the message thread (copying allocates); drawn on the message thread only. A
// character neither face has is copied on first use from JUCE's fallback face, so text in other
// scripts (a file name, say) still shows what the system can show.
class UiTypeface : public juce::CustomTypeface
{
public:
    UiTypeface (juce::Typeface& base, juce::Typeface& symbols, bool bold);

    // True when the character came from the base or symbol face (not from the fallback).
    bool hasOwnGlyph (juce::juce_wchar character) const;

    // Draws and measures the text with its Thai marks in their positioned forms.
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphNumbers,
                            juce::Array<float>& xOffsets) override;
    float getStringWidth (const juce::String& text) override;

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    void addOwnGlyph (GlyphLookup glyph, juce::juce_wchar character, float scale);

    std::unordered_set<juce::juce_wchar> ownGlyphs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UiTypeface)
};

GlyphLookup lookUpGlyph (juce::Typeface& typeface, juce::juce_wchar character);

// True when the face draws its missing-glyph stand-in (or nothing) for the character.
bool isGlyphMissing (juce::Typeface& typeface, juce::juce_wchar character);
