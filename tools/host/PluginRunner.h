#pragma once

#include "tools/host/HostPlayHead.h"
#include "tools/host/SignalSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Drives a hosted plug-in the way a DAW's audio engine does: applies a bus layout, prepares
// the plug-in at a sample rate and maximum block size, then runs audio blocks with the host's
// play head (or with none), moving the play head on after each block while it plays.
//
// prepare and release run on the message thread (VST3 sets up processing there); process and
// render may run on any one thread at a time once prepared.
class PluginRunner
{
public:
    explicit PluginRunner (juce::AudioPluginInstance& instance);
    // Releases the plug-in if it is prepared and takes the play head back. Message thread.
    ~PluginRunner();

    // With false the plug-in gets no play head at all, as under a host that has no transport.
    // Takes effect at the next prepare. Message thread.
    void setPlayHeadAttached (bool shouldAttach) noexcept { playHeadAttached = shouldAttach; }
    bool isPlayHeadAttached() const noexcept { return playHeadAttached; }

    HostPlayHead& getPlayHead() noexcept { return playHead; }

    // Applies the layout (the plug-in must accept it) and prepares the plug-in. Returns false
    // with an error when the layout is refused or the arguments make no sense. Message thread;
    // allocates.
    bool prepare (const juce::AudioProcessor::BusesLayout& layout, double sampleRate, int maximumBlockSize,
                  juce::String& error);

    // Ends processing (the plug-in's releaseResources). Message thread.
    void release();

    bool isPrepared() const noexcept { return prepared; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }
    int getNumInputChannels() const noexcept { return numInputChannels; }
    int getNumOutputChannels() const noexcept { return numOutputChannels; }
    // The channels a buffer handed to process must have: the larger of input and output.
    int getNumChannels() const noexcept { return juce::jmax (numInputChannels, numOutputChannels); }

    // Processes buffer in place, in blocks of at most the prepared maximum; a buffer of 0
    // samples is handed on as one empty block. Returns false, touching nothing, when not
    // prepared or when buffer has fewer than getNumChannels() channels. Never allocates.
    bool process (juce::AudioBuffer<float>& buffer);

    // Called with each processed block (its first getNumOutputChannels() channels are the
    // output) and the timeline position the block started at.
    using BlockConsumer = std::function<void (const juce::AudioBuffer<float>& block, juce::int64 startPositionSamples)>;

    // Feeds numSamples samples of source through the plug-in in blocks of blockSize and hands
    // each processed block to consumer (which may be empty). Returns false when not prepared
    // or blockSize is not positive. Allocates one block buffer.
    bool render (SignalSource& source, juce::int64 numSamples, int blockSize, const BlockConsumer& consumer);

private:
    void processOneBlock (juce::AudioBuffer<float>& block);

    juce::AudioPluginInstance& instance;
    HostPlayHead playHead;
    juce::MidiBuffer midi;
    bool playHeadAttached = true;
    bool prepared = false;
    double sampleRate = 0.0;
    int maximumBlockSize = 0;
    int numInputChannels = 0;
    int numOutputChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginRunner)
};
