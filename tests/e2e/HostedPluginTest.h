#pragma once

#include "tools/host/HostedParameters.h"
#include "tools/host/PluginLoader.h"
#include "tools/host/PluginRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The path of the bundle under test: $AURELITH_VST3_BUNDLE when set, else the one this build
// made.
juce::String bundlePath();

// How a test drives audio through the plug-in.
struct RenderSettings
{
    juce::AudioProcessor::BusesLayout layout;
    double sampleRate = 48000.0;
    int maximumBlockSize = 512;
    // Block sizes used in turn; 0 hands the plug-in an empty block.
    std::vector<int> blockSizes{512};
    bool playHeadAttached = true;
    bool playing = true;
    juce::int64 startPositionSamples = 0;

    RenderSettings();
};

// Prepares the instance with the settings, processes input (one channel per input channel of
// the layout) and returns the output. Fails the test when preparing fails.
juce::AudioBuffer<float> renderThrough (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                        const RenderSettings& settings = {});

// RMS of one channel over [start, end) in dBFS.
double levelDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int end);

// A two-channel buffer of numSamples holding the same samples in both channels.
juce::AudioBuffer<float> stereoOf (const std::vector<float>& samples);

// Writes samples to file as a 32-bit float WAV (replacing it) and returns the file; a reference
// the plug-in copies sample for sample at the same rate. Fails the test when it cannot write.
juce::File writeReferenceWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate);

// Loads a fresh instance of the bundle for every test, through its VST3 factory.
class HostedPluginTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    // Another instance of the same plug-in, as a DAW makes for a second track.
    std::unique_ptr<juce::AudioPluginInstance> createInstance();

    // Finds a parameter as the host sees it; fails the test when there is none.
    static juce::AudioProcessorParameter& parameter (juce::AudioPluginInstance& instance, const juce::String& key);

    // Sets a parameter from its text; fails the test when the text is refused.
    static void setParameter (juce::AudioPluginInstance& instance, const juce::String& key, const juce::String& text);

    // As a DAW session brings a reference in: restores the instance's own state with "refPath"
    // naming reference (the plug-in starts loading it) and switches the monitor to the reference.
    static void restoreWithReference (juce::AudioPluginInstance& instance, const juce::File& reference);

    PluginLoader loader;
    PluginLoader::Result loaded;
};
