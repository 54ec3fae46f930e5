#include "analysis/PolyphaseResampler.h"
#include "common/BitExact.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int tapsPerPhase = PolyphaseResampler::tapsPerPhase;

// Kaiser's estimates for a window of parameter beta (beta = 0.1102 (A - 8.7) above 50 dB):
// the stopband attenuation, and the transition width for N taps at sample rate fs.
const double kaiserAttenuationDb = PolyphaseResampler::kaiserBeta / 0.1102 + 8.7;

double kaiserTransitionHz (double fs, int numTaps)
{
    return (kaiserAttenuationDb - 7.95) * fs / (14.36 * (numTaps - 1));
}

int64_t ceilDiv (int64_t a, int64_t b)
{
    return (a + b - 1) / b;
}

// The conversion written out plainly on the whole input: output k sums x[q - j] * taps[p * 96 + j]
// for j = 0, 1, ... in float, with q = k * M / L and p = k * M mod L, leaving out inputs before
// the first. The resampler must match it bit for bit.
std::vector<float> referenceResample (const PolyphaseResampler& resampler, const std::vector<float>& input)
{
    const int64_t up = resampler.getUpFactor();
    const int64_t down = resampler.getDownFactor();
    const auto& taps = resampler.getTaps();
    std::vector<float> output;

    for (int64_t k = 0;; ++k)
    {
        const int64_t position = k * down;
        const int64_t q = position / up;

        if (q >= (int64_t) input.size())
            break;

        const float* h = taps.data() + (position % up) * tapsPerPhase;
        float sum = 0.0f;

        for (int64_t j = 0; j < tapsPerPhase && j <= q; ++j)
            sum += input[(size_t) (q - j)] * h[j];

        output.push_back (sum);
    }

    return output;
}

// Index of the first sample whose bits differ, or -1 when both are identical.
int64_t firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (BitExact::bitsOf (a[i]) != BitExact::bitsOf (b[i]))
            return (int64_t) i;

    return a.size() == b.size() ? -1 : (int64_t) std::min (a.size(), b.size());
}

std::vector<float> resampleInOneCall (double sourceRate, double targetRate, const std::vector<float>& input)
{
    PolyphaseResampler resampler;
    EXPECT_TRUE (resampler.setup (sourceRate, targetRate));
    std::vector<float> output;
    resampler.process (input.data(), (int) input.size(), output);
    return output;
}

// Gain of the designed filter at frequencyHz of the source rate, relative to its DC level
// (about 1): the continuous response of all 96 * L taps at the upsampled rate.
double designGain (const PolyphaseResampler& resampler, double sourceRate, double frequencyHz)
{
    const int up = resampler.getUpFactor();
    const auto& taps = resampler.getTaps();
    const double omega = 2.0 * TestSignals::pi * frequencyHz / (sourceRate * up);
    std::complex<double> sum;

    for (int p = 0; p < up; ++p)
        for (int t = 0; t < tapsPerPhase; ++t)
            sum += (double) taps[(size_t) (p * tapsPerPhase + t)] * std::polar (1.0, -omega * (t * up + p));

    return std::abs (sum) / up;
}

// Least-squares fit of a sum of sines to samples [start, end): y[n] ~ sum of
// amplitude_i * sin (omega_i * n + phase_i).
struct ToneFit
{
    std::vector<double> amplitudes, phases;
    double residualRms = 0.0;
};

