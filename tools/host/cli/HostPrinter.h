#pragma once

#include "tools/host/HostedParameters.h"
#include "tools/host/HostedPrograms.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The text aurelith-host prints. Every function returns lines ending in a newline. Allocate.
namespace HostPrinter
{
juce::String identity (const juce::PluginDescription& description);

juce::String programs (const juce::Array<HostedPrograms::ProgramList>& lists);

struct LayoutLine
{
    juce::String name;
    bool accepted = false;
};

juce::String layouts (const std::vector<LayoutLine>& lines);

juce::String parameters (const std::vector<HostedParameters::Description>& descriptions);
} // namespace HostPrinter
