#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Named main-bus layouts for a plug-in with one input and one output bus, the shape of an
// insert effect, and the check whether a hosted plug-in accepts them.
namespace BusLayouts
{
struct NamedLayout
{
    // "stereo>stereo", "mono>mono", "none>stereo", ...
    juce::String name;
    juce::AudioProcessor::BusesLayout layout;
};

// One input and one output bus; a disabled set means the bus is switched off. Allocates.
juce::AudioProcessor::BusesLayout make (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output);

// The layouts the host tries: stereo and mono in both directions, no input, and 5.1. Allocates.
std::vector<NamedLayout> standard();

// Parses "stereo", "mono", "5.1" or "input>output" with "none" for a switched-off bus.
// Returns false for anything else. Allocates.
bool parse (const juce::String& text, juce::AudioProcessor::BusesLayout& layout);

// "in>out", the form parse reads. Allocates.
juce::String describe (const juce::AudioProcessor::BusesLayout& layout);

// Asks the plug-in, through the VST3 interface, whether it would accept the layout. The
// instance must not be prepared (VST3 changes arrangements only while inactive); the
// instance's own layout is left as it was. Message thread; allocates.
bool isAccepted (juce::AudioPluginInstance& instance, const juce::AudioProcessor::BusesLayout& layout);
} // namespace BusLayouts