ToneFit fitTones (const std::vector<float>& y, int start, int end, const std::vector<double>& omegas)
{
    const int numBasis = 2 * (int) omegas.size();
    std::vector<double> normal ((size_t) (numBasis * (numBasis + 1)), 0.0); // augmented matrix
    std::vector<double> basis ((size_t) numBasis);

    const auto fillBasis = [&] (int n)
    {
        for (size_t i = 0; i < omegas.size(); ++i)
        {
            basis[2 * i] = std::sin (omegas[i] * n);
            basis[2 * i + 1] = std::cos (omegas[i] * n);
        }
    };

    for (int n = start; n < end; ++n)
    {
        fillBasis (n);

        for (int r = 0; r < numBasis; ++r)
        {
            for (int c = 0; c < numBasis; ++c)
                normal[(size_t) (r * (numBasis + 1) + c)] += basis[(size_t) r] * basis[(size_t) c];

            normal[(size_t) (r * (numBasis + 1) + numBasis)] += basis[(size_t) r] * y[(size_t) n];
        }
    }

    // Gauss-Jordan elimination; the normal matrix of distinct tones is well conditioned.
    for (int p = 0; p < numBasis; ++p)
    {
        const double pivot = normal[(size_t) (p * (numBasis + 1) + p)];

        for (int c = 0; c <= numBasis; ++c)
            normal[(size_t) (p * (numBasis + 1) + c)] /= pivot;

        for (int r = 0; r < numBasis; ++r)
        {
            if (r == p)
                continue;

            const double factor = normal[(size_t) (r * (numBasis + 1) + p)];

            for (int c = 0; c <= numBasis; ++c)
                normal[(size_t) (r * (numBasis + 1) + c)] -= factor * normal[(size_t) (p * (numBasis + 1) + c)];
        }
    }

    std::vector<double> coefficients ((size_t) numBasis);

    for (int r = 0; r < numBasis; ++r)
        coefficients[(size_t) r] = normal[(size_t) (r * (numBasis + 1) + numBasis)];

    ToneFit fit;

    for (size_t i = 0; i < omegas.size(); ++i)
    {
        fit.amplitudes.push_back (std::hypot (coefficients[2 * i], coefficients[2 * i + 1]));
        fit.phases.push_back (std::atan2 (coefficients[2 * i + 1], coefficients[2 * i]));
    }

    double residual = 0.0;

    for (int n = start; n < end; ++n)
    {
        fillBasis (n);
        double model = 0.0;

        for (int i = 0; i < numBasis; ++i)
            model += coefficients[(size_t) i] * basis[(size_t) i];

        residual += (y[(size_t) n] - model) * (y[(size_t) n] - model);
    }

    fit.residualRms = std::sqrt (residual / (end - start));
    return fit;
}

double wrapPhase (double phase)
{
    return std::remainder (phase, 2.0 * TestSignals::pi);
}

struct RatePair
{
    double source, target;
};

std::string describe (RatePair rates)
{
    std::ostringstream text;
    text << rates.source << " -> " << rates.target;
    return text.str();
}
} // namespace

TEST (PolyphaseResamplerTest, BesselI0MatchesTheSeriesLimit)
{
    EXPECT_EQ (PolyphaseResampler::besselI0 (0.0), 1.0);
    EXPECT_NEAR (PolyphaseResampler::besselI0 (8.6), 750.46, 0.005);

    // Thirty terms are far more than the window's arguments (0 to 8.6) need.
    for (double x : {0.25, 1.0, 3.0, 8.6, 12.0})
        EXPECT_NEAR (PolyphaseResampler::besselI0 (x) / std::cyl_bessel_i (0.0, x), 1.0, 1.0e-13) << "x = " << x;
}

TEST (PolyphaseResamplerTest, SetupReducesTheRatioAndDesignsTheFilter)
{
    struct Row
    {
        double source, target;
        int up, down, latency;
        double exactLatency;
    };

    const Row rows[] = {
        {44100, 48000, 160, 147, 52, 52.2415},
        {48000, 44100, 147, 160, 44, 44.0969},
        {96000, 48000, 1, 2, 24, 23.75},
        {48000, 48000, 1, 1, 48, 47.5}, // halves round away from zero
        {11025, 48000, 640, 147, 209, 208.9762},
        {44100, 192000, 640, 147, 209, 208.9762},
        {8000, 44100, 441, 80, 265, 264.5938},
        {44100.0000005, 48000, 160, 147, 52, 52.2415}, // within 1e-6 of an integer
        {1, 1024, 1024, 1, 49152, 49151.5},
        {1024, 1, 1, 1024, 0, 0.0464},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (describe ({row.source, row.target}));
        PolyphaseResampler resampler;
        ASSERT_TRUE (resampler.setup (row.source, row.target));
        EXPECT_EQ (resampler.getUpFactor(), row.up);
        EXPECT_EQ (resampler.getDownFactor(), row.down);
        EXPECT_EQ (resampler.getTaps().size(), (size_t) (tapsPerPhase * row.up));
        EXPECT_EQ (resampler.getLatency(), row.latency);
        EXPECT_NEAR (resampler.getExactLatency(), row.exactLatency, 5.0e-5);
        EXPECT_DOUBLE_EQ (resampler.getExactLatency(), (tapsPerPhase * row.up - 1) / 2.0 / row.down);
    }
}

