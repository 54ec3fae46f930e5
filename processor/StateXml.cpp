#include "processor/StateXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <limits>

namespace
{
constexpr int containerHeaderBytes = 8;
constexpr juce::uint32 containerMagic = 0x21324356;
const juce::String base64Prefix ("base64:");

// Position just after the first occurrence of terminator at or after start, or end.
size_t skipPast (const char* text, size_t start, size_t end, const char* terminator)
{
    const size_t length = std::strlen (terminator);

    for (size_t i = start; i + length <= end; ++i)
        if (std::memcmp (text + i, terminator, length) == 0)
            return i + length;

    return end;
}

bool startsWithIgnoringCase (const char* text, size_t start, size_t end, const char* prefix)
{
    const size_t length = std::strlen (prefix);

    if (start + length > end)
        return false;

    for (size_t i = 0; i < length; ++i)
        if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) text[start + i]) !=
            (juce::juce_wchar) prefix[i])
            return false;

    return true;
}

// Well-formed UTF-8 only: JUCE's decoder trusts a lead byte's announced length and can read past
// the end of a string that ends inside a sequence.
bool isValidUtf8 (const char* text, size_t numBytes)
{
    size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = (unsigned char) text[i++];

        if (lead < 0x80)
            continue;

        int numContinuations = 0;

        if (lead >= 0xc2 && lead <= 0xdf)
            numContinuations = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            numContinuations = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            numContinuations = 3;
        else
            return false;

        if (numBytes - i < (size_t) numContinuations)
            return false;

        for (int k = 0; k < numContinuations; ++k)
            if (((unsigned char) text[i++] & 0xc0) != 0x80)
                return false;
    }

    return true;
}

// Whether a "size.chars" block text can hold the size it announces; JUCE writes exactly
// ceil (8 x size / 6) characters after the dot and allocates the size before decoding.
bool isAcceptableBlockText (const juce::String& text)
{
    const int dot = text.indexOfChar ('.');

    if (dot < 0)
        return true; // JUCE keeps it as plain text itself

    const auto digits = text.substring (0, dot);

    if (digits.isEmpty() || digits.length() > 10 || ! digits.containsOnly ("0123456789"))
        return false;

    const juce::int64 size = digits.getLargeIntValue();
    const juce::int64 charsNeeded = (size * 8 + 5) / 6;
    return size <= std::numeric_limits<int>::max() && charsNeeded <= (juce::int64) (text.length() - dot - 1);
}

void makeSafeForValueTree (juce::XmlElement& element)
{
    for (int i = element.getNumAttributes(); --i >= 0;)
    {
        const auto name = element.getAttributeName (i);

        if (name.startsWith (base64Prefix) && ! isAcceptableBlockText (element.getAttributeValue (i)))
            element.setAttribute (juce::Identifier (name), juce::String());
    }

    for (auto* child = element.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (child->isTextElement())
            element.removeChildElement (child, true);
        else
            makeSafeForValueTree (*child);

        child = next;
    }
}
} // namespace

namespace StateXml
{
bool isSafeToParse (const char* text, size_t numBytes)
{
    if (! isValidUtf8 (text, numBytes))
        return false;

    int depth = 0;
    size_t i = 0;

    while (i < numBytes)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        // Comments, CDATA sections, document types and any processing instruction but the
        // leading XML declaration are never written by our save; JUCE's parser also rescans the
        // rest of the text for every unterminated one, so a few thousand of them take minutes.
        if (startsWithIgnoringCase (text, i, numBytes, "<!"))
            return false;
        else if (startsWithIgnoringCase (text, i, numBytes, "<?"))
        {
            for (size_t j = 0; j < i; ++j)
                if (! juce::CharacterFunctions::isWhitespace (text[j]))
                    return false;

            i = skipPast (text, i + 2, numBytes, "?>");
        }
        else if (startsWithIgnoringCase (text, i, numBytes, "</"))
        {
            --depth;
            i = skipPast (text, i + 2, numBytes, ">");
        }
        else
        {
            // An opening tag: run to its '>', stepping over quoted attribute values.
            char quote = 0;
            bool selfClosing = false;
            ++i;

            for (; i < numBytes; ++i)
            {
                const char c = text[i];

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    selfClosing = text[i - 1] == '/';
                    ++i;
                    break;
                }
            }

            if (! selfClosing && ++depth > maxElementDepth)
                return false;
        }
    }

    return true;
}

std::unique_ptr<juce::XmlElement> readContainer (const void* data, int sizeInBytes)
{
    // The same reading of the header as getXmlFromBinary, to find the text it would parse.
    if (data == nullptr || sizeInBytes <= containerHeaderBytes ||
        juce::ByteOrder::littleEndianInt (data) != containerMagic)
        return {};

    const int textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (textLength <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + containerHeaderBytes;

    if (! isSafeToParse (text, (size_t) juce::jmin (sizeInBytes - containerHeaderBytes, textLength)))
        return {};

    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml != nullptr)
        makeSafeForValueTree (*xml);

    return xml;
}
} // namespace StateXml
