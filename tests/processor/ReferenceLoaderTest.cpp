#include "ProcessorTestUtils.h"
#include "analysis/PolyphaseResampler.h"
#include "analysis/SpectrumCurve.h"
#include "common/LoaderFixtures.h"
#include "common/TestSignals.h"
#include "processor/RefLoadJob.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace LoaderFixtures;

namespace referenceLoaderTest
{
namespace
{
constexpr double hostRate = 48000.0;

// Left carries a 1 kHz sine at 0.5, right one at 0.25, and every further channel a loud 5 kHz
// sine, so a wrong channel choice or a mix-down shows in the levels at 1 kHz and 5 kHz.
std::vector<std::vector<float>> channelProbe (int numChannels, double rate, int length)
{
    std::vector<std::vector<float>> channels;
    for (int c = 0; c < numChannels; ++c)
        channels.push_back (TestSignals::sine (c == 0 ? 1000.0 : (c == 1 ? 1000.0 : 5000.0), rate, length,
                                               c == 0 ? 0.5 : (c == 1 ? 0.25 : 0.9)));
    return channels;
}

struct LoadedTrack
{
    juce::File tempFile;
    juce::AudioBuffer<float> samples; // the written WAV as read back
    const ReferenceTrack* track = nullptr;
};

// Loads file into processor and reads back the decoded WAV; fails the test when it did not load.
LoadedTrack loadAndReadBack (AurelithProcessor& processor, const juce::File& file)
{
    processor.loadReference (file);
    EXPECT_TRUE (waitForLoad (processor)) << file.getFileName();
    EXPECT_EQ (processor.getStatus().code, "loaded") << file.getFileName() << " " << processor.getStatus().detail;

    LoadedTrack loaded;
    if (processor.getCurrentReference() == nullptr)
        return loaded;

    loaded.track = processor.getCurrentReference();
    loaded.tempFile = loaded.track->tempFile;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (loaded.tempFile.createInputStream().release(), true));
    EXPECT_NE (reader, nullptr);
    if (reader == nullptr)
        return loaded;

    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->lengthInSamples, loaded.track->lengthInSamples);

    loaded.samples.setSize (2, (int) reader->lengthInSamples);
    reader->read (&loaded.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    return loaded;
}

// Amplitude of a sine component, over the middle second of a channel.
double amplitudeInMiddle (const juce::AudioBuffer<float>& buffer, int channel, double frequencyHz, int rate)
{
    const int start = juce::jmax (0, (buffer.getNumSamples() - rate) / 2);
    return ProcessorTestUtils::amplitudeAt (buffer.getReadPointer (channel), start, frequencyHz, rate);
}
} // namespace

