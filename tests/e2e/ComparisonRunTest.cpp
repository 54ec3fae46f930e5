#include "tests/e2e/HostedPluginTest.h"

#include "tests/e2e/E2eTemporaryFolder.h"
#include "tools/host/ComparisonRun.h"
#include "tools/host/SignalSourceFactory.h"

#include <cmath>
#include <functional>

namespace
{
// Long enough for the plug-in to match the gain (3 s of mix), short enough for a table of runs.
ComparisonRun::Settings shortSession()
{
    ComparisonRun::Settings settings;
    settings.mixSeconds = 4.0;
    settings.referenceSeconds = 4.0;
    return settings;
}

juce::File copyAs (const juce::File& file, const juce::String& name)
{
    const auto copy = file.getSiblingFile (name);
    copy.deleteFile();
    EXPECT_TRUE (file.copyFileTo (copy));
    return copy;
}

// A WAV header claiming channels channels of 16-bit audio at 48 kHz, and a little data.
juce::File writeWavClaimingChannels (const juce::File& file, int channels)
{
    juce::MemoryOutputStream out;
    const int dataBytes = channels * 2 * 8;
    out.write ("RIFF", 4);
    out.writeInt (36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt (48000);
    out.writeInt (48000 * channels * 2);
    out.writeShort ((short) (channels * 2));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (dataBytes);
    out.writeRepeatedByte (0, (size_t) dataBytes);
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}
} // namespace

class ComparisonRunTest : public HostedPluginTest
{
};

// The host measures the reference as the plug-in reads it, by content: a WAV under an MP3 name
// or without an extension measures as the WAV it is, so the playback gain worked out from it is
// the plug-in's (not tens of dB off). A reference the plug-in refuses ends the run at once with the plug-in's status.
TEST_F (ComparisonRunTest, TheReferenceIsMeasuredAsThePluginReadsItOrRefusedWithItsStatus)
{
    const auto folder = useE2eTemporaryFolder ("comparison-run");
    ASSERT_TRUE (folder.isDirectory());

    juce::String error;
    const auto generated = folder.getChildFile ("generated.wav");
    ASSERT_TRUE (ComparisonRun::writeGeneratedReference (generated, error)) << error;

    juce::Array<float> spike;
    for (int i = 0; i < 48000; ++i)
        spike.add (0.1f * std::sin ((float) i * 0.05f));
    spike.set (1000, 1.0e30f);
    juce::AudioBuffer<float> spikeSamples (2, spike.size());
    for (int c = 0; c < 2; ++c)
        spikeSamples.copyFrom (c, 0, spike.getRawDataPointer(), spike.size());

    struct Case
    {
        const char* name;
        juce::File reference;
        const char* refusal; // empty: the run completes
    };
    const Case cases[] = {
        {"a WAV named .mp3", copyAs (generated, "generated-wav.mp3"), ""},
        {"a WAV without an extension", copyAs (generated, "generated-wav"), ""},
        {"a WAV claiming 32767 channels", writeWavClaimingChannels (folder.getChildFile ("many.wav"), 32767),
         "(status errOpen)"},
        {"a float WAV holding 1e30", writeReferenceWav (folder.getChildFile ("spike.wav"), spikeSamples, 48000.0),
         "(status errOpen: damaged file (sample values far beyond full scale))"},
    };

    double wavLufs = 0.0;
    {
        ComparisonRun::Report report;
        auto mix = SignalSourceFactory::create ("noise:-26", 48000.0, error);
        ASSERT_NE (mix, nullptr) << error;
        ASSERT_TRUE (ComparisonRun::run (plugin(), *mix, generated, shortSession(), report, error)) << error;
        wavLufs = report.referenceFile.integratedLufs;
        ASSERT_TRUE (std::isfinite (wavLufs));
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ComparisonRun::Report report;
        auto mix = SignalSourceFactory::create ("noise:-26", 48000.0, error);
        ASSERT_NE (mix, nullptr) << error;
        error.clear();

        const auto startMs = juce::Time::getMillisecondCounter();
        const bool ran = ComparisonRun::run (plugin(), *mix, c.reference, shortSession(), report, error);

        if (juce::String (c.refusal).isEmpty())
        {
            ASSERT_TRUE (ran) << error;
            EXPECT_NEAR (report.referenceFile.integratedLufs, wavLufs, 0.01);
            EXPECT_TRUE (report.referencePlayed);
            EXPECT_NEAR (report.playbackGainDb, report.mixOutput.integratedLufs - wavLufs, 2.0)
                << "a 4 s stretch of a swelling reference";
        }
        else
        {
            EXPECT_FALSE (ran);
            EXPECT_TRUE (error.endsWith (c.refusal)) << error;
            EXPECT_LT (juce::Time::getMillisecondCounter() - startMs, 5000u) << "the run waited for playback";
        }
    }
}
