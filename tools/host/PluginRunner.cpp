/*
 * Runs a hosted plug-in. prepare checks the rate and block size, releases any earlier preparation,
 * applies the bus layout and prepares the instance, caching the channel counts that process checks
 * buffers against. process splits a buffer into views no longer than the prepared maximum and
 * hands each to processOneBlock, which clears the shared MIDI list, calls the plug-in and moves
 * the play head on. render pulls audio from a SignalSource into one reused buffer, runs it through
 * process and passes each block, with the position it started at, to the consumer. The prepared
 * flag gates process and render and makes repeated release calls harmless.
 */
#include "tools/host/PluginRunner.h"

#include "tools/host/BusLayouts.h"

namespace
{
// MIDI events the buffer holds without allocating; the plug-in takes none, but a host still
// passes an event list with every block.
constexpr size_t midiBufferBytes = 2048;
// Blocks longer than this are a slip on the command line, not a real host setting.
constexpr int largestBlockSize = 1 << 20;
} // namespace

PluginRunner::PluginRunner (juce::AudioPluginInstance& instanceToRun) : instance (instanceToRun)
{
    // Reserving the MIDI storage once here spares processOneBlock from growing it during
    // processing.
    midi.ensureSize (midiBufferBytes);
}

PluginRunner::~PluginRunner()
{
    // Release runs first, then the play head is detached, so the instance keeps no pointer to this
    // runner's play head once the runner is gone.
    release();
    instance.setPlayHead (nullptr);
}

bool PluginRunner::prepare (const juce::AudioProcessor::BusesLayout& layout, double newSampleRate,
                            int newMaximumBlockSize, juce::String& error)
{
    // Written as a negated range so that NaN, which fails every comparison, is rejected as well.
    if (! (newSampleRate > 0.0 && newSampleRate <= 1.0e6))
    {
        error = "sample rate out of range: " + juce::String (newSampleRate);
        return false;
    }

    if (newMaximumBlockSize <= 0 || newMaximumBlockSize > largestBlockSize)
    {
        error = "block size must lie between 1 and " + juce::String (largestBlockSize) + ": " +
                juce::String (newMaximumBlockSize);
        return false;
    }

    // The plug-in stops processing before its layout changes; if the layout is then refused, the
    // runner stays unprepared and process and render return false.
    release();

    if (! instance.setBusesLayout (layout))
    {
        error = "the plug-in does not accept the bus layout " + BusLayouts::describe (layout);
        return false;
    }

    sampleRate = newSampleRate;
    maximumBlockSize = newMaximumBlockSize;
    // Read after the layout is applied, since the channel counts follow from it.
    numInputChannels = instance.getTotalNumInputChannels();
    numOutputChannels = instance.getTotalNumOutputChannels();

    playHead.setSampleRate (sampleRate);
    instance.setPlayHead (playHeadAttached ? &playHead : nullptr);
    instance.prepareToPlay (sampleRate, maximumBlockSize);
    prepared = true;
    return true;
}

void PluginRunner::release()
{
    if (prepared)
        instance.releaseResources();

    prepared = false;
}

bool PluginRunner::process (juce::AudioBuffer<float>& buffer)
{
    if (! prepared || buffer.getNumChannels() < getNumChannels())
        return false;

    const auto total = buffer.getNumSamples();

    // A zero-length buffer would skip the loop below entirely, so it is passed on once explicitly
    // and the play head moves by 0.
    if (total == 0)
    {
        processOneBlock (buffer);
        return true;
    }

    // Example: 1300 samples with a maximum of 512 run as views at offsets 0, 512 and 1024, of 512,
    // 512 and 276 samples.
    for (int offset = 0; offset < total; offset += maximumBlockSize)
    {
        // A view of part of the buffer; for up to 32 channels it needs no allocation.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset,
                                        juce::jmin (maximumBlockSize, total - offset));
        processOneBlock (block);
    }

    return true;
}

void PluginRunner::processOneBlock (juce::AudioBuffer<float>& block)
{
    // Cleared each block so any events the plug-in writes into the list do not reach the next
    // block.
    midi.clear();
    instance.processBlock (block, midi);
    playHead.advance (block.getNumSamples());
}

bool PluginRunner::render (SignalSource& source, juce::int64 numSamples, int blockSize, const BlockConsumer& consumer)
{
    if (! prepared || blockSize <= 0)
        return false;

    // At least one channel so the buffer is valid for a plug-in with no inputs or outputs; it is
    // sized once and reused for every block.
    juce::AudioBuffer<float> buffer (juce::jmax (1, getNumChannels()), blockSize);

    for (juce::int64 done = 0; done < numSamples;)
    {
        // The last block is shortened: 1000 samples at blockSize 512 give 512 then 488; a
        // blockSize above the prepared maximum is split again inside process.
        const auto count = (int) juce::jmin ((juce::int64) blockSize, numSamples - done);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, count);
        // Read before processing, because process moves the play head on.
        const auto startPosition = playHead.getPositionSamples();

        // Cleared so none of the previous block's output is left in the buffer.
        block.clear();
        source.render (block, 0, count);
        process (block);

        if (consumer)
            consumer (block, startPosition);

        done += count;
    }

    return true;
}
