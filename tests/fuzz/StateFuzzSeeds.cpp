/*
 * Run once with a folder, writes each seed as a target byte followed by its payload. A fresh
 * processor gives the state with no analysis. A second processor gets two state properties and
 * five seconds of noise, then is saved as is. It is saved again after a reference path is set
 * under the status lock, and its three analysis blobs are written last.
 */
#include "StateFuzzInput.h"
#include "processor/AurelithProcessor.h"
#include "processor/StateBlobs.h"
#include "tests/common/ProcessorTestAccess.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

// Writes the fuzzer's seeds into the folder given as the only argument: real saved states (with
// an analysis of a few seconds of played noise, without one, with a reference path) and the
// three blobs of the analysed one, each behind its target byte.
namespace
{
// The target byte comes first because it is how the fuzzer picks what the rest of the bytes are
// fed to; an existing seed file is replaced.
void writeSeed (const juce::File& folder, const juce::String& name, StateFuzzInput::Target target,
                const juce::MemoryBlock& bytes)
{
    juce::MemoryBlock seed;
    seed.append (&target, 1);
    seed.append (bytes.getData(), bytes.getSize());
    folder.getChildFile (name).replaceWithData (seed.getData(), seed.getSize());
}

juce::MemoryBlock save (AurelithProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Calls timerCallback directly, after prepare, every 16 blocks and once at the end, so the last
// measurements reach the analysis before it is saved. Five seconds is 5 × 48000 / 512 = 468 whole
// blocks.
void playNoise (AurelithProcessor& processor, int seconds)
{
    constexpr int blockSize = 512;
    processor.prepareToPlay (48000.0, blockSize);
    processor.timerCallback();

    juce::Random random (1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int numBlocks = seconds * 48000 / blockSize;

    for (int i = 0; i < numBlocks; ++i)
    {
        // The level rises from 0.05 to just under 0.35, and the random seed is fixed, so loudness
        // and dynamics vary but every run writes the same seeds.
        const float level = 0.05f + 0.3f * (float) i / (float) numBlocks;
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (c, n, level * (2.0f * random.nextFloat() - 1.0f));

        processor.processBlock (buffer, midi);
        if (i % 16 == 15)
            processor.timerCallback();
    }

    processor.timerCallback();
}
} // namespace

int main (int argc, char** argv)
{
    // Exits with 2 when the folder argument is missing or there are extra arguments.
    if (argc != 2)
    {
        std::cerr << "usage: state_fuzz_seeds <folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();

    {
        AurelithProcessor fresh;
        writeSeed (folder, "state-empty", StateFuzzInput::savedState, save (fresh));
    }

    AurelithProcessor processor;
    // Sets these properties so the analysed state also carries them when it is saved.
    processor.parameters.state.setProperty ("language", 1, nullptr);
    processor.parameters.state.setProperty ("page", 1, nullptr);
    playNoise (processor, 5);
    writeSeed (folder, "state-analysed", StateFuzzInput::savedState, save (processor));

    {
        // The status path is written only while holding its lock.
        const juce::ScopedLock lock (ProcessorTestAccess::status (processor).lock);
        ProcessorTestAccess::status (processor).path = "/nowhere/reference.wav";
    }
    writeSeed (folder, "state-with-reference", StateFuzzInput::savedState, save (processor));

    // The blobs are taken from the same analysis that was saved in "state-analysed".
    writeSeed (folder, "blob-spectrum", StateFuzzInput::spectrumBlob,
               StateBlobs::writeSpectrumBlob (ProcessorTestAccess::analysis (processor).mixSpectrum));
    writeSeed (folder, "blob-loudness", StateFuzzInput::loudnessBlob,
               StateBlobs::writeLoudnessBlob (ProcessorTestAccess::analysis (processor).mixLoudness));
    writeSeed (folder, "blob-dynamics", StateFuzzInput::dynamicsBlob,
               StateBlobs::writeDynamicsBlob (ProcessorTestAccess::analysis (processor).mixDynamics));

    std::cout << "seeds written to " << folder.getFullPathName() << "\n";
    return 0;
}
