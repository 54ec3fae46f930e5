#include "tests/e2e/HostedPluginTest.h"

#include "tests/common/TestSignals.h"
#include "tests/e2e/E2eTemporaryFolder.h"
#include "tools/host/HostMessageLoop.h"
#include "tools/host/HostedState.h"

#include <cmath>

namespace autoGainStateTest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int stepFrames = 4800;  // 100 ms of audio between two looks at the message loop
constexpr double toneHz = 1000.0; // a whole number of cycles in the reference's 4 s loop
constexpr double mixAmplitude = 0.1;
constexpr double referenceAmplitude = 0.25;

double rmsDb (double amplitude)
{
    return 20.0 * std::log10 (amplitude / std::sqrt (2.0));
}

// Both channels hold the same tone, so the loudness difference of mix and reference is the
// difference of their levels.
juce::File writeReference (const juce::File& folder)
{
    const auto tone = TestSignals::sine (toneHz, sampleRate, (int) sampleRate * 4, referenceAmplitude);
    return writeReferenceWav (folder.getChildFile ("louder-reference.wav"), stereoOf (tone), sampleRate);
}

// Plays seconds of the mix tone (or silence) through the runner in 100 ms steps, letting the
// plug-in's timer catch up after each, and returns the output level of the last second in dB.
double play (PluginRunner& runner, double seconds, double amplitude, double& phase)
{
    juce::AudioBuffer<float> step (2, stepFrames);
    const int numSteps = juce::roundToInt (seconds * sampleRate / stepFrames);
    const int stepsMeasured = juce::jmin (numSteps, (int) sampleRate / stepFrames);
    double sum = 0.0;

    for (int s = 0; s < numSteps; ++s)
    {
        TestSignals::fillSine (step.getWritePointer (0), stepFrames, toneHz, sampleRate, amplitude, phase);
        step.copyFrom (1, 0, step, 0, 0, stepFrames);

        EXPECT_TRUE (runner.process (step));

        if (s >= numSteps - stepsMeasured)
            for (int i = 0; i < stepFrames; ++i)
                sum += (double) step.getSample (0, i) * step.getSample (0, i);

        HostMessageLoop::runFor (15);
    }

    return 10.0 * std::log10 (sum / (stepsMeasured * stepFrames) + 1e-30);
}
// Plays one second at a time (after the first `seconds`) until the output level reaches
// targetDb within 0.1 dB, for at most two minutes of wall time, as a busy machine (two cores,
// tests in parallel, Wine) may take a while to load the reference; returns the last second's level.
double playUntilSettled (PluginRunner& runner, double seconds, double amplitude, double& phase, double targetDb)
{
    // Settled means two seconds in a row at the target: on a loaded machine the reload or the
    // read-ahead may still be catching up for a moment after the first good second.
    double outputDb = play (runner, seconds, amplitude, phase);
    int secondsAtTarget = std::abs (outputDb - targetDb) < 0.1 ? 1 : 0;

    constexpr juce::uint32 settleBoundMs = 120000;
    const auto start = juce::Time::getMillisecondCounter();

    while (secondsAtTarget < 2 && juce::Time::getMillisecondCounter() - start < settleBoundMs)
    {
        outputDb = play (runner, 1.0, amplitude, phase);
        secondsAtTarget = std::abs (outputDb - targetDb) < 0.1 ? secondsAtTarget + 1 : 0;
    }

    return outputDb;
}
} // namespace

using AutoGainStateTest = HostedPluginTest;

// A DAW session: the mix plays, a reference 8 dB louder comes in through a saved "refPath", and
// the REF output is matched to the mix. The session is saved, the instance destroyed, a new one
// created and restored: its parameters, the reference and the mix analysis come back, so the
// reference plays matched again before any new mix audio has been measured.
TEST_F (AutoGainStateTest, TheReferencePlaysLoudnessMatchedAndTheSessionComesBack)
{
    const auto temporary = useE2eTemporaryFolder ("e2e-auto-gain");
    ASSERT_TRUE (temporary.isDirectory());
    const auto reference = writeReference (temporary);
    ASSERT_TRUE (reference.existsAsFile());

    const double expectedGainDb = rmsDb (mixAmplitude) - rmsDb (referenceAmplitude);
    double phase = 0.0;
    juce::String error;

    HostedState saved;
    juce::String savedTrim;
    {
        PluginRunner runner (plugin());
        ASSERT_TRUE (runner.prepare (RenderSettings().layout, sampleRate, blockSize, error)) << error;

        ASSERT_NO_FATAL_FAILURE (restoreWithReference (plugin(), reference));
        setParameter (plugin(), "trim", "-3.5");
        savedTrim = parameter (plugin(), "trim").getCurrentValueAsText();

        // More than the 3 s of gated mix that a match needs, then a steady second that is measured.
        const double outputDb = playUntilSettled (runner, 5.0, mixAmplitude, phase, rmsDb (mixAmplitude));
        EXPECT_NEAR (outputDb - rmsDb (referenceAmplitude), expectedGainDb, 0.1) << "the automatic gain";
        EXPECT_NEAR (outputDb, rmsDb (mixAmplitude), 0.1) << "REF against the mix, in LU";

        saved = HostedState::capture (plugin());
        const auto xml = saved.getPluginXml();
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("refPath"), reference.getFullPathName());
        EXPECT_NE (xml->getChildByName ("Analysis"), nullptr);
        runner.release();
    }

    loaded.instance.reset();
    auto restored = createInstance();
    ASSERT_NE (restored, nullptr);

    PluginRunner runner (*restored);
    ASSERT_TRUE (runner.prepare (RenderSettings().layout, sampleRate, blockSize, error)) << error;
    saved.restoreInto (*restored);

    EXPECT_EQ (parameter (*restored, "trim").getCurrentValueAsText(), savedTrim);
    EXPECT_EQ (parameter (*restored, "monitor").getCurrentValueAsText(), "Reference");

    // Silence in: only the restored loudness history can set the match now.
    const double outputDb = playUntilSettled (runner, 2.0, 0.0, phase, rmsDb (mixAmplitude));
    EXPECT_NEAR (outputDb, rmsDb (mixAmplitude), 0.1) << "the reference reloaded and matched to the restored mix";

    const auto again = HostedState::capture (*restored).getPluginXml();
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getStringAttribute ("refPath"), reference.getFullPathName());
    EXPECT_NE (again->getChildByName ("Analysis"), nullptr);
    runner.release();
}
} // namespace autoGainStateTest
