/*
 * Supplies the shared harness for the end-to-end tests. Each test loads the bundle through
 * PluginLoader in SetUp, drives audio through a PluginRunner in blocks of the chosen sizes, and
 * reads or sets parameters and saved state as a host would. renderThrough owns its runner for one
 * render, so each call prepares and releases the instance afresh.
 */
#include "tests/e2e/HostedPluginTest.h"

#include "tests/common/TestSignals.h"
#include "tools/host/BusLayouts.h"
#include "tools/host/HostedState.h"
#include "tools/host/WavFileSink.h"

juce::String bundlePath()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("AURELITH_VST3_BUNDLE", {});
    // An empty variable counts as unset, falling back to the path compiled into the build.
    return fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (AURELITH_VST3_BUNDLE_PATH);
}

RenderSettings::RenderSettings()
    : layout (BusLayouts::make (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()))
{
}

juce::AudioBuffer<float> renderThrough (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                        const RenderSettings& settings)
{
    PluginRunner runner (instance);
    runner.setPlayHeadAttached (settings.playHeadAttached);
    runner.getPlayHead().setPlaying (settings.playing);
    runner.getPlayHead().setPositionSamples (settings.startPositionSamples);

    juce::String error;

    if (! runner.prepare (settings.layout, settings.sampleRate, settings.maximumBlockSize, error))
    {
        ADD_FAILURE() << error;
        return {};
    }

    const auto numSamples = input.getNumSamples();
    // At least one channel even for a layout with none, and cleared so channels the input does not
    // fill start silent.
    juce::AudioBuffer<float> buffer (juce::jmax (1, runner.getNumChannels()), numSamples);
    buffer.clear();

    // Only channels that both the input and the layout's inputs have are copied; extra input
    // channels are dropped.
    for (int c = 0; c < juce::jmin (input.getNumChannels(), runner.getNumInputChannels()); ++c)
        buffer.copyFrom (c, 0, input, c, 0, numSamples);

    size_t turn = 0;
    int emptyBlocksInARow = 0;

    for (int offset = 0; offset < numSamples;)
    {
        // Cycles through blockSizes, capping the last block: with {512, 0, 100} and 1000 samples
        // the blocks are 512, 0, 100, then 388.
        const auto size = juce::jmin (settings.blockSizes[turn++ % settings.blockSizes.size()], numSamples - offset);
        // Refers into buffer at offset, so the plug-in processes the samples in place.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, size);
        EXPECT_TRUE (runner.process (block));
        offset += size;

        // With only zeros in blockSizes, e.g. {0}, the second empty block in a row exceeds the
        // count of one and ends the loop instead of spinning.
        if (size == 0 && ++emptyBlocksInARow > (int) settings.blockSizes.size())
        {
            ADD_FAILURE() << "block sizes without a positive entry";
            break;
        }

        if (size > 0)
            emptyBlocksInARow = 0;
    }

    runner.release();
    // Keeps the processed samples of the first channels while resizing to the output bus's channel
    // count.
    buffer.setSize (runner.getNumOutputChannels(), numSamples, true);
    return buffer;
}

double levelDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    return TestSignals::gainToDb (TestSignals::rms (buffer.getReadPointer (channel), start, end));
}

juce::AudioBuffer<float> stereoOf (const std::vector<float>& samples)
{
    return TestSignals::stereoBuffer (samples);
}

juce::File writeReferenceWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate)
{
    WavFileSink sink;
    juce::String error;
    EXPECT_TRUE (sink.open (file, sampleRate, samples.getNumChannels(), error)) << error;
    EXPECT_TRUE (sink.write (samples, 0, samples.getNumSamples())) << file.getFullPathName();
    sink.close();
    return file;
}

void HostedPluginTest::SetUp()
{
    loaded = loader.load (bundlePath());
    ASSERT_NE (loaded.instance, nullptr) << "loading " << bundlePath() << ": " << loaded.error;
}

void HostedPluginTest::TearDown()
{
    loaded.instance.reset();
}

std::unique_ptr<juce::AudioPluginInstance> HostedPluginTest::createInstance()
{
    auto created = loader.createInstance (loaded.description);
    EXPECT_NE (created.instance, nullptr) << created.error;
    return std::move (created.instance);
}

juce::AudioProcessorParameter& HostedPluginTest::parameter (juce::AudioPluginInstance& instance,
                                                            const juce::String& key)
{
    auto* found = HostedParameters::find (instance, key);

    // Throws rather than failing an assertion because the function must return a reference.
    if (found == nullptr)
        throw std::runtime_error (("no parameter " + key).toStdString());

    return *found;
}

void HostedPluginTest::setParameter (juce::AudioPluginInstance& instance, const juce::String& key,
                                     const juce::String& text)
{
    juce::String error;
    EXPECT_TRUE (HostedParameters::setFromText (parameter (instance, key), text, error)) << key << ": " << error;
}

void HostedPluginTest::restoreWithReference (juce::AudioPluginInstance& instance, const juce::File& reference)
{
    juce::String error;
    // Starts from the instance's own captured state so only refPath changes when it is restored.
    auto state = HostedState::capture (instance);
    ASSERT_TRUE (state.setPluginProperty ("refPath", reference.getFullPathName(), error)) << error;
    state.restoreInto (instance);
    setParameter (instance, "monitor", "Reference");
}