// A refused setup must not leave factors that no longer match the taps: the resampler either
// stays unusable or carries on exactly as before.
TEST (PolyphaseResamplerTest, RefusedSetupChangesNothing)
{
    const RatePair refused[] = {
        {22050, 192000},  // L = 1280
        {192000, 22050},  // M = 1280
        {44100.5, 48000}, // not an integer rate
        {0, 48000},
        {48000, 0.4}, // rounds to 0
        {-44100, 48000},
        {std::numeric_limits<double>::quiet_NaN(), 48000},
        {48000, std::numeric_limits<double>::infinity()},
        {1.0e300, 48000},
        {1.0e18, 48000},
    };

    const auto input = TestSignals::whiteNoise (6000, 0.5, 7);
    const auto expected = resampleInOneCall (44100, 48000, input);

    PolyphaseResampler fresh;
    std::vector<float> output;

    for (const auto& rates : refused)
        EXPECT_FALSE (fresh.setup (rates.source, rates.target)) << describe (rates);

    fresh.process (input.data(), (int) input.size(), output);
    EXPECT_TRUE (output.empty()) << "a resampler that was never set up produces nothing";
    EXPECT_EQ (fresh.getLatency(), 0);

    PolyphaseResampler resampler;
    ASSERT_TRUE (resampler.setup (44100, 48000));
    const auto taps = resampler.getTaps();
    resampler.process (input.data(), 2500, output);

    for (const auto& rates : refused)
    {
        SCOPED_TRACE (describe (rates));
        EXPECT_FALSE (resampler.setup (rates.source, rates.target));
        EXPECT_EQ (resampler.getUpFactor(), 160);
        EXPECT_EQ (resampler.getDownFactor(), 147);
        EXPECT_EQ (resampler.getLatency(), 52);
        EXPECT_EQ (resampler.getTaps(), taps);
    }

    resampler.process (input.data() + 2500, (int) input.size() - 2500, output);
    EXPECT_EQ (firstDifference (output, expected), -1);
}

TEST (PolyphaseResamplerTest, SetupAgainStartsAfresh)
{
    const auto first = TestSignals::whiteNoise (3000, 0.5, 1);
    const auto second = TestSignals::whiteNoise (5000, 0.5, 2);

    PolyphaseResampler resampler;
    std::vector<float> output;
    ASSERT_TRUE (resampler.setup (96000, 44100));
    resampler.process (first.data(), (int) first.size(), output);

    ASSERT_TRUE (resampler.setup (44100, 48000));
    EXPECT_EQ (resampler.getOutputCount(), 0);
    EXPECT_EQ (resampler.getHistorySize(), 0);
    output.clear();
    resampler.process (second.data(), (int) second.size(), output);
    EXPECT_EQ (firstDifference (output, resampleInOneCall (44100, 48000, second)), -1);
}

