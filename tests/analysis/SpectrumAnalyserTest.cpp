/*
 * Tests SpectrumAnalyser by feeding it white noise, sines centred on a bin, and silence through
 * process, then reading its public state: frame counts, per-frame and smoothed power, the running
 * power sum, and the average from getAverageSpectrum. Each test builds its own analyser. The feed
 * helper splits a signal into pieces, so results can be checked for independence from how the
 * input is chunked. The constants below mirror the analyser's frame size, hop and bin count, and
 * the first test asserts them against the object, so the later arithmetic rests on them.
 */
#include "analysis/SpectrumAnalyser.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int frameSize = 8192;
constexpr int hop = 4096;
// One bin for each frequency from DC to Nyquist inclusive: 8192 / 2 + 1 = 4097.
constexpr int bins = frameSize / 2 + 1;

std::vector<float> noise (int numSamples, int seed)
{
    // Fixed amplitude of 0.5, with a seed chosen by the caller, so each test picks its own noise.
    return TestSignals::whiteNoise (numSamples, 0.5, seed);
}

// A sine whose period divides the frame and the hop, so every frame sees the same signal.
std::vector<float> binCentredSine (int bin, int numSamples, double amplitude = 1.0)
{
    // The frequency is given as cycles per frameSize samples, so bin 100 means 100 cycles in 8192
    // samples, which puts the tone exactly on bin 100's centre.
    return TestSignals::sine ((double) bin, (double) frameSize, numSamples, amplitude);
}

// Feeds the samples to both channels in pieces of at most chunk samples.
void feed (SpectrumAnalyser& analyser, const std::vector<float>& samples, int chunk)
{
    for (size_t start = 0; start < samples.size(); start += (size_t) chunk)
    {
        // The last piece takes what remains: 10000 samples in pieces of 4096 arrive as 4096, 4096
        // and 1808.
        const int n = (int) std::min ((size_t) chunk, samples.size() - start);
        // The same pointer goes to both channels, so every frame carries the signal twice; the
        // left-only case below shows that a silent right channel halves the power.
        analyser.process (samples.data() + start, samples.data() + start, n);
    }
}
} // namespace

TEST (SpectrumAnalyser, NewAnalyserHasNothingToReport)
{
    SpectrumAnalyser analyser;
    EXPECT_EQ (analyser.fftSize, frameSize);
    EXPECT_EQ (analyser.hopSize, hop);
    EXPECT_EQ (analyser.numBins, bins);
    EXPECT_NEAR (analyser.windowGain, 2.0 / 4095.5, 1e-10); // the float table sums to about 4095.5
    // Exact equality, so the default is literally 1e-8.
    EXPECT_EQ (analyser.silenceThreshold, 1e-8);

    std::vector<double> out{1.0, 2.0};
    // With no counted frame, the call returns false and leaves out untouched, still {1, 2}.
    EXPECT_FALSE (analyser.getAverageSpectrum (out));
    EXPECT_EQ (out, (std::vector<double>{1.0, 2.0}));
    EXPECT_FALSE (analyser.hasSmoothedPower);

    // Empty and negative pieces are ignored.
    const float sample = 0.5f;
    analyser.process (&sample, &sample, 0);
    analyser.process (&sample, &sample, -5);
    // bufferFill staying at 0 shows that neither call wrote into the buffer.
    EXPECT_EQ (analyser.bufferFill, 0);
}

TEST (SpectrumAnalyser, FirstFrameAfterFftSizeSamplesThenOnePerHop)
{
    struct Case
    {
        int samples;
        int64_t expectedFrames;
    };

    // Frames complete at frameSize samples and then once per hop, so n samples give 0 frames below
    // 8192 and otherwise 1 + (n - 8192) / 4096 rounded down; for example, 8192 + 3 * 4096 gives 4.
    const Case cases[] = {
        {frameSize - 1, 0}, {frameSize, 1}, {frameSize + hop - 1, 1}, {frameSize + hop, 2}, {frameSize + 3 * hop, 4},
    };

    for (const auto& c : cases)
    {
        const auto signal = noise (c.samples, 7);

        // Pieces range from single samples to 1 << 20, which is longer than any signal here; all
        // must give the same count, so frame boundaries cannot depend on how the process calls
        // split the input.
        for (const int chunk : {1, 333, hop, frameSize, 1 << 20})
        {
            SpectrumAnalyser analyser;
            feed (analyser, signal, chunk);
            EXPECT_EQ (analyser.frameCount, c.expectedFrames) << c.samples << " samples in pieces of " << chunk;
            EXPECT_EQ (analyser.hasSmoothedPower, c.expectedFrames > 0);
        }
    }
}