// Every basic format at three rates and three channel counts decodes to a stereo float WAV at the
// host's rate that holds the file's first two channels (a mono file's channel on both).
TEST (ReferenceLoader, EveryFormatRateAndChannelCountDecodes)
{
    useFreshTemporaryFolder();

    struct Encoding
    {
        const char* name;
        const char* extension;
        int bits;
        bool lossy;
    };
    const Encoding encodings[] = {
        {"wav16", ".wav", 16, false}, {"wav24", ".wav", 24, false}, {"wavFloat", ".wav", 32, false},
        {"aiff", ".aiff", 24, false}, {"flac", ".flac", 24, false}, {"ogg", ".ogg", 16, true},
        {"mp3", ".mp3", 16, true},
    };
    const double rates[] = {44100.0, 48000.0, 96000.0};
    const int channelCounts[] = {1, 2, 6};

    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    AurelithProcessor processor;
    processor.prepareToPlay (hostRate, 512);
    int mp3Cases = 0;

    for (const auto& encoding : encodings)
    {
        for (const auto rate : rates)
        {
            for (const auto numChannels : channelCounts)
            {
                const juce::String encodingName (encoding.name);
                const bool mp3 = encodingName == "mp3";
                if (mp3 && (numChannels > 2 || rate > 48000.0))
                    continue; // MP3 has no multichannel mode and no rate above 48 kHz

                const auto name = encodingName + "-" + juce::String ((int) rate) + "-" + juce::String (numChannels) +
                                  encoding.extension;
                SCOPED_TRACE (name.toStdString());

                const int length = (int) (rate * 1.5);
                const auto channels = channelProbe (numChannels, rate, length);

                juce::File file;
                if (mp3)
                    file = writeMp3 (name, channels, rate);
                else if (encodingName == "aiff")
                    file = writeWithJuce (aiff, name, channels, rate, encoding.bits);
                else if (encodingName == "flac")
                    file = writeWithJuce (flac, name, channels, rate, encoding.bits);
                else if (encodingName == "ogg")
                    file = writeWithJuce (ogg, name, channels, rate, encoding.bits, ogg.getQualityOptions().size() - 2);
                else
                    file = writeWithJuce (wav, name, channels, rate, encoding.bits);

                if (mp3 && ! file.existsAsFile())
                    continue; // neither encoder installed: counted below
                mp3Cases += mp3 ? 1 : 0;

                const auto source = readWhole (file);
                const auto loaded = loadAndReadBack (processor, file);
                ASSERT_NE (loaded.track, nullptr);

                // An MP3 loses the encoder's delay and padding that its tag declares: it is as long
                // as what was encoded.
                const auto sourceLength = mp3 ? length : source.getNumSamples();
                const auto expectedLength = std::abs (rate - hostRate) < 0.5
                                                ? (juce::int64) sourceLength
                                                : (juce::int64) std::floor (sourceLength / (rate / hostRate));
                EXPECT_EQ (loaded.track->lengthInSamples, expectedLength);
                EXPECT_EQ (loaded.track->sampleRate, hostRate);
                EXPECT_EQ (loaded.track->sourcePath, file.getFullPathName());
                EXPECT_EQ (processor.getStatus().detail, file.getFileName());

                const double tolerance = encoding.lossy ? 0.03 : 0.002;
                const double rightAmplitude = numChannels == 1 ? 0.5 : 0.25;
                EXPECT_NEAR (amplitudeInMiddle (loaded.samples, 0, 1000.0, (int) hostRate), 0.5, tolerance);
                EXPECT_NEAR (amplitudeInMiddle (loaded.samples, 1, 1000.0, (int) hostRate), rightAmplitude, tolerance);
                for (int c = 0; c < 2; ++c)
                    EXPECT_LT (amplitudeInMiddle (loaded.samples, c, 5000.0, (int) hostRate), 0.01) << "channel " << c;
            }
        }
    }

    if (mp3Cases == 0)
        reportMissingMp3Encoder ("MP3 decoding went untested");

    processor.clearReference();
    processor.timerCallback();
    EXPECT_TRUE (decodedFiles().isEmpty());
}

// At the host's rate (or within 0.5 Hz of it) the file is copied sample for sample.
TEST (ReferenceLoader, SameRateCopiesBitExactly)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;

    struct Case
    {
        double host;
        int bits;
        bool useFlac;
        int numChannels;
    };
    const Case cases[] = {
        {48000.0, 24, false, 2}, {48000.4, 16, false, 1}, {48000.0, 32, false, 2}, {47999.6, 24, true, 2}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.host).toStdString() + " Hz, " + juce::String (c.bits).toStdString() + " bits");
        AurelithProcessor processor;
        processor.prepareToPlay (c.host, 512);

        std::vector<std::vector<float>> channels;
        for (int ch = 0; ch < c.numChannels; ++ch)
            channels.push_back (TestSignals::whiteNoise (100003, 0.8, 7 + ch));
        const auto file = c.useFlac ? writeWithJuce (flac, "exact.flac", channels, 48000.0, c.bits)
                                    : writeWithJuce (wav, "exact.wav", channels, 48000.0, c.bits);

        const auto source = readWhole (file);
        const auto loaded = loadAndReadBack (processor, file);
        ASSERT_EQ (loaded.samples.getNumSamples(), source.getNumSamples());

        for (int ch = 0; ch < 2; ++ch)
        {
            const int sourceChannel = juce::jmin (ch, source.getNumChannels() - 1);
            EXPECT_EQ (0, std::memcmp (loaded.samples.getReadPointer (ch), source.getReadPointer (sourceChannel),
                                       sizeof (float) * (size_t) source.getNumSamples()))
                << "channel " << ch;
        }
    }
}

