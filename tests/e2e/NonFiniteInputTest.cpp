#include "tests/e2e/HostedPluginTest.h"

#include "tests/common/BadSamples.h"
#include "tests/common/TestSignals.h"
#include "tests/e2e/E2eTemporaryFolder.h"
#include "tools/host/BusLayouts.h"
#include "tools/host/ComparisonRun.h"
#include "tools/host/GeneratedSignal.h"
#include "tools/host/HostMessageLoop.h"
#include "tools/host/HostedState.h"

#include <cmath>
#include <cstring>
#include <limits>

// A damaged mix (a glitching plug-in upstream, a broken bounce) with an infinity or a NaN in it,
// played through the built bundle. Everything is seen as a host sees it: the output, and the mix
// analysis the plug-in saves with the session. Each case runs beside two clean instances: the
// twin gets the same audio with every bad sample as 0, the listener (EQ untouched) the output as
// heard. The EQ's output after a bad sample and the spectrum (taken before the EQ) must be the
// twin's; the loudness and dynamics (taken after it) the listener's.

namespace nonFiniteInputTest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numSamples = 3 * 48000 + 4321;
constexpr int badBlockStart = 50 * blockSize;
constexpr int ticksToDrainMs = 300; // about nine ticks of the plug-in's 33 ms timer
using BadSamples::infinity;
using BadSamples::quietNan;
using BadSamples::Where;

struct Case
{
    const char* name;
    int numChannels;
    float bad;
    Where where;
    bool left, right;    // the channels that carry it (a mono layout has only the left one)
    const char* gainKey; // the band boosted by 3 dB, or null for all bands at 0 dB
    bool eqSwitchedOff;
};

struct Played
{
    juce::AudioBuffer<float> output;
    juce::MemoryBlock spectrum, loudness, dynamics;
};

juce::AudioProcessor::BusesLayout layoutOf (int numChannels)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    return BusLayouts::make (set, set);
}

juce::MemoryBlock analysisBlob (const juce::XmlElement& state, const char* name)
{
    juce::MemoryBlock block;
    if (const auto* analysis = state.getChildByName ("Analysis"))
        block.fromBase64Encoding (analysis->getStringAttribute (juce::String ("base64:") + name));
    return block;
}

// The mix analysis as the plug-in saves it, after its timer has drained what the audio thread
// measured.
void captureAnalysis (juce::AudioPluginInstance& instance, Played& played)
{
    HostMessageLoop::runFor (ticksToDrainMs);
    const auto xml = HostedState::capture (instance).getPluginXml();
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("Analysis"), nullptr) << "no analysis saved";
    played.spectrum = analysisBlob (*xml, "spectrum");
    played.loudness = analysisBlob (*xml, "loudness");
    played.dynamics = analysisBlob (*xml, "dynamics");
    EXPECT_TRUE (played.spectrum.getSize() > 0 && played.loudness.getSize() > 0 && played.dynamics.getSize() > 0);
}

Played play (juce::AudioPluginInstance& instance, int numChannels, const juce::AudioBuffer<float>& input)
{
    Played played;
    PluginRunner runner (instance);
    juce::String error;
    EXPECT_TRUE (runner.prepare (layoutOf (numChannels), sampleRate, blockSize, error)) << error;

    played.output = input;
    EXPECT_TRUE (runner.process (played.output));
    captureAnalysis (instance, played);
    runner.release();
    return played;
}

bool isBad (const Case& c, int channel, int i)
{
    const auto span = BadSamples::spanIn (c.where, badBlockStart, blockSize);
    return (channel == 0 ? c.left : c.right) && i >= span.first && i < span.first + span.count;
}

juce::AudioBuffer<float> damagedInput (const Case& c)
{
    auto input = TestSignals::noiseBuffer (c.numChannels, numSamples, 0.3f, 21);
    for (int channel = 0; channel < c.numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            if (isBad (c, channel, i))
                input.setSample (channel, i, c.bad);
    return input;
}

// The first sample that differs in its bits from what the case expects, or -1.
int firstWrongSample (const Case& c, const Played& played, const Played& twin, const juce::AudioBuffer<float>& input,
                      int channel)
{
    const bool eqFilters = c.gainKey != nullptr && ! c.eqSwitchedOff;
    for (int i = 0; i < numSamples; ++i)
    {
        // With no band filtering the plug-in passes its input on untouched, bad samples included.
        const float expected = ! eqFilters ? input.getSample (channel, i)
                                           : (isBad (c, channel, i) ? 0.0f : twin.output.getSample (channel, i));
        const float actual = played.output.getSample (channel, i);
        if (std::memcmp (&actual, &expected, sizeof (float)) != 0)
            return i;
    }
    return -1;
}

// Adds a +inf and a NaN to an endless signal, on one channel each, as a damaged bounce has them.
class DamagedSignal : public SignalSource
{
public:
    DamagedSignal (SignalSource& sourceToUse, juce::int64 infinityAt, juce::int64 nanAt)
        : source (sourceToUse), infinityPosition (infinityAt), nanPosition (nanAt)
    {
    }

    void render (juce::AudioBuffer<float>& buffer, int startSample, int count) override
    {
        source.render (buffer, startSample, count);
        const auto damage = [&] (juce::int64 at, int channel, float value)
        {
            if (at >= position && at < position + count && channel < buffer.getNumChannels())
                buffer.setSample (channel, startSample + (int) (at - position), value);
        };
        damage (infinityPosition, 0, infinity);
        damage (nanPosition, 1, quietNan);
        position += count;
    }

    juce::int64 getLengthSamples() const override { return source.getLengthSamples(); }
    double getSampleRate() const override { return source.getSampleRate(); }

private:
    SignalSource& source;
    juce::int64 infinityPosition, nanPosition, position = 0;
};
} // namespace

