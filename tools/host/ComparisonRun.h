#pragma once

#include "analysis/DynamicsResult.h"
#include "tools/host/PluginRunner.h"
#include "tools/host/SignalSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A session as an engineer runs one: the plug-in on the master bus plays the mix while it
// loads a reference (through the saved state's "refPath", as a reopened project does), then the
// monitor flips to the reference. The host measures the plug-in's output in both positions
// with the project's own analysis code, and the reference file itself as the plug-in reads it
// (by content, whatever its name), and works out the gain at which the plug-in played the
// reference.
namespace ComparisonRun
{
struct Settings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double mixSeconds = 8.0;       // MIX before the flip: the plug-in needs 3 s to match
    double referenceSeconds = 8.0; // REF output measured after the flip
};

struct Report
{
    DynamicsResult mixOutput;       // the plug-in's output on MIX: the mix after its EQ
    DynamicsResult referenceFile;   // the reference file, whole
    DynamicsResult referenceOutput; // the plug-in's output on REF
    double referenceCutoffHz = 0.0; // high-frequency cutoff of the reference, 0 when none
    double playbackGainDb = 0.0;    // REF output against the same stretch of the reference file
    bool referencePlayed = false;
};

// Prepares runner in stereo at sampleRate and hands the plug-in reference through the saved
// state's "refPath", keeping the rest of its state. Message thread; allocates.
bool prepareSession (PluginRunner& runner, juce::AudioPluginInstance& instance, const juce::File& reference,
                     double sampleRate, int blockSize, juce::String& error);

// Runs the session. Returns false with an error when the plug-in cannot be prepared, when it
// refuses the reference (the error then gives the plug-in's status, found before any audio
// runs), or when the reference never plays. Message thread; allocates; takes about a second per 8 s of audio.
bool run (juce::AudioPluginInstance& instance, SignalSource& mix, const juce::File& reference, const Settings& settings,
          Report& report, juce::String& error);

// Writes a generated reference (stereo noise shaped toward a master's spectrum, louder than a
// typical mix, at 44.1 kHz so that loading it resamples) to file. Allocates.
bool writeGeneratedReference (const juce::File& file, juce::String& error);

// The report as the main job prints it. Allocates.
juce::String format (const Report& report);
} // namespace ComparisonRun
