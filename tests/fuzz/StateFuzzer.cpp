#include "StateFuzzInput.h"
#include "processor/AurelithProcessor.h"
#include "processor/StateBlobs.h"
#include "tests/common/ProcessorTestAccess.h"

#include <juce_events/juce_events.h>

#include <memory>

// Feeds arbitrary bytes to the saved-state restore and to each blob reader, then uses what was
// restored as the plug-in would: the timer tick, the dynamics result the editor shows, and a save.
// One processor serves every input, like one plug-in instance that a host keeps restoring.
namespace
{
struct FuzzEnvironment
{
    juce::ScopedJuceInitialiser_GUI juce;
    AurelithProcessor processor;
    SpectrumAnalyser spectrum;
    LoudnessHistory loudness;
    DynamicsAnalyser dynamics;
};

FuzzEnvironment* environment = nullptr;

void useRestoredState (AurelithProcessor& processor)
{
    processor.timerCallback();
    (void) ProcessorTestAccess::analysis (processor).mixDynamics.getResult();
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
}
} // namespace

// libFuzzer's entry points, which it finds by these names.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Alive until the process ends; its threads keep running between inputs.
    environment = new FuzzEnvironment();
    environment->processor.stopTimer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    auto& env = *environment;
    const auto target = (StateFuzzInput::Target) (data[0] % StateFuzzInput::numTargets);
    const juce::MemoryBlock block (data + 1, size - 1);

    switch (target)
    {
        case StateFuzzInput::savedState:
            env.processor.setStateInformation (block.getData(), (int) block.getSize());
            useRestoredState (env.processor);
            break;

        case StateFuzzInput::spectrumBlob:
            if (StateBlobs::readSpectrumBlob (block, env.spectrum))
                (void) StateBlobs::writeSpectrumBlob (env.spectrum);
            break;

        case StateFuzzInput::loudnessBlob:
            if (StateBlobs::readLoudnessBlob (block, env.loudness))
            {
                (void) env.loudness.getIntegratedLoudness();
                (void) StateBlobs::writeLoudnessBlob (env.loudness);
            }
            break;

        case StateFuzzInput::dynamicsBlob:
            if (StateBlobs::readDynamicsBlob (block, env.dynamics))
            {
                (void) env.dynamics.getResult();
                (void) StateBlobs::writeDynamicsBlob (env.dynamics);
            }
            break;

        case StateFuzzInput::numTargets:
            break;
    }

    return 0;
}