using NonFiniteInputTest = HostedPluginTest;

TEST_F (NonFiniteInputTest, ABadSampleIsSilenceToTheEqAndToTheSavedMeasurements)
{
    const Case cases[] = {
        {"+inf, first of a block, left, low shelf", 2, infinity, Where::firstOfBlock, true, false, "b1Gain", false},
        {"-inf, last of a block, right, bell", 2, -infinity, Where::lastOfBlock, false, true, "b4Gain", false},
        {"NaN, first of a block, both, high shelf", 2, quietNan, Where::firstOfBlock, true, true, "b6Gain", false},
        {"NaN run, both, bell", 2, quietNan, Where::runAcrossBlocks, true, true, "b3Gain", false},
        {"-inf run, left, high shelf", 2, -infinity, Where::runAcrossBlocks, true, false, "b6Gain", false},
        {"mono NaN, last of a block, low shelf", 1, quietNan, Where::lastOfBlock, true, false, "b1Gain", false},
        {"mono +inf run, bell", 1, infinity, Where::runAcrossBlocks, true, false, "b7Gain", false},
        {"NaN, last of a block, both, EQ switched off", 2, quietNan, Where::lastOfBlock, true, true, "b4Gain", true},
        {"+inf, first of a block, right, all bands flat", 2, infinity, Where::firstOfBlock, false, true, nullptr,
         false},
        {"mono NaN run, all bands flat", 1, quietNan, Where::runAcrossBlocks, true, false, nullptr, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        auto damaged = createInstance(), twin = createInstance(), listener = createInstance();
        ASSERT_TRUE (damaged != nullptr && twin != nullptr && listener != nullptr);
        for (auto* instance : {damaged.get(), twin.get()})
        {
            if (c.gainKey != nullptr)
                setParameter (*instance, c.gainKey, "3");
            if (c.eqSwitchedOff)
                setParameter (*instance, "eqOn", "Off");
        }

        const auto input = damagedInput (c);
        const auto played = play (*damaged, c.numChannels, input);
        const auto twinPlayed = play (*twin, c.numChannels, TestSignals::withNonFiniteAsZero (input));
        const auto heard = play (*listener, c.numChannels, TestSignals::withNonFiniteAsZero (played.output));

        for (int channel = 0; channel < c.numChannels; ++channel)
            EXPECT_EQ (firstWrongSample (c, played, twinPlayed, input, channel), -1) << "channel " << channel;

        EXPECT_TRUE (played.spectrum == twinPlayed.spectrum) << "the spectrum before the EQ";
        EXPECT_TRUE (played.loudness == heard.loudness) << "the loudness after the EQ";
        EXPECT_TRUE (played.dynamics == heard.dynamics) << "the dynamics after the EQ";

        // The saved analysis comes back whole: a restored instance saves it again unchanged.
        auto restored = createInstance();
        ASSERT_NE (restored, nullptr);
        PluginRunner runner (*restored);
        juce::String error;
        ASSERT_TRUE (runner.prepare (layoutOf (c.numChannels), sampleRate, blockSize, error)) << error;
        HostedState::capture (*damaged).restoreInto (*restored);
        Played again;
        captureAnalysis (*restored, again);
        EXPECT_TRUE (again.spectrum == played.spectrum && again.loudness == played.loudness &&
                     again.dynamics == played.dynamics)
            << "the analysis after a restore";
        runner.release();
    }
}

// The session of a user whose mix carries a +inf on the left and a NaN on the right, with a band
// boosted: the output stays finite, and the reference still plays matched to the mix's loudness.
TEST_F (NonFiniteInputTest, ADamagedMixStillGetsTheReferenceMatchedToItsLoudness)
{
    const auto temporary = useE2eTemporaryFolder ("e2e-non-finite");
    ASSERT_TRUE (temporary.isDirectory());
    const auto reference = temporary.getChildFile ("reference.wav");
    juce::String error;
    ASSERT_TRUE (ComparisonRun::writeGeneratedReference (reference, error)) << error;

    setParameter (plugin(), "b4Gain", "3");
    GeneratedSignal noise (GeneratedSignal::Kind::noise, sampleRate, 1000.0, -12.0, 5);
    DamagedSignal mix (noise, (juce::int64) (1.0 * sampleRate), (juce::int64) (2.0 * sampleRate));

    ComparisonRun::Report report;
    ASSERT_TRUE (ComparisonRun::run (plugin(), mix, reference, {}, report, error)) << error;

    EXPECT_TRUE (report.referencePlayed);
    EXPECT_TRUE (std::isfinite (report.mixOutput.integratedLufs)) << "the mix output stays finite";
    EXPECT_TRUE (std::isfinite (report.mixOutput.samplePeakDb));
    EXPECT_NEAR (report.referenceOutput.integratedLufs, report.mixOutput.integratedLufs, 0.5)
        << "the reference played at the mix's loudness";
}
} // namespace nonFiniteInputTest
