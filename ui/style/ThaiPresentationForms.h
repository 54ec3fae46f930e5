#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Mark placement for Thai without a shaping engine. Thai stacks vowels and tone marks above and
// below a consonant; a face drawn glyph by glyph puts every mark at one default height, so a
// tone mark over a bare consonant floats too high, marks run into the ascender of ป ฝ ฟ, and
// lower vowels collide with the tails of ญ ฐ ฎ ฏ. Faces made for this carry positioned forms
// of those marks in the private-use range U+F700..U+F71A (lowered, shifted left, both, and the
// two consonants without their tails); this picks them per cluster, as a shaper would.
//
// The result has exactly one character per input character, so callers can keep mapping
// glyphs back to the text one to one. A form is used only when hasGlyph says the face has it.
// Any thread; allocates the returned string.
namespace ThaiPresentationForms
{
juce::String apply (const juce::String& text, const std::function<bool (juce::juce_wchar)>& hasGlyph);
}
