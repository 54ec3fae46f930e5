#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The state a host keeps for a hosted VST3 plug-in, and the plug-in's own state inside it.
//
// JUCE's VST3 hosting stores the component's and the edit controller's state as base64 text
// in a "VST3PluginState" XML, packed in JUCE's binary XML container. A JUCE plug-in writes its
// own binary XML first in its component state and the wrapper's private data (bypass, program)
// after it. getPluginXml and setPluginXml reach that inner XML, so that a host can read the
// plug-in's saved values or change one (a reference path, for example) before restoring.
class HostedState
{
public:
    HostedState() = default;
    explicit HostedState (juce::MemoryBlock data);

    // The instance's state as a host saves it. Message thread; allocates.
    static HostedState capture (juce::AudioPluginInstance& instance);

    // Hands the state to the instance as a host restores it. The plug-in reports nothing back;
    // read its parameters to see what it took. Message thread; allocates.
    void restoreInto (juce::AudioPluginInstance& instance) const;

    // Message thread; allocate. Return false with an error when the file cannot be read or
    // written; load does not check the contents.
    bool load (const juce::File& file, juce::String& error);
    bool save (const juce::File& file, juce::String& error) const;

    const juce::MemoryBlock& getData() const noexcept { return data; }

    // True when the data is a host container with a component state. Allocates.
    bool isHostContainer() const;

    // The component state's bytes, empty when there is none. Allocates.
    juce::MemoryBlock getComponentState() const;

    // The plug-in's own XML at the start of the component state; null when there is none.
    // Allocates.
    std::unique_ptr<juce::XmlElement> getPluginXml() const;

    // Replaces the plug-in's own XML and keeps whatever the wrapper wrote after it. Returns
    // false with an error when this is no host container holding a plug-in XML. Allocates.
    bool setPluginXml (const juce::XmlElement& pluginXml, juce::String& error);

    // Sets one attribute of the plug-in XML's root element (for example "refPath").
    // Allocates.
    bool setPluginProperty (const juce::String& name, const juce::String& value, juce::String& error);

private:
    std::unique_ptr<juce::XmlElement> getContainer() const;

    juce::MemoryBlock data;

    JUCE_LEAK_DETECTOR (HostedState)
};
