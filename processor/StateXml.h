#pragma once

#include <juce_core/juce_core.h>

// Reads the XML of a saved state from JUCE's binary container, as
// juce::AudioProcessor::getXmlFromBinary does, but safe against a hostile or damaged block:
// - text that is not well-formed UTF-8 (JUCE's decoder can read past the end of it), nested
//   deeper than maxElementDepth, or holding a document type declaration (whose entities JUCE's
//   parser expands recursively) is refused before it reaches the parser, so that none of them
//   can read out of bounds or exhaust the stack of the host's thread;
// - text between elements is dropped (a value tree has no place for it);
// - a "base64:" attribute whose announced size is negative or larger than its text can encode
//   loses its text, so that the value tree keeps it as an empty text property instead of
//   allocating the announced size.
// A state that our own save wrote passes through unchanged.
namespace StateXml
{
inline constexpr int maxElementDepth = 32;

// Null when getXmlFromBinary gives nothing or the text is refused. Allocates; any thread.
std::unique_ptr<juce::XmlElement> readContainer (const void* data, int sizeInBytes);

// True when the XML text is well-formed UTF-8, nests no deeper than maxElementDepth and declares
// no document type.
// Does not allocate; any thread.
bool isSafeToParse (const char* text, size_t numBytes);
} // namespace StateXml