// 44.1 kHz into a 48 kHz session goes the polyphase way: the written track is the resampler's
// output without its first latency samples, and the zero tail fills it to floor (length / ratio),
// so the end of the song is there.
TEST (ReferenceLoader, PolyphasePathDropsTheLatencyAndFillsTheTrackToItsLength)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;
    constexpr double fileRate = 44100.0;
    constexpr int length = 100001; // three chunks, the last one short

    const auto left = TestSignals::whiteNoise (length, 0.7, 1);
    const auto right = TestSignals::whiteNoise (length, 0.7, 2);
    const auto file = writeWithJuce (wav, "poly.wav", {left, right}, fileRate, 32);

    AurelithProcessor processor;
    processor.prepareToPlay (hostRate, 512);
    const auto loaded = loadAndReadBack (processor, file);
    ASSERT_NE (loaded.track, nullptr);

    const auto targetLength = (int) std::floor (length / (fileRate / hostRate));
    ASSERT_EQ (loaded.samples.getNumSamples(), targetLength);

    const std::vector<float>* inputs[] = {&left, &right};
    for (int c = 0; c < 2; ++c)
    {
        PolyphaseResampler resampler;
        ASSERT_TRUE (resampler.setup (fileRate, hostRate));
        ASSERT_EQ (resampler.getLatency(), 52);

        std::vector<float> expected;
        resampler.process (inputs[c]->data(), length, expected);
        const std::vector<float> zeros (RefLoadJob::polyphaseTailFrames, 0.0f);
        while ((int) expected.size() < targetLength + resampler.getLatency())
            resampler.process (zeros.data(), (int) zeros.size(), expected);

        for (int i = 0; i < targetLength; ++i)
            ASSERT_EQ (loaded.samples.getSample (c, i), expected[(size_t) (i + resampler.getLatency())])
                << "channel " << c << " sample " << i;
    }

    // The last samples are the end of the song, not silence.
    EXPECT_GT (TestSignals::rms (loaded.samples.getReadPointer (0), targetLength - 40, targetLength), 0.1);
}

// 11025 Hz into a 96 kHz session (factors 1280/147) goes the interpolator way: the first 871
// outputs are dropped, and the tail is flushed until the track has its full length.
TEST (ReferenceLoader, InterpolatorPathDropsItsLatencyAndKeepsTheEndOfTheSong)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;
    constexpr double fileRate = 11025.0;
    constexpr double targetRate = 96000.0;
    constexpr int length = 40000;
    const double ratio = fileRate / targetRate;

    const auto left = TestSignals::whiteNoise (length, 0.7, 3);
    const auto right = TestSignals::sine (1000.0, fileRate, length, 0.6);
    const auto file = writeWithJuce (wav, "interp.wav", {left, right}, fileRate, 32);

    PolyphaseResampler probe;
    ASSERT_FALSE (probe.setup (fileRate, targetRate)) << "this pair must not be served by the polyphase path";

    AurelithProcessor processor;
    processor.prepareToPlay (targetRate, 512);
    const auto loaded = loadAndReadBack (processor, file);
    ASSERT_NE (loaded.track, nullptr);

    const auto targetLength = (int) std::floor (length / ratio);
    ASSERT_EQ (loaded.samples.getNumSamples(), targetLength);

    const int latency = (int) std::lround (100.0 / ratio);
    ASSERT_EQ (latency, 871);

    const std::vector<float>* inputs[] = {&left, &right};
    for (int c = 0; c < 2; ++c)
    {
        auto input = *inputs[c];
        input.resize (input.size() + 1000, 0.0f);
        std::vector<float> expected ((size_t) (targetLength + latency));
        juce::WindowedSincInterpolator interpolator;
        interpolator.process (ratio, input.data(), expected.data(), (int) expected.size());

        // Each output divided by the interpolator's own gain at its offset: what one primed with
        // its whole window of ones gives for a constant 1.
        std::vector<float> ones (input.size() + 200, 1.0f);
        std::vector<float> gain (expected.size());
        juce::WindowedSincInterpolator gainProbe;
        gainProbe.process (1.0, ones.data(), gain.data(), 200);
        gainProbe.process (ratio, ones.data(), gain.data(), (int) gain.size());
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] /= gain[i];

        for (int i = 0; i < targetLength; ++i)
            ASSERT_EQ (loaded.samples.getSample (c, i), expected[(size_t) (i + latency)])
                << "channel " << c << " sample " << i;
    }

    // The song's last tenth of a second is there, not lost to the interpolator's delay.
    EXPECT_GT (TestSignals::rms (loaded.samples.getReadPointer (1), targetLength - 9600, targetLength - 400), 0.3);
}

