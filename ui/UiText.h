#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The texts of the window that change with the language, one table per language, read by
// index. Texts holding "%s" are templates: the caller puts its value in with
// juce::String::replace, never printf-style formatting.
struct UiText
{
    static constexpr int numTexts = 60;

    std::array<juce::String, numTexts> texts;

    const juce::String& operator[] (int index) const { return texts[(size_t) index]; }
};

// Language indices; any other value means English.
namespace UiLanguage
{
constexpr int english = 0;
constexpr int thai = 1;
} // namespace UiLanguage

// The Thai table for language 1, the English table for every other value. The first call
// builds both (thread-safe); later calls allocate nothing. Any thread.
const UiText& getUiText (int language);
