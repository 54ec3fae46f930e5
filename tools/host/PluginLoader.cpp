#include "tools/host/PluginLoader.h"

namespace
{
// The VST3 folder that holds the Windows x86-64 module inside a bundle.
constexpr const char* windowsModuleFolder = "x86_64-win";
} // namespace

juce::File PluginLoader::resolveModule (const juce::String& path)
{
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (path.trim());

    if (format.fileMightContainThisPluginType (bundle.getFullPathName()))
        return bundle;

    // Some builds of JUCE's VST3 format take only the module file inside the bundle (on
    // Windows, Contents/x86_64-win/<name>.vst3), not the bundle folder itself.
    const auto module =
        bundle.getChildFile ("Contents").getChildFile (windowsModuleFolder).getChildFile (bundle.getFileName());

    if (bundle.isDirectory() && format.fileMightContainThisPluginType (module.getFullPathName()))
        return module;

    return bundle;
}

bool PluginLoader::describe (const juce::String& path, juce::PluginDescription& description, juce::String& error)
{
    const auto module = resolveModule (path);

    if (! module.exists())
    {
        error = "not found: " + module.getFullPathName();
        return false;
    }

    // JUCE asserts when a module has no factory; a folder without Contents is no bundle at all,
    // so say so before handing it over.
    if (module.isDirectory() && ! module.getChildFile ("Contents").isDirectory())
    {
        error = "not a VST3 bundle (no Contents folder): " + module.getFullPathName();
        return false;
    }

    if (! format.fileMightContainThisPluginType (module.getFullPathName()))
    {
        error = "not a VST3 plug-in: " + module.getFullPathName();
        return false;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, module.getFullPathName());

    if (found.isEmpty())
    {
        error = "the VST3 factory of " + module.getFullPathName() + " publishes no audio plug-in";
        return false;
    }

    description = *found.getFirst();
    return true;
}

PluginLoader::Result PluginLoader::load (const juce::String& path, double sampleRate, int blockSize)
{
    Result result;

    if (! describe (path, result.description, result.error))
        return result;

    auto created = createInstance (result.description, sampleRate, blockSize);
    result.instance = std::move (created.instance);
    result.error = created.error;
    return result;
}

PluginLoader::Result PluginLoader::createInstance (const juce::PluginDescription& description, double sampleRate,
                                                   int blockSize)
{
    Result result;
    result.description = description;
    result.instance = format.createInstanceFromDescription (description, sampleRate, blockSize, result.error);

    if (result.instance == nullptr && result.error.isEmpty())
        result.error = "the plug-in could not be instantiated";

    return result;
}