// The track's loudness, spectrum and cutoff are those of an offline analysis of the written WAV:
// one pass wrote and measured the same samples.
TEST (ReferenceLoader, MeasurementsMatchAnOfflineAnalysisOfTheWrittenFile)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;

    // Band-limited noise (sines every 25 Hz up to 15 kHz) shows an encoder-like cutoff; white
    // noise at 44.1 kHz only shows the file's own band limit near its Nyquist frequency.
    const auto bandLimited = [] (double rate, int length)
    {
        std::vector<float> samples ((size_t) length, 0.0f);
        juce::Random random (11);
        for (double f = 25.0; f <= 15000.0; f += 25.0)
        {
            const double phase = random.nextDouble() * 2.0 * TestSignals::pi;
            for (int i = 0; i < length; ++i)
                samples[(size_t) i] += (float) (0.004 * std::sin (2.0 * TestSignals::pi * f * i / rate + phase));
        }
        return samples;
    };

    struct Case
    {
        const char* name;
        double fileRate;
        bool bandLimitedSignal;
        bool expectCutoff;
    };
    const Case cases[] = {
        {"band-limited 48k", 48000.0, true, true},
        {"band-limited 44.1k", 44100.0, true, true},
        {"white 44.1k", 44100.0, false, false},
        {"silence 48k", 48000.0, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int length = (int) (c.fileRate * 6.0);
        std::vector<float> left, right;
        if (juce::String (c.name).startsWith ("silence"))
            left = right = std::vector<float> ((size_t) length, 0.0f);
        else if (c.bandLimitedSignal)
            left = right = bandLimited (c.fileRate, length);
        else
        {
            left = TestSignals::whiteNoise (length, 0.5, 5);
            right = TestSignals::whiteNoise (length, 0.5, 6);
        }

        const auto file = writeWithJuce (wav, "measure.wav", {left, right}, c.fileRate, 32);
        AurelithProcessor processor;
        processor.prepareToPlay (hostRate, 512);
        const auto loaded = loadAndReadBack (processor, file);
        ASSERT_NE (loaded.track, nullptr);
        const auto& track = *loaded.track;
        const int n = loaded.samples.getNumSamples();

        DynamicsAnalyser dynamics;
        dynamics.setSampleRate (hostRate);
        dynamics.setTime (0.0);
        dynamics.process (loaded.samples.getReadPointer (0), loaded.samples.getReadPointer (1), n);
        const auto expectedDynamics = dynamics.getResult();

        SpectrumAnalyser spectrum;
        spectrum.process (loaded.samples.getReadPointer (0), loaded.samples.getReadPointer (1), n);
        std::vector<double> expectedSpectrum ((size_t) (spectrum.fftSize / 2 + 1), 0.0);
        const bool anyFrame = spectrum.getAverageSpectrum (expectedSpectrum);

        if (std::isnan (expectedDynamics.integratedLufs))
            EXPECT_TRUE (std::isnan (track.integratedLufs));
        else
            EXPECT_DOUBLE_EQ (track.integratedLufs, expectedDynamics.integratedLufs);
        EXPECT_EQ (track.dynamics.valid, expectedDynamics.valid);
        EXPECT_EQ (track.dynamics.timeline.size(), expectedDynamics.timeline.size());
        EXPECT_DOUBLE_EQ (track.durationSeconds, n / hostRate);

        ASSERT_EQ (track.averageSpectrum.size(), 4097u);
        for (size_t k = 0; k < expectedSpectrum.size(); ++k)
            ASSERT_NEAR (track.averageSpectrum[k], expectedSpectrum[k], 1e-12 + 1e-9 * expectedSpectrum[k])
                << "bin " << k;

        auto expectedCutoff = detectCutoffFrequency (expectedSpectrum, hostRate, spectrum.fftSize);
        if (expectedCutoff > 0.95 * c.fileRate / 2.0)
            expectedCutoff = 0.0;
        EXPECT_EQ (track.cutoffFrequency, expectedCutoff);

        if (c.expectCutoff)
            EXPECT_NEAR (track.cutoffFrequency, 15000.0, 400.0);
        else
            EXPECT_EQ (track.cutoffFrequency, 0.0);

        if (! anyFrame)
        {
            EXPECT_FALSE (track.dynamics.valid);
            for (const auto bin : track.averageSpectrum)
                ASSERT_EQ (bin, 0.0);
        }
    }
}

