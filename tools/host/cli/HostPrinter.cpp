/*
 * Formats what the host prints into blocks of text: labelled fields for identity and programs, and
 * padded columns for layouts and parameters. Each row ends in a newline, so the caller can write
 * the strings out as they are.
 */
#include "tools/host/cli/HostPrinter.h"

namespace
{
juce::String field (const juce::String& label, const juce::String& value)
{
    // Pads "label:" to 12 characters so the values line up. "unique ID:" at 10 characters fits; a
    // longer label is not cut and pushes its value right.
    return (label + ":").paddedRight (' ', 12) + value + "\n";
}

juce::String withUnit (const juce::String& text, const juce::String& unit)
{
    // Without a unit the text stays bare, with no trailing space.
    return unit.isEmpty() ? text : text + " " + unit;
}
} // namespace

namespace HostPrinter
{
juce::String identity (const juce::PluginDescription& d)
{
    // The unique ID is written as eight hex digits, so 0xABCD prints as 0x0000abcd.
    return field ("name", d.name) + field ("vendor", d.manufacturerName) + field ("version", d.version) +
           field ("category", d.category) +
           field ("unique ID", "0x" + juce::String::toHexString ((juce::uint32) d.uniqueId).paddedLeft ('0', 8)) +
           field ("format", d.pluginFormatName) +
           field ("channels",
                  juce::String (d.numInputChannels) + " in, " + juce::String (d.numOutputChannels) + " out") +
           field ("file", d.fileOrIdentifier);
}

juce::String programs (const juce::Array<HostedPrograms::ProgramList>& lists)
{
    // Even with no list, one programs line is printed.
    if (lists.isEmpty())
        return field ("programs", "(no program list)");

    juce::String text;

    for (const auto& list : lists)
        text << field ("programs", "\"" + list.name + "\": " + list.programNames.joinIntoString (", "));

    return text;
}

juce::String layouts (const std::vector<LayoutLine>& lines)
{
    juce::String text ("bus layouts:\n");

    for (const auto& line : lines)
        text << "  " << line.name.paddedRight (' ', 16) << (line.accepted ? "accepted" : "rejected") << "\n";

    return text;
}

juce::String parameters (const std::vector<HostedParameters::Description>& descriptions)
{
    juce::String text;
    text << "parameters: " << (int) descriptions.size() << "\n";
    text << "  " << juce::String ("index").paddedRight (' ', 7) << juce::String ("VST3 ID").paddedRight (' ', 12)
         << juce::String ("name").paddedRight (' ', 18) << juce::String ("default").paddedRight (' ', 14)
         << juce::String ("range").paddedRight (' ', 28) << juce::String ("value").paddedRight (' ', 14) << "steps\n";

    for (const auto& d : descriptions)
    {
        const auto range = withUnit (d.minimumText, d.unit) + " .. " + withUnit (d.maximumText, d.unit);

        // Columns are padded but never cut, so a name of 18 characters or more shifts the rest of
        // its row.
        text << "  " << juce::String (d.index).paddedRight (' ', 7) << d.vstId.paddedRight (' ', 12)
             << d.name.paddedRight (' ', 18) << withUnit (d.defaultText, d.unit).paddedRight (' ', 14)
             << range.paddedRight (' ', 28) << withUnit (d.currentText, d.unit).paddedRight (' ', 14)
             << (d.numSteps > 0 ? juce::String (d.numSteps) : juce::String ("-")) << "\n";
    }

    return text;
}
} // namespace HostPrinter
