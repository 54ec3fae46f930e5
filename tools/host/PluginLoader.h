#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a VST3 plug-in by the path of its bundle through the plug-in's own factory, the way a
// DAW does: scan the factory for its classes, then instantiate the first audio class.
//
// Message thread only (the thread that owns the ScopedJuceInitialiser_GUI): VST3 modules are
// opened, scanned and instantiated there.
class PluginLoader
{
public:
    struct Result
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::PluginDescription description;
        // Empty when the instance was created.
        juce::String error;
    };

    PluginLoader() = default;

    // The file JUCE's VST3 format should open for a bundle path given on the command line: made
    // absolute against the working folder, and on hosts whose VST3 format opens the module
    // inside the bundle rather than the bundle folder, that module. Message thread; allocates.
    juce::File resolveModule (const juce::String& path);

    // Reads the class descriptions the factory publishes; fills description with the first
    // one. Message thread; allocates.
    bool describe (const juce::String& path, juce::PluginDescription& description, juce::String& error);

    // Describes and instantiates the plug-in at path. The sample rate and block size are only
    // the initial hints; the runner prepares the instance properly. Message thread; allocates.
    Result load (const juce::String& path, double sampleRate = 48000.0, int blockSize = 512);

    // A further instance of an already described plug-in. Message thread; allocates.
    Result createInstance (const juce::PluginDescription& description, double sampleRate = 48000.0,
                           int blockSize = 512);

private:
    juce::VST3PluginFormat format;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginLoader)
};
