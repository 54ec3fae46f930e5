#pragma once

#include <juce_core/juce_core.h>

// What one run of aurelith-host is asked to do, read from its command line.
struct HostOptions
{
    juce::String pluginPath;

    bool printInfo = false;
    bool printLayouts = false;
    bool printParameters = false;

    // 0: the input file's rate, or 48000 for a generated signal.
    double sampleRate = 0.0;
    int blockSize = 512;
    juce::String layout = "stereo";
    bool playHeadAttached = true;
    bool playing = true;
    juce::int64 startPositionSamples = 0;

    juce::String loadStatePath;
    // --state-set KEY=VALUE and --set NAME=VALUE, in the order given.
    juce::StringArray stateKeys, stateValues;
    juce::StringArray parameterKeys, parameterValues;
    juce::String saveStatePath;
    bool checkStateRoundTrip = false;

    bool runAudio = false;
    juce::String input = "sine:1000:-6";
    // Length of the run: samples wins over seconds; with neither, the input file's length or
    // one second.
    double seconds = -1.0;
    juce::int64 samples = -1;
    juce::String outputPath;
    // How long the message loop runs after the audio, so that the plug-in's timer can work.
    int waitMs = 0;

    // The main job: play the input as a mix against a reference ("generated" or a file),
    // flip the monitor and print what was measured.
    bool compare = false;
    juce::String referencePath = "generated";

    // The editor in a real window while the mix plays against a reference, captured to a PNG
    // (or, with editorShotOutside, held open for a grab from outside the process).
    juce::String editorShotPath;
    bool editorShotOutside = false;
    int editorWidth = 1300, editorHeight = 880;
    double editorSeconds = 6.0;
    double editorHoldSeconds = 4.0; // how long the window stays open for an outside capture

    bool showHelp = false;

    // Reads the arguments after the program name. Returns false with an error for anything it
    // does not understand. Allocates.
    static bool parse (const juce::StringArray& arguments, HostOptions& options, juce::String& error);

    // The usage text. Allocates.
    static juce::String usage();
};
