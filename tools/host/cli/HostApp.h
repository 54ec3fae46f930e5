#pragma once

#include "tools/host/PluginLoader.h"
#include "tools/host/SignalSource.h"
#include "tools/host/cli/HostOptions.h"

#include <iosfwd>

// One run of aurelith-host: loads the plug-in, then prints, restores, sets, processes and
// saves as the options ask, in that order. Message thread (the caller owns the
// ScopedJuceInitialiser_GUI).
class HostApp
{
public:
    enum ExitCode
    {
        done = 0,
        badCommandLine = 1,
        failed = 2,
        stateMismatch = 3
    };

    HostApp (const HostOptions& options, std::ostream& out, std::ostream& err);

    // Allocates.
    int run();

private:
    // Print the message on the error stream; fail returns the exit code, complain false.
    int fail (const juce::String& message);
    bool complain (const juce::String& message);
    bool applyState (juce::AudioPluginInstance& instance);
    bool applyParameters (juce::AudioPluginInstance& instance);
    bool runAudio (juce::AudioPluginInstance& instance);
    bool runComparison (juce::AudioPluginInstance& instance);
    bool runEditorShot (juce::AudioPluginInstance& instance);

    // The mix the comparison and the editor shot play: the --input signal when one was given,
    // else generatedMix. Allocates.
    std::unique_ptr<SignalSource> createMix (double sampleRate, const char* generatedMix, juce::String& error) const;
    // The --compare reference file, or a generated one written into runFolder. An empty file
    // with an error when it cannot be written. Allocates.
    juce::File prepareReference (const juce::File& runFolder, juce::String& error) const;
    int checkStateRoundTrip (juce::AudioPluginInstance& instance, const juce::PluginDescription& description);

    const HostOptions& options;
    std::ostream& out;
    std::ostream& err;
    PluginLoader loader;

    JUCE_DECLARE_NON_COPYABLE (HostApp)
};
