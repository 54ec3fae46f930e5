#pragma once

#include <juce_core/juce_core.h>

// The reason a refusal's status detail gives, in the window's language. The loader and the
// platform layer state reasons as fixed English phrases, after the path they concern when there
// is one ("<folder>: is a link"); a Thai window shows the path as it is and the phrase in Thai.
// A detail that ends in no known phrase is shown unchanged.
namespace StatusReasonText
{
// The detail as the window shows it in language. Allocates; message thread (any thread).
juce::String inLanguage (const juce::String& detail, int language);

// The Thai phrases, for the glyph check of every text the window can show. Allocates.
juce::StringArray allThai();
} // namespace StatusReasonText
