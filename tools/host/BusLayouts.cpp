/*
 * Converts layout text such as "stereo>mono" into a BusesLayout with one input and one output bus,
 * and back again. Parsing and describing share one fixed table of four named channel sets. parse
 * splits the text at the first ">" and looks up each side in the table. standard builds the host's
 * trial layouts by parsing fixed strings.
 */
#include "tools/host/BusLayouts.h"

namespace
{
struct SetName
{
    const char* name;
    juce::AudioChannelSet set;
};

std::vector<SetName> knownSets()
{
    return {{"none", juce::AudioChannelSet::disabled()},
            {"mono", juce::AudioChannelSet::mono()},
            {"stereo", juce::AudioChannelSet::stereo()},
            {"5.1", juce::AudioChannelSet::create5point1()}};
}

bool parseSet (const juce::String& text, juce::AudioChannelSet& set)
{
    for (const auto& known : knownSets())
    {
        // Matching trims spaces and ignores case, so " Mono " is read as mono.
        if (text.trim().equalsIgnoreCase (known.name))
        {
            set = known.set;
            return true;
        }
    }

    return false;
}

juce::String describeSet (const juce::AudioChannelSet& set)
{
    for (const auto& known : knownSets())
        if (known.set == set)
            return known.name;

    // A set that is not in the table falls back to JUCE's description, which parse cannot read
    // back.
    return set.getDescription();
}
} // namespace

namespace BusLayouts
{
juce::AudioProcessor::BusesLayout make (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

std::vector<NamedLayout> standard()
{
    std::vector<NamedLayout> layouts;

    for (const auto* text : {"stereo>stereo", "mono>mono", "stereo>mono", "mono>stereo", "none>stereo", "5.1>5.1"})
    {
        NamedLayout named;
        named.name = text;
        // The result is not checked, since every string here names sets that are in the table.
        parse (text, named.layout);
        layouts.push_back (named);
    }

    return layouts;
}

bool parse (const juce::String& text, juce::AudioProcessor::BusesLayout& layout)
{
    juce::AudioChannelSet input, output;

    if (text.contains (">"))
    {
        // An empty side such as "stereo>" matches no name and fails. In "a>b>c" the output side is
        // "b>c", which also fails.
        if (! parseSet (text.upToFirstOccurrenceOf (">", false, false), input) ||
            ! parseSet (text.fromFirstOccurrenceOf (">", false, false), output))
            return false;
    }
    else
    {
        // A bare name gives both buses the same set, so "mono" becomes mono>mono. "none" alone is
        // refused because it would switch off both buses.
        if (! parseSet (text, output) || output.isDisabled())
            return false;

        input = output;
    }

    layout = make (input, output);
    return true;
}

juce::String describe (const juce::AudioProcessor::BusesLayout& layout)
{
    return describeSet (layout.getMainInputChannelSet()) + ">" + describeSet (layout.getMainOutputChannelSet());
}

bool isAccepted (juce::AudioPluginInstance& instance, const juce::AudioProcessor::BusesLayout& layout)
{
    return instance.checkBusesLayoutSupported (layout);
}
} // namespace BusLayouts
