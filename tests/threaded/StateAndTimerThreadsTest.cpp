#include "common/LoaderFixtures.h"
#include "common/RunUntil.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace LoaderFixtures;

namespace
{
// A saved state of processor with its refPath replaced.
juce::MemoryBlock stateWithReference (AurelithProcessor& processor, const juce::String& refPath)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    xml->setAttribute ("refPath", refPath);
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}
} // namespace

// As JUCE's VST3 wrapper runs on Linux: the timer on the plug-in's own message thread while the
// host saves and restores state, and so starts loads, on a thread of its own, and the audio
// callback runs on a third. Under ThreadSanitizer this checks that the analysis lock (taken
// before the status lock) keeps the analysers, the status and the loads consistent; without it,
// that the end state is clean.
TEST (StateAndTimerThreads, SaveRestoreAndLoadsRunWhileTheTimerTicksAndAudioPlays)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;
    // Short files: a load that is asked to stop only notices after its one chunk.
    const auto tone = TestSignals::sine (440.0, 44100.0, 4410, 0.4);
    const juce::File files[] = {
        writeWithJuce (wav, "at44k.wav", {tone, tone}, 44100.0, 32), // reloaded by the timer at 48 kHz
        writeWithJuce (wav, "at48k.wav", {TestSignals::sine (880.0, 48000.0, 4800, 0.3)}, 48000.0, 24),
    };
    const juce::String missing = sourceFolder().getChildFile ("unmounted.wav").getFullPathName();

    AurelithProcessor processor;
    processor.parameters.getParameter ("monitor")->setValueNotifyingHost (1.0f);
    processor.prepareToPlay (48000.0, 512);

    std::atomic<bool> stop{false};
    std::atomic<int> audioBlocks{0}, ticks{0}, restores{0};

    std::thread audio (
        [&]
        {
            auto noise = TestSignals::whiteNoise (512, 0.3, 5);
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            while (! stop.load())
            {
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, noise.data(), 512);
                processor.processBlock (buffer, midi);
                ++audioBlocks;
                // About twice real time: faster would only queue more analysis than a tick can take.
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        });

    // The plug-in's message thread: ticks, and now and then the editor's reset and remove buttons.
    std::thread message (
        [&]
        {
            juce::Random random (9);
            while (! stop.load())
            {
                processor.timerCallback();
                const int action = random.nextInt (40);
                if (action == 0)
                    processor.resetAnalysis();
                else if (action == 1)
                    processor.clearReference();
                ++ticks;
                juce::Thread::sleep (1);
            }
        });

    // The host's thread: saves, restores with each kind of refPath, and direct loads.
    juce::Random random (4);
    // At least three seconds, and on a slow or loaded machine (sanitizers) until enough of each
    // has happened to mean something, within a bound.
    const RunUntil run (3000, [&] { return ticks.load() > 20 && restores.load() > 3 && audioBlocks.load() > 50; });
    while (run.keepGoing())
    {
        const int action = random.nextInt (6);
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);

        if (action < 2)
            processor.loadReference (files[action]);
        else if (action == 2)
            saved = stateWithReference (processor, files[random.nextInt (2)].getFullPathName());
        else if (action == 3)
            saved = stateWithReference (processor, missing);

        processor.setStateInformation (saved.getData(), (int) saved.getSize());
        ++restores;

        const auto code = processor.getStatus().code;
        EXPECT_TRUE (code == "loading" || code == "loaded" || code == "noRef" || code == "notFound") << code;
        juce::Thread::sleep (random.nextInt (5));
    }

    stop = true;
    message.join();
    audio.join();

    // Settle on one reference and check that everything agrees on it.
    processor.loadReference (files[1]);
    ASSERT_TRUE (waitForLoad (processor));
    EXPECT_EQ (processor.getStatus().code, "loaded");
    ASSERT_NE (processor.getCurrentReference(), nullptr);
    EXPECT_EQ (processor.getCurrentReference()->sourcePath, files[1].getFullPathName());
    EXPECT_EQ (processor.getCurrentReference()->sampleRate, 48000.0);

    juce::MemoryBlock finalState;
    processor.getStateInformation (finalState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (finalState.getData(), (int) finalState.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("refPath"), files[1].getFullPathName());

    EXPECT_GT (audioBlocks.load(), 50);
    EXPECT_GT (ticks.load(), 20);
    EXPECT_GT (restores.load(), 3);
    std::printf ("%d audio blocks, %d ticks, %d restores\n", audioBlocks.load(), ticks.load(), restores.load());
}
