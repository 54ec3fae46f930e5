#include "tools/host/ComparisonRun.h"

#include "analysis/DynamicsAnalyser.h"
#include "analysis/SpectrumAnalyser.h"
#include "analysis/SpectrumCurve.h"
#include "processor/ReferenceAdmission.h"
#include "processor/ReferenceSource.h"
#include "tools/host/HostMessageLoop.h"
#include "tools/host/HostedState.h"
#include "tools/host/PluginRunner.h"

#include <cmath>

namespace ComparisonRun
{
namespace
{
constexpr int monitorParameterIndex = 0;
constexpr double settleSeconds = 0.5; // monitor fade and gain ramp, with room to spare
constexpr int loadTimeoutMs = 30000;  // decoding and measuring the reference
// The plug-in reads the reference ahead of playback and never waits for it, as a live session
// needs; rendered faster than real time, playback would outrun the read-ahead.
constexpr double maximumSpeedUp = 1.0;
constexpr double matchToleranceLu = 0.1;
constexpr double generatedReferenceRate = 44100.0;
constexpr double generatedReferenceSeconds = 20.0;
constexpr int fftSize = 8192;

void setMonitor (juce::AudioPluginInstance& instance, bool reference)
{
    if (auto* parameter = instance.getParameters()[monitorParameterIndex])
        parameter->setValueNotifyingHost (reference ? 1.0f : 0.0f);
}

// Renders numSamples of the mix through the plug-in in real time, letting the host's message loop run (the plug-in's
// timer lives there on Windows), and hands each output block to measure.
template <typename Measure>
void render (PluginRunner& runner, SignalSource& mix, juce::int64 numSamples, int blockSize, Measure&& measure)
{
    juce::AudioBuffer<float> block (runner.getNumChannels(), blockSize);
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    juce::int64 done = 0;

    while (done < numSamples)
    {
        const int count = (int) std::min<juce::int64> (blockSize, numSamples - done);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), block.getNumChannels(), 0, count);
        mix.render (view, 0, count);
        runner.process (view);
        measure (view);
        done += count;

        const double audioMs = 1000.0 * (double) done / runner.getSampleRate();
        while (juce::Time::getMillisecondCounterHiRes() - startMs < audioMs / maximumSpeedUp)
            HostMessageLoop::runFor (1);
    }
}

// The reference as the plug-in reads it: the decoder chosen by the file's content, the same
// bounds and the same refusals, so what is measured here is what the plug-in plays.
struct ReferenceFile
{
    double sampleRate = 0.0;
    juce::int64 lengthFrames = 0;
    DynamicsResult whole;
    std::vector<double> averageSpectrum; // empty when no frame passed the silence gate
};

constexpr int referenceChunkFrames = 65536;

// Decodes and measures the whole file. False with the plug-in's error text ("errOpen:<reason>",
// "errEmpty", "errTooLong:30") when the plug-in would refuse it.
bool measureWholeReference (const juce::File& file, ReferenceFile& reference, juce::String& refusal)
{
    auto source = ReferenceAdmission::open (file, refusal);
    if (source == nullptr)
        return false;

    reference.sampleRate = source->getSampleRate();
    const auto limit = ReferenceAdmission::maxFrames (reference.sampleRate);
    DynamicsAnalyser analyser;
    analyser.setSampleRate (reference.sampleRate);
    SpectrumAnalyser spectrum;
    juce::AudioBuffer<float> buffer (2, referenceChunkFrames);

    for (int held = referenceChunkFrames; held == referenceChunkFrames;)
    {
        held = source->readNext (buffer, referenceChunkFrames, limit + 1);
        if (held < 0)
            return (refusal = ReferenceAdmission::damagedError()), false;
        if (source->getPosition() > limit)
            return (refusal = ReferenceAdmission::tooLongError()), false;

        analyser.process (buffer.getReadPointer (0), buffer.getReadPointer (1), held);
        spectrum.process (buffer.getReadPointer (0), buffer.getReadPointer (1), held);
    }

    reference.lengthFrames = source->getPosition();
    if (reference.lengthFrames == 0)
        return (refusal = ReferenceAdmission::emptyError()), false;

    reference.whole = analyser.getResult();
    if (! spectrum.getAverageSpectrum (reference.averageSpectrum))
        reference.averageSpectrum.clear();
    return true;
}

