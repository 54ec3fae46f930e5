/*
 * Gives each editor test its own temporary folder, with the user settings folder pointed into it,
 * and then drives the processor by hand. analyseMix plays seeded white noise in 512-sample blocks
 * at 48 kHz and ticks the processor's timer after every third block. loadGeneratedReference writes
 * darker noise to a WAV file and waits until it is the current reference. TearDown destroys the
 * processor before clearing the settings redirect.
 */
#include "EditorTestFixture.h"

#include "common/LoaderFixtures.h"
#include "common/TestSignals.h"
#include "platform/Platform.h"
#include "ui/text/SettingsFile.h"

namespace
{
constexpr double fixtureRate = 48000.0;
constexpr int fixtureBlockSize = 512;
constexpr int blocksPerTick = 3; // about 33 ms of audio per timer tick

// A one-pole low-pass, so the reference has less top end than the mix and the band table shows
// differences of both signs after the loudness match.
std::vector<float> darker (std::vector<float> samples, float coefficient)
{
    float state = 0.0f;
    for (auto& s : samples)
        s = state += coefficient * (s - state);
    return samples;
}
} // namespace

void EditorTest::SetUp()
{
    const auto folder = LoaderFixtures::useFreshTemporaryFolder();
    platform::setUserSettingsFolderForThisProcess (folder.getChildFile ("settings"));
    processor = std::make_unique<AurelithProcessor>();
}

void EditorTest::TearDown()
{
    // The processor is destroyed while the settings redirect is still in place.
    processor.reset();
    platform::setUserSettingsFolderForThisProcess ({});
}

std::unique_ptr<AurelithEditor> EditorTest::openEditor()
{
    return std::make_unique<AurelithEditor> (*processor);
}

juce::File EditorTest::settingsFile() const
{
    return SettingsFile::getSettingsFile();
}

void EditorTest::analyseMix (double seconds)
{
    processor->prepareToPlay (fixtureRate, fixtureBlockSize);
    processor->timerCallback();

    auto noise = TestSignals::whiteNoise ((int) (seconds * fixtureRate), 0.25, 17);
    auto buffer = TestSignals::stereoBuffer (noise);
    juce::MidiBuffer midi;
    // Only whole blocks are played. For 6 s, 288000 samples make 562 blocks and the last 256
    // samples are dropped. The tick after the loop covers any blocks played since the last tick.
    for (int start = 0, blocks = 0; start + fixtureBlockSize <= buffer.getNumSamples();
         start += fixtureBlockSize, ++blocks)
    {
        // This buffer refers into buffer's channels at offset start, so no samples are copied.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, fixtureBlockSize);
        processor->processBlock (block, midi);
        if (blocks % blocksPerTick == blocksPerTick - 1)
            processor->timerCallback();
    }
    processor->timerCallback();
}

void EditorTest::loadGeneratedReference()
{
    juce::WavAudioFormat wav;
    // Eight seconds per channel, with a different seed for each side so the channels differ, at
    // 0.5 against the mix's 0.25, then low-passed.
    const auto left = darker (TestSignals::whiteNoise (8 * (int) fixtureRate, 0.5, 23), 0.2f);
    const auto right = darker (TestSignals::whiteNoise (8 * (int) fixtureRate, 0.5, 29), 0.2f);
    const auto file = LoaderFixtures::writeWithJuce (wav, "Reference Song.wav", {left, right}, fixtureRate, 32);
    processor->loadReference (file);
    ASSERT_TRUE (LoaderFixtures::waitForLoad (*processor));
    ASSERT_NE (processor->getCurrentReference(), nullptr);
    processor->timerCallback();
}