// A load before the host prepared the processor decodes at the file's own rate; a file of one
// sample converted to a lower rate gives an empty track that is still handed over.
TEST (ReferenceLoader, UnpreparedHostAndTinyFiles)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;

    {
        AurelithProcessor processor;
        const auto file =
            writeWithJuce (wav, "own-rate.wav", {TestSignals::sine (440.0, 22050.0, 5000, 0.5)}, 22050.0, 16);
        const auto loaded = loadAndReadBack (processor, file);
        ASSERT_NE (loaded.track, nullptr);
        EXPECT_EQ (loaded.track->sampleRate, 22050.0);
        EXPECT_EQ (loaded.track->lengthInSamples, 5000);
    }
    {
        AurelithProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        const auto file = writeWithJuce (wav, "one.wav", {std::vector<float>{0.5f}}, 96000.0, 16);
        const auto loaded = loadAndReadBack (processor, file);
        ASSERT_NE (loaded.track, nullptr);
        EXPECT_EQ (loaded.track->lengthInSamples, 0);
        EXPECT_EQ (loaded.track->averageSpectrum.size(), 4097u);
    }
}

// Decoded files take "ref.wav", or "ref2.wav", "ref3.wav" when the earlier names are taken.
TEST (ReferenceLoader, DecodedFilesTakeTheNextFreeName)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;
    const auto file = writeWithJuce (wav, "name.wav", {TestSignals::sine (440.0, 48000.0, 4800, 0.5)}, 48000.0, 16);

    AurelithProcessor processor;
    processor.prepareToPlay (hostRate, 512);

    auto first = loadAndReadBack (processor, file);
    ASSERT_NE (first.track, nullptr);
    EXPECT_EQ (first.tempFile.getFileName(), "ref.wav");

    // While "ref.wav" is the current track's, the next load takes "ref2.wav"; a file of another
    // instance holding "ref.wav" and "ref2.wav" pushes the one after that to "ref3.wav".
    const auto second = loadAndReadBack (processor, file);
    ASSERT_NE (second.track, nullptr);
    EXPECT_EQ (second.tempFile.getFileName(), "ref2.wav");
    EXPECT_FALSE (first.tempFile.existsAsFile()) << "the replaced track takes its file with it";

    const auto other = decodedFolder().getChildFile ("ref.wav");
    ASSERT_TRUE (other.replaceWithText ("another instance's file"));
    const auto third = loadAndReadBack (processor, file);
    ASSERT_NE (third.track, nullptr);
    EXPECT_EQ (third.tempFile.getFileName(), "ref3.wav");

    processor.clearReference();
    processor.timerCallback();
    EXPECT_FALSE (third.tempFile.existsAsFile());
    EXPECT_TRUE (other.existsAsFile());
}
} // namespace referenceLoaderTest