// Each phase is every L-th tap of one symmetric low-pass, so mirroring the whole filter maps
// tap t of phase p onto tap 95 - t of phase L - 1 - p; each phase passes DC at about unity.
TEST (PolyphaseResamplerTest, PhasesInterleaveOneSymmetricFilter)
{
    for (RatePair rates : {RatePair{44100, 48000}, RatePair{3, 2}, RatePair{48000, 48000}})
    {
        SCOPED_TRACE (describe (rates));
        PolyphaseResampler resampler;
        ASSERT_TRUE (resampler.setup (rates.source, rates.target));
        const int up = resampler.getUpFactor();
        const auto& taps = resampler.getTaps();

        for (int p = 0; p < up; ++p)
        {
            double sum = 0.0;

            for (int t = 0; t < tapsPerPhase; ++t)
            {
                const float tap = taps[(size_t) (p * tapsPerPhase + t)];
                const float mirrored = taps[(size_t) ((up - 1 - p) * tapsPerPhase + tapsPerPhase - 1 - t)];
                ASSERT_NEAR (tap, mirrored, 1.0e-7f * std::max (1.0f, std::abs (tap))) << "phase " << p << " tap " << t;
                sum += tap;
            }

            EXPECT_NEAR (sum, 1.0, 1.0e-5) << "phase " << p;
        }
    }
}

// An impulse at the first input reaches output k through exactly one tap, tap q of phase p:
// the first output is the first tap of phase 0, and the early outputs only use the taps that
// the inputs received so far reach.
TEST (PolyphaseResamplerTest, ImpulseReadsOneTapPerOutput)
{
    for (RatePair rates : {RatePair{44100, 48000}, RatePair{48000, 44100}, RatePair{96000, 48000}})
    {
        SCOPED_TRACE (describe (rates));
        PolyphaseResampler resampler;
        ASSERT_TRUE (resampler.setup (rates.source, rates.target));
        const int64_t up = resampler.getUpFactor();
        const int64_t down = resampler.getDownFactor();
        const auto& taps = resampler.getTaps();

        std::vector<float> input (400, 0.0f);
        input[0] = 1.0f;
        std::vector<float> output;
        resampler.process (input.data(), 1, output);
        ASSERT_EQ (output.size(), (size_t) ceilDiv (up, down));
        EXPECT_EQ (output[0], taps[0]);

        resampler.process (input.data() + 1, (int) input.size() - 1, output);

        for (int64_t k = 0; k < (int64_t) output.size(); ++k)
        {
            const int64_t q = k * down / up;
            const float expected = q < tapsPerPhase ? taps[(size_t) ((k * down % up) * tapsPerPhase + q)] : 0.0f;
            ASSERT_EQ (output[(size_t) k], expected) << "output " << k;
        }
    }
}

// Once the filter is full, each phase's DC gain is 1 within the design's ripple. Strong
// downsampling folds more of the stopband onto DC, so its phases spread a little wider.
TEST (PolyphaseResamplerTest, ConstantInputSettlesAtUnity)
{
    struct Row
    {
        RatePair rates;
        double tolerance;
    };

    const Row rows[] = {
        {{44100, 48000}, 1.0e-5}, {{48000, 44100}, 1.0e-5}, {{96000, 48000}, 1.0e-5},
        {{48000, 48000}, 1.0e-5}, {{8000, 44100}, 1.0e-5},  {{192000, 44100}, 5.0e-5},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (describe (row.rates));
        PolyphaseResampler resampler;
        ASSERT_TRUE (resampler.setup (row.rates.source, row.rates.target));
        const int64_t up = resampler.getUpFactor();
        const int64_t down = resampler.getDownFactor();

        const std::vector<float> ones (3000, 1.0f);
        std::vector<float> output;
        resampler.process (ones.data(), (int) ones.size(), output);

        double largestError = 0.0;

        for (int64_t k = 0; k < (int64_t) output.size(); ++k)
            if (k * down / up >= tapsPerPhase - 1) // the filter is full
                largestError = std::max (largestError, std::abs (output[(size_t) k] - 1.0));

        EXPECT_LT (largestError, row.tolerance);
        EXPECT_GT (std::abs (output[0] - 1.0f), 0.5f) << "the first output sees one tap only";
    }
}