// Measures seconds of the reference from startSeconds on, wrapping at its end as playback does.
// The decoders read front to back, so the stretch is reached by decoding up to it.
DynamicsResult measureReferenceStretch (const juce::File& file, const ReferenceFile& reference, double startSeconds,
                                        double seconds)
{
    DynamicsAnalyser analyser;
    analyser.setSampleRate (reference.sampleRate);

    const auto length = reference.lengthFrames;
    auto toSkip = ((juce::int64) std::llround (startSeconds * reference.sampleRate) % length + length) % length;
    auto remaining = (juce::int64) std::llround (seconds * reference.sampleRate);
    juce::AudioBuffer<float> buffer (2, referenceChunkFrames);
    std::unique_ptr<ReferenceSource> source;

    while (remaining > 0)
    {
        if (source == nullptr || source->getPosition() >= length)
            if ((source = ReferenceSource::open (file)) == nullptr)
                break;

        const auto wanted = toSkip > 0 ? toSkip : remaining;
        const int held = source->readNext (buffer, (int) std::min<juce::int64> (wanted, referenceChunkFrames), length);
        if (held <= 0)
            break; // the file changed since it was measured whole

        if (toSkip > 0)
        {
            toSkip -= held;
            continue;
        }

        analyser.process (buffer.getReadPointer (0), buffer.getReadPointer (1), held);
        remaining -= held;
    }

    return analyser.getResult();
}

juce::String db (double value, const char* unit)
{
    return std::isfinite (value) ? juce::String (value, 1) + " " + unit : juce::String ("--");
}
} // namespace

bool prepareSession (PluginRunner& runner, juce::AudioPluginInstance& instance, const juce::File& reference,
                     double sampleRate, int blockSize, juce::String& error)
{
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! runner.prepare (stereo, sampleRate, blockSize, error))
        return false;

    // As a reopened project does: the reference path arrives with the saved state, which keeps
    // whatever else the state holds.
    auto state = HostedState::capture (instance);
    if (! state.setPluginProperty ("refPath", reference.getFullPathName(), error))
        return false;
    state.restoreInto (instance);
    return true;
}

bool run (juce::AudioPluginInstance& instance, SignalSource& mix, const juce::File& reference, const Settings& settings,
          Report& report, juce::String& error)
{
    // Measured first: a reference the plug-in refuses ends the run with the plug-in's status
    // instead of a wait for playback that never comes.
    ReferenceFile referenceFile;
    juce::String refusal;
    if (! measureWholeReference (reference, referenceFile, refusal))
        return (error = "the plug-in refuses the reference " + reference.getFullPathName() + " (status " +
                        refusal.replaceFirstOccurrenceOf (":", ": ") + ")"),
               false;

    PluginRunner runner (instance);
    if (! prepareSession (runner, instance, reference, settings.sampleRate, settings.blockSize, error))
        return false;
    setMonitor (instance, false);

    DynamicsAnalyser mixAnalyser;
    mixAnalyser.setSampleRate (settings.sampleRate);
    render (runner, mix, (juce::int64) (settings.mixSeconds * settings.sampleRate), settings.blockSize,
            [&] (const juce::AudioBuffer<float>& out)
            { mixAnalyser.process (out.getReadPointer (0), out.getReadPointer (1), out.getNumSamples()); });
    report.mixOutput = mixAnalyser.getResult();

    // Flip to the reference once the plug-in plays it: decoding runs in the background.
    setMonitor (instance, true);
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) loadTimeoutMs;
    while (! report.referencePlayed && juce::Time::getMillisecondCounter() < deadline)
    {
        render (runner, mix, settings.blockSize, settings.blockSize,
                [&] (const juce::AudioBuffer<float>& out)
                { report.referencePlayed = out.getMagnitude (0, 0, out.getNumSamples()) > 0.0f; });
        HostMessageLoop::runFor (10);
    }
    if (! report.referencePlayed)
        return (error = "the plug-in never played the reference"), false;

    // A few timer ticks to match the gain, then the fade and the gain ramp.
    HostMessageLoop::runFor (300);
    render (runner, mix, (juce::int64) (settleSeconds * settings.sampleRate), settings.blockSize, [] (const auto&) {});

    const double referenceStartSeconds = (double) runner.getPlayHead().getPositionSamples() / settings.sampleRate;
    DynamicsAnalyser referenceOutputAnalyser;
    referenceOutputAnalyser.setSampleRate (settings.sampleRate);
    render (runner, mix, (juce::int64) (settings.referenceSeconds * settings.sampleRate), settings.blockSize,
            [&] (const juce::AudioBuffer<float>& out)
            { referenceOutputAnalyser.process (out.getReadPointer (0), out.getReadPointer (1), out.getNumSamples()); });
    report.referenceOutput = referenceOutputAnalyser.getResult();
    runner.release();

    report.referenceFile = referenceFile.whole;
    if (! referenceFile.averageSpectrum.empty())
        report.referenceCutoffHz =
            detectCutoffFrequency (referenceFile.averageSpectrum, referenceFile.sampleRate, fftSize);

    const auto sameStretch =
        measureReferenceStretch (reference, referenceFile, referenceStartSeconds, settings.referenceSeconds);
    report.playbackGainDb = report.referenceOutput.integratedLufs - sameStretch.integratedLufs;
    return true;
}

