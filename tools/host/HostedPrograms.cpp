/*
 * Reaches the VST3 component behind a JUCE instance through its extensions visitor and queries it
 * for IUnitInfo. It then copies each program list's name and program names into JUCE strings. A
 * non-VST3 instance, or a component without unit information, yields an empty array.
 */
#include "tools/host/HostedPrograms.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant",
                                     "-Wextra-semi", "-Wsign-conversion", "-Wpedantic")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace
{
juce::String fromString128 (const Steinberg::Vst::String128 text)
{
    // String128 is a fixed UTF-16 array ending in a zero unit; viewing it as JUCE's UTF-16 type
    // reads up to that terminator.
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

// The VST3 component behind a hosted instance, or null for any other format.
Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        // Only a VST3 instance calls this, so any other format leaves component null.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    Visitor visitor;
    instance.getExtensions (visitor);
    return visitor.component;
}
} // namespace

namespace HostedPrograms
{
juce::Array<ProgramList> read (juce::AudioPluginInstance& instance)
{
    juce::Array<ProgramList> lists;
    auto* component = componentOf (instance);

    if (component == nullptr)
        return lists;

    Steinberg::Vst::IUnitInfo* unitInfo = nullptr;

    // A successful query holds a reference on unitInfo, which is released once all lists are read.
    if (component->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&unitInfo)) !=
            Steinberg::kResultOk ||
        unitInfo == nullptr)
        return lists;

    for (Steinberg::int32 i = 0; i < unitInfo->getProgramListCount(); ++i)
    {
        Steinberg::Vst::ProgramListInfo info{};

        // A list whose info cannot be read is skipped, so positions in the result can differ from
        // the component's list indices.
        if (unitInfo->getProgramListInfo (i, info) != Steinberg::kResultOk)
            continue;

        ProgramList list;
        list.name = fromString128 (info.name);

        for (Steinberg::int32 p = 0; p < info.programCount; ++p)
        {
            Steinberg::Vst::String128 name{};

            // A program whose name cannot be read still gets an empty entry, keeping positions
            // equal to program indices.
            list.programNames.add (unitInfo->getProgramName (info.id, p, name) == Steinberg::kResultOk
                                       ? fromString128 (name)
                                       : juce::String());
        }

        lists.add (list);
    }

    unitInfo->release();
    return lists;
}
} // namespace HostedPrograms