// The fast path computes several outputs at once; whatever it does, every output must equal the
// plain sum bit for bit, for any split of the input, including non-finite and subnormal inputs.
// The rate pairs cover short and long cycles, strong up- and downsampling, and the ratios for
// which batching is left off.
TEST (PolyphaseResamplerTest, AnySplitGivesTheReferenceOutputBitForBit)
{
    const RatePair pairs[] = {
        {44100, 48000}, {48000, 44100}, {96000, 48000},  {48000, 48000},  {8000, 44100},
        {11025, 48000}, {96000, 44100}, {192000, 44100}, {192000, 48000}, {384000, 48000},
        {3, 2},         {2, 3},         {1, 1024},       {1024, 1},       {1023, 1024},
    };

    juce::Random random (42);

    for (const auto& rates : pairs)
    {
        SCOPED_TRACE (describe (rates));
        PolyphaseResampler resampler;
        ASSERT_TRUE (resampler.setup (rates.source, rates.target));
        const int64_t up = resampler.getUpFactor();
        const int64_t down = resampler.getDownFactor();

        // About 40000 outputs, but at least a few windows of input.
        const auto numInputs = (int) std::max<int64_t> (400, ceilDiv (40000 * down, up));
        auto input = TestSignals::whiteNoise (numInputs, 1.0, random.nextInt64());
        input[(size_t) numInputs / 3] = std::numeric_limits<float>::infinity();
        input[(size_t) numInputs / 2] = std::numeric_limits<float>::quiet_NaN();
        input[(size_t) numInputs / 2 + 150] = std::numeric_limits<float>::denorm_min();
        input[(size_t) numInputs / 2 + 151] = -1.0e-39f;

        const auto expected = referenceResample (resampler, input);
        ASSERT_EQ ((int64_t) expected.size(), ceilDiv ((int64_t) numInputs * up, down));

        for (int split = 0; split < 3; ++split)
        {
            ASSERT_TRUE (resampler.setup (rates.source, rates.target));
            std::vector<float> output;
            int consumed = 0;

            while (consumed < numInputs)
            {
                // Tiny calls (including empty ones) in the first split, mixed sizes after.
                const int limit = split == 0 ? 8 : (split == 1 ? 300 : 5000);
                const int chunk = std::min (random.nextInt (limit + 1), numInputs - consumed);
                resampler.process (input.data() + consumed, chunk, output);
                consumed += chunk;

                ASSERT_EQ ((int64_t) output.size(), ceilDiv ((int64_t) consumed * up, down));
                ASSERT_EQ (resampler.getOutputCount(), (int64_t) output.size());

                // Only the next output's window and the inputs not reached yet are kept.
                const int64_t needed = resampler.getOutputCount() * down / up - (tapsPerPhase - 1);
                ASSERT_EQ (resampler.getHistoryStart(), std::clamp<int64_t> (needed, 0, consumed));
                ASSERT_EQ (resampler.getHistoryStart() + resampler.getHistorySize(), consumed);
            }

            const auto difference = firstDifference (output, expected);
            ASSERT_EQ (difference, -1) << "split " << split << ": " << output[(size_t) difference] << " instead of "
                                       << expected[(size_t) difference];
        }
    }
}

