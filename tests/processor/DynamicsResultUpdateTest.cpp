/*
 * Drives a DynamicsAnalyser through cases that either write short-term values and block energies
 * straight into its fields or feed it a measured tone. After each step its result is compared with
 * a reference computed here from the same values and integrated loudness. Every number, histogram
 * included, must match bit for bit, so any change of summation order or rounding fails. Each case
 * runs on a fresh analyser.
 */
#include "analysis/DynamicsAnalyser.h"
#include "analysis/LoudnessScale.h"
#include "common/TestSignals.h"
#include "processor/StateBlobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

// getResult keeps a sorted copy of the gated short-term values and takes in only the values
// that arrived since its last call (or since takeNewShortTermValues took them in, as the
// processor's ticks do). Its numbers must be exactly those of one pass over all the values,
// whatever happened in between: values arriving a few or thousands at a time, taken in ahead or
// not, a reset, a restore from the saved state, a rewrite of the values.

namespace
{
constexpr double updateRate = 48000.0;
const double minusInf = -std::numeric_limits<double>::infinity();

// The gated numbers computed from scratch: every short-term value above the gate in order,
// their power summed in that order, the range from a sort of those above the relative gate, and
// each value counted into its float bin.
struct FromScratch
{
    bool valid = false;
    double maxShortTerm = std::numeric_limits<double>::quiet_NaN();
    double loudestSection = std::numeric_limits<double>::quiet_NaN();
    double loudnessRange = std::numeric_limits<double>::quiet_NaN();
    std::vector<float> histogram = std::vector<float> ((size_t) DynamicsResult::numHistogramBins, 0.0f);
};

// The gate is strict, so a value equal to the absolute gate is left out. Valid needs a finite
// integrated loudness and at least one gated value; with none gated, every number stays NaN and
// the histogram stays zero.
FromScratch computeFromScratch (const std::vector<double>& values, double integrated)
{
    FromScratch r;
    std::vector<double> gated;
    double power = 0.0;
    for (const double v : values)
        if (v > LoudnessScale::absoluteGateLufs)
        {
            gated.push_back (v);
            power += std::pow (10.0, v / 10.0);
        }

    r.valid = std::isfinite (integrated) && ! gated.empty();
    if (gated.empty())
        return r;

    r.maxShortTerm = *std::max_element (gated.begin(), gated.end());
    if (std::isfinite (integrated))
        r.loudestSection = r.maxShortTerm - integrated;

    // The relative gate lies 20 LU below the mean power of the gated values in decibels: two
    // values of -20 give a mean power of 0.01, which is -20 dB, so the gate is -40.
    const double relativeGate = 10.0 * std::log10 (power / (double) gated.size()) - 20.0;
    std::vector<double> range;
    for (const double v : gated)
        if (v > relativeGate)
            range.push_back (v);
    // A range needs at least two values and is the 95th minus the 10th interpolated percentile of
    // the sorted values.
    if (range.size() >= 2)
    {
        std::sort (range.begin(), range.end());
        r.loudnessRange = DynamicsAnalyser::interpolatedPercentile (range, 0.95) -
                          DynamicsAnalyser::interpolatedPercentile (range, 0.10);
    }

    if (std::isfinite (integrated))
    {
        // Bins are half an LU wide, starting 24 LU below integrated: a value at integrated minus
        // 24 lands in bin 0, one at integrated in bin 48. Values 5.5 LU or more above integrated
        // land in bin 59, and those below minus 24 in bin 0. Counts are then divided by the number
        // of gated values.
        for (const double v : gated)
            r.histogram[(size_t) std::clamp (std::floor ((v - integrated + 24.0) * 2.0), 0.0, 59.0)] += 1.0f;
        for (auto& share : r.histogram)
            share /= (float) gated.size();
    }
    return r;
}

bool sameBits (double a, double b)
{
    // NaNs count as equal whatever their bits; all other values must match bit for bit, so 0.0 and
    // -0.0 differ.
    return (std::isnan (a) && std::isnan (b)) || std::memcmp (&a, &b, sizeof a) == 0;
}

void expectMatchesFromScratch (DynamicsAnalyser& analyser, const std::string& where)
{
    // The result is taken first, and the reference is then computed from the values and integrated
    // loudness as they stand after that call.
    const auto result = analyser.getResult();
    const auto expected = computeFromScratch (analyser.shortTermValues, analyser.loudness.getIntegratedLoudness());

    EXPECT_EQ (result.valid, expected.valid) << where;
    EXPECT_TRUE (sameBits (result.maxShortTerm, expected.maxShortTerm)) << where << ": " << result.maxShortTerm;
    EXPECT_TRUE (sameBits (result.loudestSection, expected.loudestSection)) << where;
    EXPECT_TRUE (sameBits (result.loudnessRange, expected.loudnessRange))
        << where << ": " << result.loudnessRange << " vs " << expected.loudnessRange;
    ASSERT_EQ (result.histogram.size(), expected.histogram.size()) << where;
    EXPECT_EQ (
        std::memcmp (result.histogram.data(), expected.histogram.data(), expected.histogram.size() * sizeof (float)), 0)
        << where;
}

// Short-term values that wander like music, with the edges of the gates and bins mixed in:
// exactly -70 (not gated) and the next double above it (gated), -inf, values far below and
// above the histogram's range, values on bin boundaries around integrated, and repeats.
std::vector<double> wanderingValues (size_t count, juce::uint32 seed, double integrated)
{
    juce::Random random ((juce::int64) seed);
    std::vector<double> values;
    double level = integrated;
    for (size_t i = 0; i < count; ++i)
    {
        // Every 200 values the wandering level jumps to somewhere from 6 LU below to 4 LU above
        // integrated.
        if (i % 200 == 0)
            level = integrated + 10.0 * (random.nextDouble() - 0.6);
        switch (random.nextInt (16))
        {
            case 0:
                values.push_back (LoudnessScale::absoluteGateLufs);
                break;
            case 1:
                values.push_back (std::nextafter (LoudnessScale::absoluteGateLufs, 0.0));
                break;
            case 2:
                values.push_back (minusInf);
                break;
            case 3:
                // Cases 3 and 4 fall 40 to 41 LU below and 9 to 10 LU above integrated, outside
                // the histogram, so they reach the clamping into the end bins.
                values.push_back (integrated - 40.0 - random.nextDouble());
                break;
            case 4:
                values.push_back (integrated + 9.0 + random.nextDouble());
                break;
            case 5:
                // Integrated minus 24 plus 0 to 30 LU in half steps, so each value lands exactly
                // on a bin's lower edge, where floor decides the bin.
                values.push_back (integrated - 24.0 + 0.5 * random.nextInt (61));
                break;
            case 6:
                values.push_back (values.empty() ? integrated : values.back());
                break;
            default:
                values.push_back (level + 6.0 * (random.nextDouble() - 0.5));
                break;
        }
    }
    return values;
}

constexpr double blockEnergy = 0.0625;
const double integratedOfBlocks = LoudnessScale::lufsFromMeanSquare (blockEnergy);

// Fills 40 loudness blocks with one energy and clears cacheValid so the integrated loudness is
// worked out again from them. The cases call it again on a used analyser when they change the
// measurement.
void prepareInjected (DynamicsAnalyser& analyser, double energy)
{
    analyser.setSampleRate (updateRate);
    analyser.hasData = true;
    analyser.loudness.blocks.assign (40, energy);
    analyser.loudness.cacheValid = false;
}

void append (DynamicsAnalyser& analyser, const std::vector<double>& values)
{
    analyser.shortTermValues.insert (analyser.shortTermValues.end(), values.begin(), values.end());
    // The duration follows the count at 0.1 s per value, so 20000 values make 2000 seconds.
    analyser.duration = 0.1 * (double) analyser.shortTermValues.size();
}

// Feeds a tone whose level steps every second, so the short-term values spread over several LU.
void feedSteppedTone (DynamicsAnalyser& analyser, int seconds, double& phase)
{
    // Each second is one chunk of a 997 Hz sine at amplitude 0.02 + 0.05 × (s mod 7). Because s
    // restarts with each call, one-second calls always feed amplitude 0.02.
    std::vector<float> chunk ((size_t) updateRate);
    for (int s = 0; s < seconds; ++s)
    {
        TestSignals::fillSine (chunk.data(), (int) chunk.size(), 997.0, updateRate, 0.02 + 0.05 * (s % 7), phase);
        analyser.process (chunk.data(), nullptr, (int) chunk.size());
    }
}

struct UpdateCase
{
    const char* name;
    // Each case receives the analyser and a check that compares its result with the reference,
    // labelled with the step it is at.
    std::function<void (DynamicsAnalyser&, const std::function<void (const std::string&)>&)> run;
};
} // namespace