TEST (SpectrumAnalyser, SineOnABinCentreGivesHalfTheSquaredAmplitudePerChannel)
{
    SpectrumAnalyser analyser;
    // 8192 + 4 * 4096 samples complete exactly 1 + 4 = 5 frames.
    feed (analyser, binCentredSine (100, frameSize + 4 * hop), 512);
    ASSERT_EQ (analyser.frameCount, 5);

    // Amplitude 1 gives 0.5 per channel, and the identical channels sum to 1.0. Each adjacent bin
    // holds a quarter of that, and bins 97 and 103 already fall under 1e-8.
    EXPECT_NEAR (analyser.framePower[100], 1.0, 1e-4);
    EXPECT_NEAR (analyser.framePower[99], 0.25, 1e-4);
    EXPECT_NEAR (analyser.framePower[101], 0.25, 1e-4);

    for (const int k : {0, 50, 97, 103, 1000, 4096})
        EXPECT_LT (analyser.framePower[(size_t) k], 1e-8) << "bin " << k;

    // A steady signal averages to its frame power.
    std::vector<double> average;
    ASSERT_TRUE (analyser.getAverageSpectrum (average));
    ASSERT_EQ (average.size(), (size_t) bins);

    for (const int k : {99, 100, 101})
        EXPECT_NEAR (average[(size_t) k], analyser.framePower[(size_t) k], 1e-6) << "bin " << k;

    // The same sine in the left channel only carries half the power.
    SpectrumAnalyser leftOnly;
    const auto sine = binCentredSine (100, frameSize);
    const std::vector<float> silence ((size_t) frameSize, 0.0f);
    // A single frame with a silent right channel gives 0.5 in bin 100, half the 1.0 above.
    leftOnly.process (sine.data(), silence.data(), frameSize);
    EXPECT_NEAR (leftOnly.framePower[100], 0.5, 1e-4);
}

TEST (SpectrumAnalyser, NullRightChannelEqualsLeftTwice)
{
    const auto signal = noise (frameSize + 5 * hop + 123, 3);
    SpectrumAnalyser twice, nullRight;

    feed (twice, signal, 1000);

    for (size_t start = 0; start < signal.size(); start += 1000)
        nullRight.process (signal.data() + start, nullptr, (int) std::min<size_t> (1000, signal.size() - start));

    EXPECT_EQ (nullRight.frameCount, twice.frameCount);
    EXPECT_EQ (nullRight.powerSum, twice.powerSum);
    EXPECT_EQ (nullRight.smoothedPower, twice.smoothedPower);
    EXPECT_EQ (nullRight.bufferFill, twice.bufferFill);
}

TEST (SpectrumAnalyser, SilentFramesUpdateTheLiveSpectrumButNotTheAverage)
{
    SpectrumAnalyser analyser;
    // One full frame of sine, so the smoothed value starts from that frame's power, near 1.
    feed (analyser, binCentredSine (100, frameSize), frameSize);
    ASSERT_GT (analyser.smoothedPower[100], 0.9);

    // Thirty hops of silence complete 30 more frames, and all but the first lie below the gate.
    feed (analyser, std::vector<float> (30 * hop, 0.0f), 1000);

    // Counted: the sine frame and the next one, which still holds half the sine.
    EXPECT_TRUE (analyser.hasSmoothedPower);
    EXPECT_EQ (analyser.frameCount, 2);
    // The smoothed spectrum keeps updating on silent frames while frameCount stays at 2; this is
    // what separates the live spectrum from the average.
    EXPECT_LT (analyser.smoothedPower[100], 1e-3); // decays by 0.7 per frame

    SpectrumAnalyser silent;
    // Three frames, all silent: hasSmoothedPower turns true although no frame is counted, and both
    // sums stay exactly zero.
    feed (silent, std::vector<float> (frameSize + 2 * hop, 0.0f), 1000);
    EXPECT_TRUE (silent.hasSmoothedPower);
    EXPECT_EQ (silent.frameCount, 0);
    EXPECT_TRUE (std::all_of (silent.powerSum.begin(), silent.powerSum.end(), [] (double p) { return p == 0.0; }));
    EXPECT_TRUE (
        std::all_of (silent.smoothedPower.begin(), silent.smoothedPower.end(), [] (double p) { return p == 0.0; }));

    std::vector<double> out;
    // With frameCount at 0 there is nothing to average, so the call reports false.
    EXPECT_FALSE (silent.getAverageSpectrum (out));
}