// Two channels through processPair must come out exactly as through two resamplers of their
// own, for any split: side by side while the two are in step, and one after the other when they
// are not (one took an input more, or they were set up for different rates).
TEST (PolyphaseResamplerTest, PairGivesWhatEachChannelGivesAloneBitForBit)
{
    struct Case
    {
        RatePair left, right;
        int leftLead; // inputs the left resampler takes alone before the pair starts
    };

    const Case cases[] = {
        {{44100, 48000}, {44100, 48000}, 0},   {{48000, 44100}, {48000, 44100}, 0}, {{8000, 44100}, {8000, 44100}, 0},
        {{192000, 48000}, {192000, 48000}, 0}, {{1023, 1024}, {1023, 1024}, 0},     {{3, 2}, {3, 2}, 0},
        {{44100, 48000}, {44100, 48000}, 1},   {{44100, 48000}, {48000, 44100}, 0},
    };

    juce::Random random (2027);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c.left) + " and " + describe (c.right) + ", lead " + std::to_string (c.leftLead));
        const int numInputs = 30000;
        auto left = TestSignals::whiteNoise (numInputs + c.leftLead, 1.0, random.nextInt64());
        auto right = TestSignals::whiteNoise (numInputs, 1.0, random.nextInt64());
        left[(size_t) numInputs / 3] = std::numeric_limits<float>::infinity();
        right[(size_t) numInputs / 2] = std::numeric_limits<float>::quiet_NaN();
        right[(size_t) numInputs / 2 + 7] = -0.0f;

        PolyphaseResampler leftAlone, rightAlone, leftPaired, rightPaired;
        ASSERT_TRUE (leftAlone.setup (c.left.source, c.left.target) && leftPaired.setup (c.left.source, c.left.target));
        ASSERT_TRUE (rightAlone.setup (c.right.source, c.right.target) &&
                     rightPaired.setup (c.right.source, c.right.target));

        std::vector<float> expectedLeft, expectedRight, pairedLeft, pairedRight;
        leftAlone.process (left.data(), numInputs + c.leftLead, expectedLeft);
        rightAlone.process (right.data(), numInputs, expectedRight);

        leftPaired.process (left.data(), c.leftLead, pairedLeft);

        for (int consumed = 0; consumed < numInputs;)
        {
            const int chunk = std::min (random.nextInt (5000), numInputs - consumed);
            PolyphaseResampler::processPair (leftPaired, rightPaired, left.data() + c.leftLead + consumed,
                                             right.data() + consumed, chunk, pairedLeft, pairedRight);
            consumed += chunk;
        }

        EXPECT_EQ (firstDifference (pairedLeft, expectedLeft), -1);
        EXPECT_EQ (firstDifference (pairedRight, expectedRight), -1);
        EXPECT_EQ (leftPaired.getHistoryStart(), leftAlone.getHistoryStart());
        EXPECT_EQ (rightPaired.getHistoryStart(), rightAlone.getHistoryStart());
    }
}

// With flush-to-zero on, a sum that lands between 0 and the smallest normal float becomes a
// signed zero, so an output can end as -0; anything that added +0 after its last tap would turn
// it into +0. Each targeted output here gets two inputs at its last two taps whose products
// nearly cancel, leaving -1e-39, which flushes to -0.
TEST (PolyphaseResamplerTest, FlushToZeroKeepsTheSignOfZeroSums)
{
    const juce::ScopedNoDenormals flushToZero;
    constexpr double firstProduct = 2.0e-38; // a normal float
    constexpr double remainder = -1.0e-39;   // below the smallest normal float (in double,
                                             // which denormals-are-zero leaves alone)

    for (RatePair rates :
         {RatePair{48000, 48000}, RatePair{44100, 48000}, RatePair{48000, 44100}, RatePair{192000, 48000}})
    {
        SCOPED_TRACE (describe (rates));
        PolyphaseResampler resampler;
        ASSERT_TRUE (resampler.setup (rates.source, rates.target));
        const int64_t up = resampler.getUpFactor();
        const int64_t down = resampler.getDownFactor();
        const auto& taps = resampler.getTaps();

        std::vector<float> input (30000, 0.0f);
        std::vector<int64_t> targets;

        // Far enough apart that no output's window holds two pairs, and at every lane position.
        for (int64_t k = 200; k * down / up < (int64_t) input.size(); k += 277)
        {
            const int64_t q = k * down / up;
            const float* h = taps.data() + (k * down % up) * tapsPerPhase;
            const auto a = (float) (firstProduct / h[94]);
            const auto b = (float) ((remainder - (double) a * h[94]) / h[95]);
            input[(size_t) (q - 94)] = a;
            input[(size_t) (q - 95)] = b;
            targets.push_back (k);
        }

        const auto expected = referenceResample (resampler, input);

        for (auto k : targets)
            ASSERT_TRUE (expected[(size_t) k] == 0.0f && std::signbit (expected[(size_t) k])) << "output " << k;

        std::vector<float> output;
        resampler.process (input.data(), (int) input.size(), output);
        EXPECT_EQ (firstDifference (output, expected), -1);
    }
}

