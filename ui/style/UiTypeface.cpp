#include "ui/style/UiTypeface.h"

#include "ui/style/ThaiPresentationForms.h"

namespace
{
// A private-use code point none of the faces maps: what a face draws for it is its stand-in
// for a missing character.
constexpr juce::juce_wchar surelyMissingCharacter = 0xe0ff;

struct CharacterRange
{
    juce::juce_wchar first, last;
};

// Latin, Latin-1, Thai, general punctuation and the positioned Thai forms.
constexpr CharacterRange baseRanges[] = {
    {0x0020, 0x007e}, {0x00a0, 0x017f}, {0x0e01, 0x0e5b}, {0x2000, 0x206f}, {0x20ac, 0x20ac}, {0xf700, 0xf71a},
};

// Symbols the UI draws that Thai faces usually lack: delta, the warning sign, the minus sign.
constexpr juce::juce_wchar symbolCharacters[] = {0x0394, 0x26a0, 0x2212};

float capHeight (juce::Typeface& typeface)
{
    const auto bounds = lookUpGlyph (typeface, 'H').outline.getBounds();
    return bounds.getHeight();
}
} // namespace

GlyphLookup lookUpGlyph (juce::Typeface& typeface, juce::juce_wchar character)
{
    GlyphLookup result;
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

    if (glyphs.isEmpty() || offsets.size() < 2)
        return result;

    result.glyphNumber = glyphs.getFirst();
    result.advance = offsets[1] - offsets[0];
    typeface.getOutlineForGlyph (result.glyphNumber, result.outline);
    return result;
}

namespace
{
// What a face draws for a character it lacks, worked out once per face.
struct MissingGlyph
{
    explicit MissingGlyph (juce::Typeface& typeface)
        : glyph (lookUpGlyph (typeface, surelyMissingCharacter)), outline (glyph.outline.toString())
    {
    }

    bool matches (const GlyphLookup& candidate) const
    {
        if (candidate.glyphNumber < 0 || (candidate.outline.isEmpty() && candidate.advance <= 0.0f))
            return true;
        return candidate.advance == glyph.advance && candidate.outline.toString() == outline;
    }

    GlyphLookup glyph;
    juce::String outline;
};
} // namespace

bool isGlyphMissing (juce::Typeface& typeface, juce::juce_wchar character)
{
    return MissingGlyph (typeface).matches (lookUpGlyph (typeface, character));
}

UiTypeface::UiTypeface (juce::Typeface& base, juce::Typeface& symbols, bool bold)
{
    setCharacteristics (base.getName(), bold ? "Bold" : "Regular", base.getAscent(), ' ');

    const MissingGlyph missingInBase (base);
    for (const auto& range : baseRanges)
        for (auto c = range.first; c <= range.last; ++c)
            if (const auto glyph = lookUpGlyph (base, c); ! missingInBase.matches (glyph))
                addOwnGlyph (glyph, c, 1.0f);

    const float baseCap = capHeight (base);
    const float symbolCap = capHeight (symbols);
    const float symbolScale = symbolCap > 0.0f ? baseCap / symbolCap : 1.0f;

    const MissingGlyph missingInSymbols (symbols);
    for (auto c : symbolCharacters)
        if (! hasOwnGlyph (c))
            if (const auto glyph = lookUpGlyph (symbols, c); ! missingInSymbols.matches (glyph))
                addOwnGlyph (glyph, c, symbolScale);
}

void UiTypeface::addOwnGlyph (GlyphLookup glyph, juce::juce_wchar character, float scale)
{
    glyph.outline.applyTransform (juce::AffineTransform::scale (scale));
    addGlyph (character, glyph.outline, glyph.advance * scale);
    ownGlyphs.insert (character);
}

bool UiTypeface::hasOwnGlyph (juce::juce_wchar character) const
{
    return ownGlyphs.count (character) != 0;
}

void UiTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphNumbers,
                                    juce::Array<float>& xOffsets)
{
    const auto shaped = ThaiPresentationForms::apply (text, [this] (juce::juce_wchar c) { return hasOwnGlyph (c); });
    CustomTypeface::getGlyphPositions (shaped, glyphNumbers, xOffsets);
}

float UiTypeface::getStringWidth (const juce::String& text)
{
    const auto shaped = ThaiPresentationForms::apply (text, [this] (juce::juce_wchar c) { return hasOwnGlyph (c); });
    return CustomTypeface::getStringWidth (shaped);
}

bool UiTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    // Looked up per call: the fallback face belongs to JUCE's typeface cache, which is cleared
    // at shutdown, so holding it here could outlive it.
    auto fallback = juce::Typeface::getFallbackTypeface();

    if (fallback == nullptr || fallback.get() == this)
        return false;

    auto glyph = lookUpGlyph (*fallback, character);
    if (glyph.glyphNumber < 0)
        return false;

    // Both faces keep outlines in units of their full height, so the glyph fits unscaled.
    addGlyph (character, glyph.outline, glyph.advance);
    return true;
}
