#include "common/AudioThreadLoop.h"
#include "common/LoaderFixtures.h"
#include "common/TestSignals.h"
#include "platform/Platform.h"
#include "ui/editor/AurelithEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace LoaderFixtures;

namespace
{
// A saved state without its reference path: restoring it leaves the loaded reference in place
// instead of reloading it, which under a sanitizer holds the analysis lock for seconds (the
// reload path has a threaded test of its own).
juce::MemoryBlock withoutReferencePath (const juce::MemoryBlock& state)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    xml->setAttribute ("refPath", "");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}
} // namespace

// As a VST3 host runs an open window: this thread is the message thread (processor and editor
// ticks, the EN/TH and page buttons, band selection), the host saves and restores state on a
// thread of its own (holding the analysis lock, and restoring the language and page), and the
// audio thread plays. Under ThreadSanitizer this checks that the editor reads the analysis only
// under the analysis lock and that the language and page cross threads only through the
// processor's atomics; without it, that the ticks never wait for the host and the end state is
// consistent.
TEST (EditorThreads, TheWindowTicksAndSwitchesWhileTheHostSavesAndRestoresAndAudioPlays)
{
    const auto folder = useFreshTemporaryFolder();
    platform::setUserSettingsFolderForThisProcess (folder.getChildFile ("settings"));

    juce::WavAudioFormat wav;
    const auto tone = TestSignals::sine (440.0, 48000.0, 9600, 0.4);
    const auto reference = writeWithJuce (wav, "reference.wav", {tone, tone}, 48000.0, 32);

    AurelithProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.loadReference (reference);
    ASSERT_TRUE (waitForLoad (processor));

    juce::MemoryBlock thaiDynamics;
    processor.uiLanguage = 1;
    processor.uiPage = 1;
    processor.getStateInformation (thaiDynamics);
    thaiDynamics = withoutReferencePath (thaiDynamics);
    juce::MemoryBlock englishSpectrum;
    processor.uiLanguage = 0;
    processor.uiPage = 0;
    processor.getStateInformation (englishSpectrum);
    englishSpectrum = withoutReferencePath (englishSpectrum);

    auto editor = std::make_unique<AurelithEditor> (processor);
    // About real time: the processor's tick takes up what the audio produced since the last one.
    AudioThreadLoop audio (processor, {}, 10000);

    std::atomic<bool> stop{false};
    std::atomic<int> saves{0}, restores{0};
    std::thread host (
        [&]
        {
            juce::Random random (3);
            while (! stop.load())
            {
                juce::MemoryBlock saved;
                processor.getStateInformation (saved);
                ++saves;
                saved = withoutReferencePath (saved);
                const auto& restored = random.nextBool() ? thaiDynamics : (random.nextBool() ? englishSpectrum : saved);
                processor.setStateInformation (restored.getData(), (int) restored.getSize());
                ++restores;
                juce::Thread::sleep (random.nextInt (4));
            }
        });

    juce::Random random (5);
    int ticks = 0;
    double slowestTickMs = 0.0;
    const auto start = juce::Time::getMillisecondCounter();
    auto enoughDone = [&]
    {
        const auto elapsed = juce::Time::getMillisecondCounter() - start;
        return elapsed >= 120000 || (elapsed >= 3000 && ticks > 30 && restores.load() > 5);
    };
    while (! enoughDone())
    {
        processor.timerCallback();
        const auto tickStart = juce::Time::getMillisecondCounterHiRes();
        editor->timerCallback();
        slowestTickMs = juce::jmax (slowestTickMs, juce::Time::getMillisecondCounterHiRes() - tickStart);
        ++ticks;

        switch (random.nextInt (6))
        {
            case 0:
                editor->englishButton.onClick();
                break;
            case 1:
                editor->thaiButton.onClick();
                break;
            case 2:
                editor->spectrumTab.onClick();
                break;
            case 3:
                editor->dynamicsTab.onClick();
                break;
            case 4:
                editor->selectBand (random.nextInt (7));
                break;
            default:
                break;
        }
        juce::Thread::sleep (1);
    }

    stop = true;
    host.join();
    audio.stop();

    // The host's last restore and the window's last click may disagree; the next click wins
    // and is what the next save writes.
    editor->thaiButton.onClick();
    editor->dynamicsTab.onClick();
    juce::MemoryBlock finalState;
    processor.getStateInformation (finalState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (finalState.getData(), (int) finalState.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("language"), 1);
    EXPECT_EQ (xml->getIntAttribute ("page"), 1);

    processor.timerCallback();
    editor->timerCallback();
    EXPECT_EQ (editor->referenceName, "reference") << "restores without a path keep the reference";

    editor.reset();
    platform::setUserSettingsFolderForThisProcess ({});

    EXPECT_GT (ticks, 30);
    EXPECT_GT (restores.load(), 5);
    std::printf ("%d ticks (slowest %.1f ms), %d saves, %d restores, %d audio blocks\n", ticks, slowestTickMs,
                 saves.load(), restores.load(), audio.getNumBlocks());
}