// Quality of the two conversions the loader meets most, measured on tones through the whole
// resampler and printed for the record; the assertions are loose bounds on what the design gives.
class PolyphaseResamplerQualityTest : public ::testing::TestWithParam<RatePair>
{
protected:
    static constexpr double amplitude = 0.5;
    static constexpr double inputSeconds = 1.0;

    struct Measurement
    {
        std::vector<float> output;
        int start = 0; // first settled output
    };

    Measurement resampleTone (double frequencyHz)
    {
        const auto rates = GetParam();
        EXPECT_TRUE (resampler.setup (rates.source, rates.target));
        const auto input =
            TestSignals::sine (frequencyHz, rates.source, (int) (rates.source * inputSeconds), amplitude);

        Measurement m;
        resampler.process (input.data(), (int) input.size(), m.output);
        m.start = 2 * resampler.getLatency() + 100;
        return m;
    }

    double outputOmega (double frequencyHz) const { return 2.0 * TestSignals::pi * frequencyHz / GetParam().target; }

    // Where a tone of the source rate lands at the target rate after folding.
    double foldToTarget (double frequencyHz) const
    {
        const double target = GetParam().target;
        const double folded = std::fmod (frequencyHz, target);
        return folded > target / 2 ? target - folded : folded;
    }

    PolyphaseResampler resampler;
};

TEST_P (PolyphaseResamplerQualityTest, PassbandTonesKeepLevelFrequencyAndDelay)
{
    const auto rates = GetParam();
    double largestDeviationDb = 0.0;

    // 1 kHz and 15 kHz are asserted; the others only widen the reported deviation up to 19 kHz.
    for (double frequencyHz : {1000.0, 15000.0, 20.0, 100.0, 5000.0, 10000.0, 18000.0, 19000.0})
    {
        SCOPED_TRACE (describe (rates) + " at " + std::to_string (frequencyHz) + " Hz");
        const auto m = resampleTone (frequencyHz);
        const int end = (int) m.output.size();
        const int middle = (m.start + end) / 2;
        const double omega = outputOmega (frequencyHz);

        const auto whole = fitTones (m.output, m.start, end, {omega});
        const double levelDb = TestSignals::gainToDb (whole.amplitudes[0] / amplitude);
        largestDeviationDb = std::max (largestDeviationDb, std::abs (levelDb));

        // The same tone fitted on each half keeps its phase only if the frequency is right.
        const auto firstHalf = fitTones (m.output, m.start, middle, {omega});
        const auto secondHalf = fitTones (m.output, middle, end, {omega});
        const double frequencyErrorHz = wrapPhase (secondHalf.phases[0] - firstHalf.phases[0]) /
                                        (2.0 * TestSignals::pi * (end - m.start) / 2.0 / rates.target);

        // A sine delayed by exactLatency output samples has phase -omega * exactLatency.
        const double delayErrorSamples = -wrapPhase (whole.phases[0] + omega * resampler.getExactLatency()) / omega;
        const double spuriousDb = TestSignals::gainToDb (whole.residualRms * std::sqrt (2.0) / amplitude);

        std::printf ("[ measured ] %s %7.0f Hz: level %+.6f dB, frequency error %.2e Hz, delay error %.2e samples, "
                     "spurious %.1f dB\n",
                     describe (rates).c_str(), frequencyHz, levelDb, frequencyErrorHz, delayErrorSamples, spuriousDb);

        if (frequencyHz == 1000.0 || frequencyHz == 15000.0)
        {
            EXPECT_LT (std::abs (levelDb), 0.05);
            EXPECT_LT (std::abs (frequencyErrorHz), 1.0e-3);
            EXPECT_LT (std::abs (delayErrorSamples), 1.0e-3);
            EXPECT_LT (spuriousDb, -80.0);
        }
    }

    std::printf ("[ measured ] %s passband deviation up to 19 kHz: %.6f dB\n", describe (rates).c_str(),
                 largestDeviationDb);
    EXPECT_LT (largestDeviationDb, 0.05);
}