bool writeGeneratedReference (const juce::File& file, juce::String& error)
{
    const int length = (int) (generatedReferenceRate * generatedReferenceSeconds);
    juce::AudioBuffer<float> samples (2, length);
    juce::Random random (2024);

    // Noise tilted toward the lows, with a slow swell so that the loudness range is not zero,
    // and band-limited at 16 kHz by a long windowed-sinc low-pass, as a lossy master would be.
    constexpr int firLength = 255;
    constexpr double cutoffHz = 16000.0;
    std::vector<float> fir (firLength);
    for (int k = 0; k < firLength; ++k)
    {
        const double n = k - (firLength - 1) / 2.0;
        const double x = 2.0 * cutoffHz / generatedReferenceRate;
        const double sinc =
            n == 0.0 ? x : std::sin (juce::MathConstants<double>::pi * x * n) / (juce::MathConstants<double>::pi * n);
        const double blackman = 0.42 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * k / (firLength - 1)) +
                                0.08 * std::cos (4.0 * juce::MathConstants<double>::pi * k / (firLength - 1));
        fir[(size_t) k] = (float) (sinc * blackman);
    }

    std::vector<float> shaped ((size_t) length + firLength);
    for (int c = 0; c < 2; ++c)
    {
        float lowPass = 0.0f;
        for (auto& sample : shaped)
        {
            const float white = random.nextFloat() * 2.0f - 1.0f;
            lowPass += 0.05f * (white - lowPass);
            sample = 2.4f * lowPass + 0.4f * white;
        }

        for (int i = 0; i < length; ++i)
        {
            float filtered = 0.0f;
            for (int k = 0; k < firLength; ++k)
                filtered += fir[(size_t) k] * shaped[(size_t) (i + k)];

            const float swell = 0.75f + 0.25f * std::sin (2.0f * juce::MathConstants<float>::pi * (float) i /
                                                          (float) (generatedReferenceRate * 5.0));
            samples.setSample (c, i, 0.35f * swell * filtered);
        }
    }

    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return (error = "cannot write " + file.getFullPathName()), false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), generatedReferenceRate, 2, 24, {}, 0));
    if (writer == nullptr)
        return (error = "cannot write " + file.getFullPathName()), false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (samples, 0, length) || ((error = "cannot write the reference"), false);
}

juce::String format (const Report& report)
{
    auto lines = [] (const char* title, const DynamicsResult& r)
    {
        return juce::String (title) + "\n" + "  integrated loudness  " + db (r.integratedLufs, "LUFS") + "\n" +
               "  max short-term       " + db (r.maxShortTerm, "LUFS") + "\n" + "  loudness range       " +
               db (r.loudnessRange, "LU") + "\n" + "  PLR                  " + db (r.peakToLoudness, "dB") + "\n" +
               "  crest factor         " + db (r.crestFactor, "dB") + "\n" + "  sample peak          " +
               db (r.samplePeakDb, "dBFS") + "\n" + "  true peak            " + db (r.truePeakDb, "dBTP") + "\n" +
               "  loudest section      " + db (r.loudestSection, "LU") + " above integrated\n";
    };

    const double difference = report.referenceOutput.integratedLufs - report.mixOutput.integratedLufs;
    const bool matched = std::abs (difference) <= matchToleranceLu;

    return lines ("Mix (plug-in output on MIX)", report.mixOutput) + lines ("Reference file", report.referenceFile) +
           "  high-frequency cutoff " +
           (report.referenceCutoffHz > 0.0 ? juce::String (report.referenceCutoffHz, 0) + " Hz"
                                           : juce::String ("none")) +
           "\n" + lines ("Reference as played (plug-in output on REF)", report.referenceOutput) +
           "Playback gain of the reference: " + juce::String (report.playbackGainDb, 2) + " dB\n" +
           "REF output against the mix: " + juce::String (difference, 2) + " LU (" +
           (matched ? "loudness-matched" : "NOT matched") + " within " + juce::String (matchToleranceLu, 1) + " LU)\n";
}
} // namespace ComparisonRun
