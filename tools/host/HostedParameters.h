#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The plug-in's parameters as a VST3 host sees them. A hosted VST3 parameter carries a numeric
// ID (JUCE's wrapper hashes the plug-in's string ID), a title, a unit, a default and a step
// count; its range shows only through the text the plug-in gives for normalised values.
namespace HostedParameters
{
struct Description
{
    int index = 0;
    // The numeric VST3 parameter ID, as text.
    juce::String vstId;
    juce::String name;
    juce::String unit;
    float defaultNormalised = 0.0f;
    float currentNormalised = 0.0f;
    juce::String defaultText;
    juce::String currentText;
    // The texts at normalised 0 and 1: the ends of the range in the plug-in's own units.
    juce::String minimumText;
    juce::String maximumText;
    // 0 for a continuous parameter.
    int numSteps = 0;
    bool automatable = false;
};

// Every parameter in host order. Message thread (the texts come from the edit controller);
// allocates.
std::vector<Description> describeAll (juce::AudioPluginInstance& instance);

// The VST3 ID JUCE's plug-in wrapper gives a parameter with the given string ID. Any thread.
juce::String vstIdForPluginId (const juce::String& pluginParameterId);

// Finds a parameter by host index, numeric VST3 ID, exact name, the plug-in's own string ID
// (matched through its VST3 hash) or name ignoring case, in that order. Null when none
// matches. Message thread; allocates.
juce::AudioProcessorParameter* find (juce::AudioPluginInstance& instance, const juce::String& key);

// The normalised value that text stands for: for a stepped parameter one of its step texts
// (ignoring case) or a step number, for a continuous one a number, optionally followed by the
// unit, in the plug-in's units; "@x" gives normalised x directly. Returns false with an error
// for text that means nothing to the parameter. Message thread; allocates.
bool parseValue (juce::AudioProcessorParameter& parameter, const juce::String& text, float& normalised,
                 juce::String& error);

// Sets a parameter as a host's automation does (the processor receives it with the next
// block). Message thread; allocates.
void setNormalised (juce::AudioProcessorParameter& parameter, float normalised);

// parseValue, then setNormalised. Message thread; allocates.
bool setFromText (juce::AudioProcessorParameter& parameter, const juce::String& text, juce::String& error);

// The parameters whose normalised values differ by more than tolerance between two instances
// of one plug-in, one line each ("EQ 4 Gain: 6.0 -> 0.0"); a different parameter count is a
// difference too. Message thread; allocates.
juce::StringArray differences (juce::AudioPluginInstance& expected, juce::AudioPluginInstance& actual,
                               float tolerance = 1.0e-6f);
} // namespace HostedParameters