TEST (DynamicsResultUpdate, EqualsOnePassOverAllValuesToTheBit)
{
    const UpdateCase cases[] = {
        {"values arriving one, a few and thousands at a time",
         [] (DynamicsAnalyser& a, const auto& check)
         {
             prepareInjected (a, blockEnergy);
             const auto values = wanderingValues (20000, 1, integratedOfBlocks);
             size_t done = 0;
             int step = 0;
             // The chunk sizes sum to 14273 of the 20000 values, with a check after each, so
             // between calls the sorted copy takes in one value, a few or thousands.
             for (const size_t size : {1u, 1u, 2u, 3u, 250u, 3u, 3u, 5000u, 1u, 3u, 9000u, 3u, 3u})
             {
                 append (a, {values.begin() + (std::ptrdiff_t) done, values.begin() + (std::ptrdiff_t) (done + size)});
                 done += size;
                 check ("step " + std::to_string (step++));
             }
         }},
        {"a measured tone, result taken as the editor takes it",
         [] (DynamicsAnalyser& a, const auto& check)
         {
             a.setSampleRate (updateRate);
             a.setTime (0.0);
             double phase = 0.0;
             for (int tick = 0; tick < 12; ++tick)
             {
                 // The first tick measures 40 seconds of stepped tone, each later tick a single
                 // second.
                 feedSteppedTone (a, tick == 0 ? 40 : 1, phase);
                 check ("tick " + std::to_string (tick));
             }
         }},
        {"no value above the gate, then one, then two",
         [] (DynamicsAnalyser& a, const auto& check)
         {
             prepareInjected (a, blockEnergy);
             // Minus infinity, exactly the gate and -80 are all left out, so the first check sees
             // no gated value.
             append (a, {minusInf, LoudnessScale::absoluteGateLufs, -80.0});
             check ("none gated");
             append (a, {std::nextafter (LoudnessScale::absoluteGateLufs, 0.0)});
             check ("one at the gate");
             append (a, {integratedOfBlocks});
             check ("two");
         }},
        {"gated values while the integrated loudness is -inf",
         [] (DynamicsAnalyser& a, const auto& check)
         {
             prepareInjected (a, 0.0);
             append (a, wanderingValues (500, 2, -20.0));
             check ("silent blocks");
         }},
        {"a reset between measurements",
         [] (DynamicsAnalyser& a, const auto& check)
         {
             prepareInjected (a, blockEnergy);
             append (a, wanderingValues (3000, 3, integratedOfBlocks));
             check ("before");
             // The second measurement has four times the energy and only 7 values, fewer than the
             // 3000 before, then grows to 4007, more than before.
             prepareInjected (a, blockEnergy * 4.0);
             append (a, wanderingValues (7, 4, integratedOfBlocks + 6.0));
             check ("after, fewer values");
             append (a, wanderingValues (4000, 5, integratedOfBlocks + 6.0));
             check ("after, more values than before");
         }},
        {"a restore from the saved state, and values after it",
         [] (DynamicsAnalyser& a, const auto& check)
         {
             DynamicsAnalyser saved;
             prepareInjected (saved, blockEnergy);
             append (saved, wanderingValues (6000, 6, integratedOfBlocks));
             saved.getResult();

             prepareInjected (a, blockEnergy * 2.0);
             append (a, wanderingValues (9000, 7, integratedOfBlocks + 3.0));
             check ("before the restore");
             // The restore is read into an analyser that already holds 9000 values, a different
             // energy and a result taken from them.
             ASSERT_TRUE (StateBlobs::readDynamicsBlob (StateBlobs::writeDynamicsBlob (saved), a));
             check ("restored");
             append (a, wanderingValues (5, 8, integratedOfBlocks));
             check ("values after the restore");
         }},
        {"values taken in ahead of the results, between and across rewrites and resets",
         [] (DynamicsAnalyser& a, const auto& check)
         {
             prepareInjected (a, blockEnergy);
             const auto values = wanderingValues (8000, 10, integratedOfBlocks);
             size_t done = 0;
             // The chunks add up to all 8000 values, each taken in before any result is asked for.
             for (const size_t size : {1u, 4000u, 3u, 2u, 3994u})
             {
                 append (a, {values.begin() + (std::ptrdiff_t) done, values.begin() + (std::ptrdiff_t) (done + size)});
                 done += size;
                 a.takeNewShortTermValues();
             }
             check ("all taken ahead");
             append (a, wanderingValues (3, 11, integratedOfBlocks));
             a.takeNewShortTermValues();
             append (a, wanderingValues (5, 12, integratedOfBlocks + 2.0));
             check ("some taken ahead, some not");
             // The rewritten value is one the sorted copy has already taken in.
             a.shortTermValues.back() = integratedOfBlocks - 1.0;
             a.takeNewShortTermValues();
             check ("last value rewritten after it was taken");
             prepareInjected (a, blockEnergy * 2.0);
             a.takeNewShortTermValues();
             append (a, wanderingValues (700, 13, integratedOfBlocks + 3.0));
             a.takeNewShortTermValues();
             check ("reset, then taken ahead");
         }},
        {"values rewritten without a reset",
         [] (DynamicsAnalyser& a, const auto& check)
         {
             prepareInjected (a, blockEnergy);
             append (a, wanderingValues (300, 9, integratedOfBlocks));
             check ("first");
             a.shortTermValues.back() = integratedOfBlocks + 1.0;
             a.shortTermValues.push_back (integratedOfBlocks + 2.0);
             check ("last value changed");
             // Shortening from 301 to 100 values drops values that the last result included.
             a.shortTermValues.resize (100);
             check ("shortened");
         }},
    };

    for (const auto& c : cases)
    {
        DynamicsAnalyser analyser;
        // Each case runs on its own analyser, and its checks put the case name in front of their
        // label.
        c.run (analyser,
               [&] (const std::string& where) { expectMatchesFromScratch (analyser, c.name + (": " + where)); });
    }
}