TEST (SpectrumAnalyser, SilenceGateCountsAFrameAtTheThreshold)
{
    // A constant signal of 2^-10 has a mean square of exactly 2^-20; the gate
    // leaves out only frames strictly below the threshold.
    const float level = std::ldexp (1.0f, -10);
    const double meanSquare = std::ldexp (1.0, -20);

    struct Case
    {
        double threshold;
        int64_t expectedFrames;
    };

    // std::nextafter gives the smallest double above 2^-20, so the second case puts the threshold
    // just over the frame's mean square.
    for (const Case c : {Case{meanSquare, 1}, Case{std::nextafter (meanSquare, 1.0), 0}})
    {
        SpectrumAnalyser analyser;
        analyser.silenceThreshold = c.threshold;
        // Exactly one frame, so frameCount can only be 0 or 1.
        feed (analyser, std::vector<float> ((size_t) frameSize, level), frameSize);
        EXPECT_EQ (analyser.frameCount, c.expectedFrames) << "threshold " << c.threshold;
    }

    // The default threshold of 1e-8 (about -80 dBFS) lies between these two levels.
    for (const Case c : {Case{1.01e-8, 1}, Case{0.99e-8, 0}})
    {
        SpectrumAnalyser analyser;
        // The sample level is the square root of the target mean square, rounded to float, so each
        // case sits about 1% from the default threshold on one side.
        feed (analyser, std::vector<float> ((size_t) frameSize, (float) std::sqrt (c.threshold)), frameSize);
        EXPECT_EQ (analyser.frameCount, c.expectedFrames) << "mean square " << c.threshold;
    }
}

TEST (SpectrumAnalyser, LiveSpectrumSmoothsFrameByFrame)
{
    SpectrumAnalyser analyser;
    feed (analyser, binCentredSine (100, frameSize), frameSize);
    const auto first = analyser.framePower;
    // The first frame's power is taken over as it is, with no blend against a zero starting value.
    EXPECT_EQ (analyser.smoothedPower, first);

    // One hop of a half-amplitude sine on bin 300 completes the second frame, whose window spans
    // the last half of the first sine and this new hop.
    feed (analyser, binCentredSine (300, hop, 0.5), hop);
    const auto second = analyser.framePower;

    // Each frame keeps 0.7 of the old smoothed value and adds 0.3 of the new frame power; bin 2000
    // checks a bin that neither tone feeds.
    for (const int k : {100, 300, 2000})
        EXPECT_NEAR (analyser.smoothedPower[(size_t) k], 0.7 * first[(size_t) k] + 0.3 * second[(size_t) k], 1e-12)
            << "bin " << k;
}

TEST (SpectrumAnalyser, ResetStartsOverWithoutReallocating)
{
    const auto signal = noise (frameSize + 3 * hop + 17, 11);
    SpectrumAnalyser used;
    // This ends 999 samples past the last frame boundary, leaving a partial frame in the buffer
    // that reset must discard.
    feed (used, noise (frameSize + 2 * hop + 999, 5), 700);
    // The addresses are saved to show that reset reuses the existing storage.
    const float* bufferBefore = used.channelBuffers[0].data();
    const double* sumBefore = used.powerSum.data();

    used.reset();
    EXPECT_EQ (used.frameCount, 0);
    EXPECT_EQ (used.bufferFill, 0);
    EXPECT_FALSE (used.hasSmoothedPower);
    std::vector<double> out;
    EXPECT_FALSE (used.getAverageSpectrum (out));
    EXPECT_EQ (used.channelBuffers[0].data(), bufferBefore);
    EXPECT_EQ (used.powerSum.data(), sumBefore);

    SpectrumAnalyser fresh;
    feed (used, signal, 700);
    feed (fresh, signal, 700);
    // Exact equality: after reset, the used analyser must reach the same bits as a new one, so no
    // leftover buffer samples or smoothing state may survive.
    EXPECT_EQ (used.powerSum, fresh.powerSum);
    EXPECT_EQ (used.smoothedPower, fresh.smoothedPower);
    EXPECT_EQ (used.frameCount, fresh.frameCount);
}