TEST_P (PolyphaseResamplerQualityTest, TonesAboveTheLowerNyquistAreRejectedAsDesigned)
{
    const auto rates = GetParam();
    const double lowerNyquist = std::min (rates.source, rates.target) / 2.0;
    const bool downsampling = rates.target < rates.source;
    ASSERT_TRUE (resampler.setup (rates.source, rates.target));
    const double cutoffHz = lowerNyquist * PolyphaseResampler::cutoffRatio;
    const double stopbandEdgeHz =
        cutoffHz + kaiserTransitionHz (rates.source * resampler.getUpFactor(), (int) resampler.getTaps().size()) / 2;

    // Downsampling: a tone above the lower Nyquist frequency aliases. Upsampling: a tone below it
    // leaves an image at source rate - f, above it. Either way the spurious tone sits at
    // rejectedHz of the source rate and should be as weak as the filter's response there.
    const auto measureRejectionDb = [&] (double rejectedHz, double& designDb)
    {
        const double toneHz = downsampling ? rejectedHz : rates.source - rejectedHz;
        const auto m = resampleTone (toneHz);
        std::vector<double> omegas{outputOmega (foldToTarget (rejectedHz))};

        if (! downsampling)
            omegas.push_back (outputOmega (toneHz));

        const auto fit = fitTones (m.output, m.start, (int) m.output.size(), omegas);
        designDb = -TestSignals::gainToDb (designGain (resampler, rates.source, rejectedHz));
        return -TestSignals::gainToDb (fit.amplitudes[0] / amplitude);
    };

    const double checkedHz = downsampling ? 23000.0 : 23600.0;
    double designDb = 0.0;
    const double rejectionDb = measureRejectionDb (checkedHz, designDb);
    std::printf ("[ measured ] %s spurious tone at %.0f Hz (of the source): rejected by %.2f dB, design %.2f dB\n",
                 describe (rates).c_str(), checkedHz, rejectionDb, designDb);
    EXPECT_NEAR (rejectionDb, designDb, 1.0);
    EXPECT_GT (rejectionDb, kaiserAttenuationDb - 1.0);

    // Worst case over the stopband up to the higher Nyquist frequency, for the record; the band
    // between the lower Nyquist frequency and the stopband edge is the filter's transition.
    double worstDb = std::numeric_limits<double>::infinity();
    double worstHz = 0.0;
    double worstDesignDb = 0.0;

    for (double f = stopbandEdgeHz; f < std::max (rates.source, rates.target) / 2.0; f += 50.0)
    {
        double design = 0.0;
        const double measured = measureRejectionDb (f, design);

        if (measured < worstDb)
        {
            worstDb = measured;
            worstHz = f;
            worstDesignDb = design;
        }
    }

    // Just above it: exactly at it the alias and the tone (or its image) would coincide.
    const double justAboveNyquistHz = lowerNyquist + 10.0;
    double nyquistDesignDb = 0.0;
    const double atNyquistDb = measureRejectionDb (justAboveNyquistHz, nyquistDesignDb);
    std::printf ("[ measured ] %s stopband from %.0f Hz: worst rejection %.2f dB at %.0f Hz (design %.2f dB); "
                 "just above the lower Nyquist, at %.0f Hz: %.2f dB (design %.2f dB)\n",
                 describe (rates).c_str(), stopbandEdgeHz, worstDb, worstHz, worstDesignDb, justAboveNyquistHz,
                 atNyquistDb, nyquistDesignDb);
    EXPECT_GT (worstDb, kaiserAttenuationDb - 1.0);
}

INSTANTIATE_TEST_SUITE_P (CommonRates, PolyphaseResamplerQualityTest,
                          ::testing::Values (RatePair{44100, 48000}, RatePair{48000, 44100}),
                          [] (const auto& paramInfo)
                          {
                              return "From" + std::to_string ((int) paramInfo.param.source) + "To" +
                                     std::to_string ((int) paramInfo.param.target);
                          });
