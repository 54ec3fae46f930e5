#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The program lists a hosted VST3 component publishes through its unit information, as a
// validator or a DAW's preset menu reads them (JUCE's own host exposes programs only when the
// plug-in has a program-change parameter).
namespace HostedPrograms
{
struct ProgramList
{
    juce::String name;
    juce::StringArray programNames;
};

// Every program list with the names of its programs; empty when the component publishes no
// unit information. The instance must come from PluginLoader (a VST3 instance). Message thread;
// allocates.
juce::Array<ProgramList> read (juce::AudioPluginInstance& instance);
} // namespace HostedPrograms
