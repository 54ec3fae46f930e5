#include "EditorTestFixture.h"

#include "common/LoaderFixtures.h"
#include "common/TestSignals.h"
#include "platform/Platform.h"
#include "ui/text/SettingsFile.h"

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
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
    processor->prepareToPlay (rate, blockSize);
    processor->timerCallback();

    auto noise = TestSignals::whiteNoise ((int) (seconds * rate), 0.25, 17);
    auto buffer = TestSignals::stereoBuffer (noise);
    juce::MidiBuffer midi;
    for (int start = 0, blocks = 0; start + blockSize <= buffer.getNumSamples(); start += blockSize, ++blocks)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, blockSize);
        processor->processBlock (block, midi);
        if (blocks % blocksPerTick == blocksPerTick - 1)
            processor->timerCallback();
    }
    processor->timerCallback();
}

void EditorTest::loadGeneratedReference()
{
    juce::WavAudioFormat wav;
    const auto left = darker (TestSignals::whiteNoise (8 * (int) rate, 0.5, 23), 0.2f);
    const auto right = darker (TestSignals::whiteNoise (8 * (int) rate, 0.5, 29), 0.2f);
    const auto file = LoaderFixtures::writeWithJuce (wav, "Reference Song.wav", {left, right}, rate, 32);
    processor->loadReference (file);
    ASSERT_TRUE (LoaderFixtures::waitForLoad (*processor));
    ASSERT_NE (processor->getCurrentReference(), nullptr);
    processor->timerCallback();
}
