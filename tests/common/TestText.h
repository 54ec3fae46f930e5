#pragma once

#include <juce_core/juce_core.h>

namespace TestText
{
// Text written in the test's source as UTF-8, which juce::String would read as Latin-1.
inline juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
} // namespace TestText
