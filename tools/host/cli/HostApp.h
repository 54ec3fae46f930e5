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

    // What the comparison and the editor shot play: the --input signal as the mix when one was
    // given, else generatedMix; the --compare reference file, or a generated one written into
    // runFolder. False with an error when either cannot be made. Allocates.
    bool prepareMixAndReference (double sampleRate, const char* generatedMix, const juce::File& runFolder,
                                 std::unique_ptr<SignalSource>& mix, juce::File& reference, juce::String& error) const;
    bool hasExplicitInput() const;
    int checkStateRoundTrip (juce::AudioPluginInstance& instance, const juce::PluginDescription& description);

    const HostOptions& options;
    std::ostream& out;
    std::ostream& err;
    PluginLoader loader;

    JUCE_DECLARE_NON_COPYABLE (HostApp)
};
