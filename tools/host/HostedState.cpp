/*
 * Wraps raw state bytes and edits the plug-in XML nested inside them through three layers. The
 * bytes decode as a binary-XML "VST3PluginState" container, its "IComponent" child's text decodes
 * from base64 into the component state, and that state begins with the plug-in's own binary XML.
 * Readers go down these layers. setPluginXml rebuilds them upward, re-encoding each one, and
 * replaces data only after every layer has succeeded.
 */
#include "tools/host/HostedState.h"

namespace
{
constexpr const char* containerTag = "VST3PluginState";
constexpr const char* componentTag = "IComponent";

// JUCE's binary XML container: a 32-bit magic number, a 32-bit text length, the UTF-8 text and
// a terminating zero.
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
// The magic number and the text length take four bytes each.
constexpr size_t binaryXmlHeaderBytes = 8;

// The bytes the plug-in's binary XML takes at the start of block, or 0 when it does not start
// with one that fits.
size_t binaryXmlSize (const juce::MemoryBlock& block)
{
    if (block.getSize() < binaryXmlHeaderBytes)
        return 0;

    const auto* bytes = static_cast<const char*> (block.getData());

    // Both header words are read little-endian, whatever the machine's byte order.
    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return 0;

    const auto textBytes = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    // A length of 100 gives 8 + 100 + 1 = 109 bytes. A zero length, or a total beyond the block,
    // counts as no XML.
    const auto total = binaryXmlHeaderBytes + textBytes + 1;
    return textBytes > 0 && total <= block.getSize() ? total : 0;
}
} // namespace

HostedState::HostedState (juce::MemoryBlock dataToUse) : data (std::move (dataToUse)) {}

HostedState HostedState::capture (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return HostedState (std::move (block));
}

void HostedState::restoreInto (juce::AudioPluginInstance& instance) const
{
    // The bytes go over as stored, whether or not they form a host container.
    instance.setStateInformation (data.getData(), (int) data.getSize());
}

bool HostedState::load (const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "state file not found: " + file.getFullPathName();
        return false;
    }

    juce::MemoryBlock block;

    if (! file.loadFileAsData (block))
    {
        error = "cannot read " + file.getFullPathName();
        return false;
    }

    // data changes only after a successful read, so a failed load keeps the previous state.
    data = std::move (block);
    return true;
}

bool HostedState::save (const juce::File& file, juce::String& error) const
{
    if (! file.replaceWithData (data.getData(), data.getSize()))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> HostedState::getContainer() const
{
    // Empty data, or data too long for an int size, gives null before getXmlFromBinary is called.
    if (data.isEmpty() || data.getSize() > (size_t) std::numeric_limits<int>::max())
        return nullptr;

    auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    // Any XML whose root is not tagged "VST3PluginState" is rejected.
    return xml != nullptr && xml->hasTagName (containerTag) ? std::move (xml) : nullptr;
}

bool HostedState::isHostContainer() const
{
    const auto container = getContainer();
    return container != nullptr && container->getChildByName (componentTag) != nullptr;
}

juce::MemoryBlock HostedState::getComponentState() const
{
    juce::MemoryBlock component;

    if (const auto container = getContainer())
        if (auto* element = container->getChildByName (componentTag))
            if (! component.fromBase64Encoding (element->getAllSubText()))
                component.reset();

    return component;
}

std::unique_ptr<juce::XmlElement> HostedState::getPluginXml() const
{
    const auto component = getComponentState();
    const auto size = binaryXmlSize (component);

    if (size == 0)
        return nullptr;

    // Only the XML's own bytes are parsed, leaving the wrapper's trailing data out.
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) size);
}

bool HostedState::setPluginXml (const juce::XmlElement& pluginXml, juce::String& error)
{
    auto container = getContainer();
    auto* element = container != nullptr ? container->getChildByName (componentTag) : nullptr;

    if (element == nullptr)
    {
        error = "not a VST3 host state (no " + juce::String (componentTag) + " element)";
        return false;
    }

    const auto component = getComponentState();
    const auto oldSize = binaryXmlSize (component);

    if (oldSize == 0)
    {
        error = "the component state does not start with the plug-in's XML";
        return false;
    }

    juce::MemoryBlock replaced;
    juce::AudioProcessor::copyXmlToBinary (pluginXml, replaced);
    // The new XML goes into a fresh block, and the bytes after the old XML are appended. The
    // wrapper's data therefore survives even when the new XML differs in length.
    replaced.append (static_cast<const char*> (component.getData()) + oldSize, component.getSize() - oldSize);

    // The element's text is replaced, the container is re-serialised, and only then is data
    // overwritten.
    element->deleteAllTextElements();
    element->addTextElement (replaced.toBase64Encoding());

    juce::MemoryBlock rebuilt;
    juce::AudioProcessor::copyXmlToBinary (*container, rebuilt);
    data = std::move (rebuilt);
    return true;
}

bool HostedState::setPluginProperty (const juce::String& name, const juce::String& value, juce::String& error)
{
    auto xml = getPluginXml();

    if (xml == nullptr)
    {
        error = "the state holds no plug-in XML";
        return false;
    }

    // An invalid attribute name is refused, because it would produce XML that cannot be read back.
    if (! juce::XmlElement::isValidXmlName (name))
    {
        error = "not a valid property name: \"" + name + "\"";
        return false;
    }

    // This adds or replaces the root's attribute; setPluginXml then rebuilds every layer around
    // the changed XML.
    xml->setAttribute (name, value);
    return setPluginXml (*xml, error);
}
