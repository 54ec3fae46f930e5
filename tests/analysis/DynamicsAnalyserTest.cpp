/*
 * Exercises DynamicsAnalyser through setSampleRate, setTime, process, reset and getResult, and by
 * reading and writing its fields directly. The checks cover block length per rate, when short-term
 * values and timeline slots appear, how time jumps restart the window, the gates, histogram
 * binning and percentiles. The helpers feed tones or silence in chunks. injectState skips
 * processing and plants chosen block energies and short-term values, so getResult can be checked
 * against exact numbers. The last test runs a frame-at-a-time analyser against chunked ones and
 * compares them bit for bit.
 */
#include "analysis/DynamicsAnalyser.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr double toneHz = 1000.0;
constexpr int chunkFrames = 1000; // not a divisor of the block lengths, so blocks end mid-chunk

// Feeds a continuous stereo tone (the same on both channels) of the given length to the analyser.
void feedTone (DynamicsAnalyser& analyser, double seconds, double amplitude, double& phase)
{
    // The length comes from the analyser's own rate, so the rate must be set first. For example,
    // 2.9 s at 44100 Hz is 127890 frames, fed as 127 chunks of 1000 and a final chunk of 890.
    const auto total = (int) std::lround (seconds * analyser.sampleRate);
    std::vector<float> chunk ((size_t) chunkFrames);

    for (int done = 0; done < total; done += chunkFrames)
    {
        // The last chunk is cut to what remains, so the total is exact even when it is not a
        // multiple of chunkFrames.
        const int n = std::min (chunkFrames, total - done);
        // phase is passed by reference and advanced by fillSine, so the sine runs on unbroken
        // across chunk boundaries and into later calls that share the same phase variable.
        TestSignals::fillSine (chunk.data(), n, toneHz, analyser.sampleRate, amplitude, phase);
        // The same buffer goes to both channels, which gives a tone identical on left and right.
        analyser.process (chunk.data(), chunk.data(), n);
    }
}

void feedTone (DynamicsAnalyser& analyser, double seconds, double amplitude = 0.1)
{
    // Each call starts at phase zero, so two calls in a row join two sines that each begin at zero
    // phase.
    double phase = 0.0;
    feedTone (analyser, seconds, amplitude, phase);
}

void feedSilence (DynamicsAnalyser& analyser, int frames)
{
    // The whole span goes in one process call. Both channel pointers refer to the same zeroed
    // buffer.
    const std::vector<float> zeros ((size_t) frames, 0.0f);
    analyser.process (zeros.data(), zeros.data(), frames);
}

DynamicsAnalyser& prepared (DynamicsAnalyser& analyser, double rate)
{
    // The rate is set before the time. Tests that need another start time call setTime themselves
    // instead.
    analyser.setSampleRate (rate);
    analyser.setTime (0.0);
    return analyser;
}

int countFinite (const std::vector<float>& slots)
{
    int n = 0;
    // Infinite values also count; only NaN, which marks an empty timeline slot, is skipped.
    for (const float v : slots)
        n += std::isnan (v) ? 0 : 1;
    return n;
}

// Exact equality that also treats NaN as equal to NaN.
bool same (double a, double b)
{
    return (std::isnan (a) && std::isnan (b)) || a == b;
}

// Puts a measurement straight into the analyser's state: blocks of one constant energy for the
// integrated loudness and a chosen set of short-term values.
void injectState (DynamicsAnalyser& analyser, double blockEnergy, const std::vector<double>& shortTerm)
{
    // reset comes first so nothing from an earlier run survives. hasData is set by hand because an
    // analyser without data reports every measurement as absent, as the first block of
    // ZeroOrNegativeSamplesMarkDataButAnalyseNothing shows.
    analyser.reset();
    analyser.hasData = true;
    // Ten equal block energies integrate to that same energy. With 0.0625 this gives 10 log10
    // (0.0625) - 0.691, about -12.73 LUFS.
    analyser.loudness.blocks.assign (10, blockEnergy);
    // The cache is marked stale so the next getResult integrates the planted blocks rather than
    // any earlier value.
    analyser.loudness.cacheValid = false;
    // Only the short-term values are planted; the timeline and the window stay empty after reset.
    analyser.shortTermValues = shortTerm;
}

// 0.0625 is exact in binary, so 10 identical blocks integrate to exactly the short-term value
// computed from the same energy.
constexpr double exactEnergy = 0.0625;
// About -12.732 LUFS. It is the reference point for the relative gate and the histogram tests
// below.
const double exactLufs = 10.0 * std::log10 (exactEnergy) - 0.691;
} // namespace

TEST (DynamicsAnalyser, BlockLengthRoundsHalfAwayFromZeroAndIsAtLeastOne)
{
    struct Case
    {
        double rate;
        int expected;
    };
    // Each length is a tenth of the rate rounded half away from zero: 11025 gives 1102.5, so 1103,
    // and 15 gives 1.5, so 2. For 5 Hz, 0.5 rounds to 1. Rates of 4, 0 and below fall back to the
    // minimum of one frame.
    const Case cases[] = {{48000.0, 4800}, {44100.0, 4410}, {11025.0, 1103}, {96000.0, 9600}, {15.0, 2},
                          {5.0, 1},        {4.0, 1},        {0.0, 1},        {-48000.0, 1}};

    for (const auto& c : cases)
        EXPECT_EQ (DynamicsAnalyser::blockLengthForRate (c.rate), c.expected) << c.rate;

    DynamicsAnalyser analyser;
    // A default analyser already uses the 48000 Hz block length before any setSampleRate call.
    EXPECT_EQ (analyser.blockLength, 4800);
    analyser.setSampleRate (11025.0);
    EXPECT_EQ (analyser.blockLength, 1103);
}

TEST (DynamicsAnalyser, OddRateBlocksProduceTheFirstShortTermValueAfterExactlyThirtyBlocks)
{
    DynamicsAnalyser analyser;
    prepared (analyser, 11025.0);
    std::vector<float> tone = TestSignals::sine (toneHz, 11025.0, 30 * 1103, 0.1);

    // One frame short of 30 blocks of 1103 frames leaves the 30th block with 1102 frames pending,
    // and there is no short-term value yet.
    analyser.process (tone.data(), tone.data(), 30 * 1103 - 1);
    EXPECT_TRUE (analyser.shortTermValues.empty());
    EXPECT_EQ (analyser.samplesInBlock, 1102);

    // The final frame completes the 30th block. That yields the first short-term value and empties
    // the block counter.
    analyser.process (tone.data() + 30 * 1103 - 1, tone.data() + 30 * 1103 - 1, 1);
    EXPECT_EQ (analyser.shortTermValues.size(), 1u);
    EXPECT_EQ (analyser.samplesInBlock, 0);
    EXPECT_EQ (analyser.loudness.blocks.size(), 27u); // 30 energies, the first three form no gating block
}

TEST (DynamicsAnalyser, ZeroOrNegativeSamplesMarkDataButAnalyseNothing)
{
    DynamicsAnalyser analyser;
    prepared (analyser, 48000.0);

    {
        const auto result = analyser.getResult(); // nothing processed yet: everything absent
        EXPECT_FALSE (result.valid);
        EXPECT_TRUE (std::isnan (result.integratedLufs));
        EXPECT_TRUE (std::isnan (result.samplePeakDb));
        EXPECT_EQ (result.histogram, std::vector<float> (60, 0.0f));
    }

    const float sample = 0.5f;
    // process returns 0.0 for a zero or negative count and analyses nothing. It still sets
    // hasData, which turns the absent peaks and loudness below into -infinity, while the derived
    // values stay NaN.
    EXPECT_EQ (analyser.process (&sample, &sample, 0), 0.0);
    EXPECT_EQ (analyser.process (&sample, &sample, -100), 0.0);
    EXPECT_TRUE (analyser.hasData);
    EXPECT_EQ (analyser.duration, 0.0);

    const auto result = analyser.getResult();
    EXPECT_FALSE (result.valid);
    EXPECT_EQ (result.integratedLufs, -std::numeric_limits<double>::infinity());
    EXPECT_EQ (result.samplePeakDb, -std::numeric_limits<double>::infinity());
    EXPECT_EQ (result.truePeakDb, -std::numeric_limits<double>::infinity());

    for (const double v : {result.loudnessRange, result.rmsDb, result.crestFactor, result.peakToLoudness,
                           result.maxShortTerm, result.loudestSection})
        EXPECT_TRUE (std::isnan (v));

    EXPECT_EQ (result.seconds, 0.0);
    EXPECT_TRUE (result.timeline.empty());
    EXPECT_EQ (result.histogram, std::vector<float> (60, 0.0f));
}

TEST (DynamicsAnalyser, FirstShortTermValueLandsInSlot29AtBothRates)
{
    for (const double rate : {44100.0, 48000.0})
    {
        DynamicsAnalyser analyser;
        prepared (analyser, rate);
        // At either rate 2.9 s is 29 blocks of 0.1 s, one block short of the 30 a short-term value
        // needs.
        feedTone (analyser, 2.9);
        EXPECT_TRUE (analyser.timeline.empty()) << rate;

        feedTone (analyser, 0.1);
        ASSERT_EQ (analyser.timeline.size(), 30u) << rate;

        // Slots with no value hold NaN. A value goes to the slot whose end time in tenths of a
        // second, minus one, is its index, so 3.0 s lands in slot 29.
        for (int slot = 0; slot < 29; ++slot)
            EXPECT_TRUE (std::isnan (analyser.timeline[(size_t) slot])) << rate << " slot " << slot;

        // A 1 kHz tone of peak 0.1 on both channels reads 20 log10 (0.1) = -20 LUFS.
        EXPECT_NEAR (analyser.timeline[29], -20.0, 0.05) << rate;
        EXPECT_NEAR (analyser.duration, 3.0, 1e-9) << rate;
    }
}

TEST (DynamicsAnalyser, TimelineStopsAtSlot72000ButShortTermValuesGoOn)
{
    DynamicsAnalyser analyser;
    analyser.setSampleRate (48000.0);
    // Starting at 7197 s, the first value completes at 7200 s, in slot 71999. The ASSERT below
    // requires the timeline to hold exactly maxTimelineSlots entries.
    analyser.setTime (7197.0);

    feedTone (analyser, 3.0); // completes at 7200.0 s: slot 71999, the last one
    ASSERT_EQ (analyser.timeline.size(), (size_t) DynamicsAnalyser::maxTimelineSlots);
    const float lastSlot = analyser.timeline.back();
    EXPECT_NEAR (lastSlot, -20.0, 0.05);
    // Every earlier slot stays NaN because the run began at 7197 s, so only the last slot is
    // filled.
    EXPECT_EQ (countFinite (analyser.timeline), 1);

    feedTone (analyser, 0.5); // completes at 7200.1 s and later: past the end
    // Another 0.5 s adds five blocks and five values, six in all, but none of them finds a slot.
    EXPECT_EQ (analyser.shortTermValues.size(), 6u);
    EXPECT_EQ (analyser.timeline.size(), (size_t) DynamicsAnalyser::maxTimelineSlots);
    // Values past the end leave the final slot as it was instead of overwriting it.
    EXPECT_EQ (analyser.timeline.back(), lastSlot);
}

TEST (DynamicsAnalyser, JumpOfMoreThanAQuarterSecondRestartsBlockAndWindowButKeepsTotals)
{
    struct Case
    {
        double jump;
        bool restarts;
    };

    // A jump of 0.3 s in either direction exceeds a quarter second and restarts. Jumps of 0.2 s
    // and 0 s keep the running block and window.
    for (const auto& c : {Case{0.3, true}, Case{-0.3, true}, Case{0.2, false}, Case{0.0, false}})
    {
        SCOPED_TRACE (c.jump);
        DynamicsAnalyser analyser;
        prepared (analyser, 48000.0);
        feedTone (analyser, 3.05); // one short-term value and half a block pending
        ASSERT_EQ (analyser.shortTermValues.size(), 1u);
        // 3.05 s at 48000 Hz is 146400 frames: 30 whole blocks of 4800 plus 2400 frames.
        ASSERT_EQ (analyser.samplesInBlock, 2400);
        const auto blocksBefore = analyser.loudness.blocks.size();
        const double durationBefore = analyser.duration;

        // position is in seconds. setTime moves it to exactly the target whether or not it
        // restarts.
        const double jumpTarget = analyser.position + c.jump;
        analyser.setTime (jumpTarget);
        EXPECT_EQ (analyser.position, jumpTarget);
        EXPECT_EQ (analyser.samplesInBlock, c.restarts ? 0 : 2400);
        // Without a restart, the 30-block window and the 30 recent energies stay full. A restart
        // empties both, while the gating blocks, the duration and the short-term values are kept.
        EXPECT_EQ (analyser.shortTermWindow.size(), c.restarts ? 0u : 30u);
        EXPECT_EQ (analyser.loudness.recentEnergies.size(), c.restarts ? 0u : 30u);
        EXPECT_EQ (analyser.loudness.blocks.size(), blocksBefore);
        EXPECT_EQ (analyser.duration, durationBefore);
        EXPECT_EQ (analyser.shortTermValues.size(), 1u);

        if (c.restarts)
        {
            // A fresh run needs 30 whole blocks again; its first three energies form no gating block.
            feedTone (analyser, 2.9);
            EXPECT_EQ (analyser.shortTermValues.size(), 1u);
            feedTone (analyser, 0.1);
            EXPECT_EQ (analyser.shortTermValues.size(), 2u);
            EXPECT_EQ (analyser.loudness.blocks.size(), blocksBefore + 27);

            // The new value sits in the slot ending 3 s after the jump.
            const auto slot = (size_t) std::lround ((jumpTarget + 3.0) / 0.1) - 1;
            // Guards the index before reading, so a short timeline fails the test instead of
            // reading past its end.
            ASSERT_LT (slot, analyser.timeline.size());
            EXPECT_FALSE (std::isnan (analyser.timeline[slot]));
        }
        else
        {
            // The pending half block completes and the window goes on: one value per block.
            feedTone (analyser, 0.05);
            EXPECT_EQ (analyser.shortTermValues.size(), 2u);
        }
    }
}

TEST (DynamicsAnalyser, DigitalSilenceIsMeasuredButNotValid)
{
    DynamicsAnalyser analyser;
    prepared (analyser, 48000.0);
    // Four seconds of zeros is 40 blocks, so short-term values appear from block 30 through block
    // 40: 11 in all.
    feedSilence (analyser, 48000 * 4);

    EXPECT_EQ (analyser.shortTermValues.size(), 11u);
    for (const double v : analyser.shortTermValues)
        EXPECT_EQ (v, -std::numeric_limits<double>::infinity());

    ASSERT_EQ (analyser.timeline.size(), 40u);
    // Silent values are written as timelineMinusInfinity, which is not NaN, so they stay distinct
    // from empty slots.
    EXPECT_EQ (analyser.timeline[29], DynamicsAnalyser::timelineMinusInfinity);
    EXPECT_EQ (analyser.timeline[39], DynamicsAnalyser::timelineMinusInfinity);

    const auto result = analyser.getResult();
    // Silence leaves no block above the absolute gate, so the integrated loudness is -infinity.
    // RMS, crest factor, maximum and range are reported as NaN rather than -infinity.
    EXPECT_FALSE (result.valid);
    EXPECT_EQ (result.integratedLufs, -std::numeric_limits<double>::infinity());
    EXPECT_TRUE (std::isnan (result.rmsDb));
    EXPECT_TRUE (std::isnan (result.crestFactor));
    EXPECT_TRUE (std::isnan (result.maxShortTerm));
    EXPECT_TRUE (std::isnan (result.loudnessRange));
    EXPECT_EQ (result.histogram, std::vector<float> (60, 0.0f));
    EXPECT_NEAR (result.seconds, 4.0, 1e-9);
}

TEST (DynamicsAnalyser, SteadyToneHasNoRangeAndAllItsWeightInOneBin)
{
    DynamicsAnalyser analyser;
    prepared (analyser, 48000.0);
    // dbToGain (-20) is 0.1, the same peak as the default tone.
    const double amplitude = TestSignals::dbToGain (-20.0);
    feedTone (analyser, 10.0, amplitude);
    const auto result = analyser.getResult();

    ASSERT_TRUE (result.valid);
    // With one steady level, every block and short-term value is the same, so no spread remains
    // for the range and the loudest section.
    EXPECT_NEAR (result.integratedLufs, -20.0, 0.05);
    EXPECT_NEAR (result.loudnessRange, 0.0, 0.01);
    EXPECT_NEAR (result.loudestSection, 0.0, 0.01);
    EXPECT_NEAR (result.samplePeakDb, -20.0, 0.01);
    EXPECT_NEAR (result.truePeakDb, -20.0, 0.05);
    EXPECT_NEAR (result.rmsDb, -23.01, 0.01); // a sine's RMS is 3.01 dB below its peak
    EXPECT_NEAR (result.crestFactor, 3.01, 0.02);
    EXPECT_NEAR (result.peakToLoudness, 0.0, 0.1);
    EXPECT_NEAR (result.seconds, 10.0, 1e-9);

    for (const double v : analyser.shortTermValues)
        EXPECT_NEAR (v, result.integratedLufs, 0.01);

    // Every value within rounding of the integrated loudness: all weight in bin 47 or 48.
    ASSERT_EQ (result.histogram.size(), 60u);
    EXPECT_FLOAT_EQ (result.histogram[47] + result.histogram[48], 1.0f);
}

TEST (DynamicsAnalyser, ValueEqualToIntegratedLoudnessFallsInBin48)
{
    DynamicsAnalyser analyser;
    injectState (analyser, exactEnergy, std::vector<double> (5, exactLufs));
    const auto result = analyser.getResult();

    ASSERT_TRUE (result.valid);
    EXPECT_EQ (result.integratedLufs, exactLufs);
    EXPECT_EQ (result.loudnessRange, 0.0);
    EXPECT_EQ (result.loudestSection, 0.0);
    // Bin 48 starts at the integrated loudness. All five equal values land in it, so its share is
    // 1.0.
    EXPECT_EQ (result.histogram[48], 1.0f);
}

TEST (DynamicsAnalyser, HistogramBinsHalfLuAndClampsAtBothEnds)
{
    const double i = exactLufs;
    struct Case
    {
        double relativeLu;
        int bin;
    };
    // The cases fit bin = 48 + floor (2 × relative LU), clamped to 0..59. For example, -0.25 gives
    // 47, 0.25 gives 48, 5.25 gives 58, 5.75 gives 59, and -23.25 gives 48 - 47 = 1. Values of
    // -23.75 and below go to 0, and 5.75 and above go to 59.
    const Case cases[] = {{-30.0, 0}, {-23.75, 0}, {-23.25, 1}, {-0.25, 47},
                          {0.25, 48}, {5.25, 58},  {5.75, 59},  {12.0, 59}};

    std::vector<double> values;
    std::vector<float> expected (60, 0.0f);

    for (const auto& c : cases)
    {
        values.push_back (i + c.relativeLu);
        expected[(size_t) c.bin] += 1.0f;
    }

    // Each value carries an equal share, 1/8 here, so the expected histogram sums to one.
    for (auto& share : expected)
        share /= (float) values.size();

    DynamicsAnalyser analyser;
    injectState (analyser, exactEnergy, values);
    const auto result = analyser.getResult();

    EXPECT_EQ (result.histogram, expected);
    EXPECT_NEAR (result.maxShortTerm, i + 12.0, 1e-12);
    // loudestSection is the maximum short-term value less the integrated loudness: (i + 12) - i =
    // 12.
    EXPECT_NEAR (result.loudestSection, 12.0, 1e-12);
}

TEST (DynamicsAnalyser, LoudnessRangeGatesAbsolutelyAndRelatively)
{
    struct Case
    {
        const char* name;
        std::vector<double> shortTerm;
        double expectedRange; // NaN: no range
        double expectedMax;
    };

    // An expected NaN means the measurement is absent. same() lets it compare equal to a NaN
    // result.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        // -45 lies below the relative gate (20 LU under the power mean of the others, about -43.6)
        // and -80 below the absolute gate; the rest spans 10 LU.
        {"relative gate", {-20.0, -20.0, -30.0, -30.0, -45.0, -80.0}, 10.0, -20.0},
        {"one value above -70", {-75.0, -30.0, -80.0}, none, -30.0},
        {"the absolute gate is strict", {-70.0, -30.0}, none, -30.0},
        {"only negative infinity", {-std::numeric_limits<double>::infinity()}, none, none},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DynamicsAnalyser analyser;
        injectState (analyser, exactEnergy, c.shortTerm);
        const auto result = analyser.getResult();

        EXPECT_TRUE (same (result.loudnessRange, c.expectedRange)) << result.loudnessRange;
        EXPECT_TRUE (same (result.maxShortTerm, c.expectedMax)) << result.maxShortTerm;
        // The result is valid exactly when a maximum exists. With only -infinity values there is
        // none, while one value above -70 still gives a maximum but no range.
        EXPECT_EQ (result.valid, ! std::isnan (c.expectedMax));
    }
}

TEST (DynamicsAnalyser, CrestFactorUsesSamplePeakAndPeakToLoudnessUsesTruePeak)
{
    // A full-scale sine at a quarter of the rate sampled at 45 degrees: samples at +-0.7071,
    // inter-sample peaks near 1.
    DynamicsAnalyser analyser;
    prepared (analyser, 48000.0);
    const auto tone = TestSignals::sine (12000.0, 48000.0, 48000 * 4, 1.0, TestSignals::pi / 4.0);
    analyser.process (tone.data(), tone.data(), (int) tone.size());
    const auto result = analyser.getResult();

    // Every sample is ±0.7071, which is 20 log10 (0.7071) ≈ -3.01 dB.
    EXPECT_NEAR (result.samplePeakDb, -3.01, 0.01);
    // The expected true peak is a gain of 0.992, about -0.07 dB, just under full scale.
    EXPECT_NEAR (result.truePeakDb, TestSignals::gainToDb (0.992), 0.05);
    EXPECT_NEAR (result.rmsDb, -3.01, 0.01);
    EXPECT_NEAR (result.crestFactor, result.samplePeakDb - result.rmsDb, 1e-12);
    // For this signal the sample peak equals the RMS, so the crest factor is near 0 dB even though
    // the true peak is 3 dB higher.
    EXPECT_NEAR (result.crestFactor, 0.0, 0.02);
    EXPECT_NEAR (result.peakToLoudness, result.truePeakDb - result.integratedLufs, 1e-12);
}

TEST (DynamicsAnalyser, NullRightChannelMeasuresLikeTheLeftChannelTwice)
{
    const auto noise = TestSignals::whiteNoise (48000 * 5, 0.3, 42);
    DynamicsAnalyser mono, twice;
    prepared (mono, 48000.0);
    prepared (twice, 48000.0);

    // Chunks of 777 frames do not line up with 4800-frame blocks, so both analysers split blocks
    // mid-way in the same places.
    for (int start = 0; start < (int) noise.size(); start += 777)
    {
        const int n = std::min (777, (int) noise.size() - start);
        // The right channel is passed as nullptr. Every result must match feeding the left channel
        // to both inputs.
        mono.process (noise.data() + start, nullptr, n);
        twice.process (noise.data() + start, noise.data() + start, n);
    }

    const auto a = mono.getResult();
    const auto b = twice.getResult();
    ASSERT_TRUE (a.valid);

    for (const auto& [x, y] : {std::pair{a.integratedLufs, b.integratedLufs},
                               {a.loudnessRange, b.loudnessRange},
                               {a.truePeakDb, b.truePeakDb},
                               {a.samplePeakDb, b.samplePeakDb},
                               {a.rmsDb, b.rmsDb},
                               {a.crestFactor, b.crestFactor},
                               {a.peakToLoudness, b.peakToLoudness},
                               {a.maxShortTerm, b.maxShortTerm},
                               {a.loudestSection, b.loudestSection},
                               {a.seconds, b.seconds}})
        EXPECT_TRUE (same (x, y)) << x << " vs " << y;

    EXPECT_EQ (a.histogram, b.histogram);
    ASSERT_EQ (a.timeline.size(), b.timeline.size());
    for (size_t i = 0; i < a.timeline.size(); ++i)
        EXPECT_TRUE (same (a.timeline[i], b.timeline[i])) << i;
}

TEST (DynamicsAnalyser, ResetStartsAFreshMeasurement)
{
    DynamicsAnalyser analyser;
    prepared (analyser, 48000.0);
    feedTone (analyser, 4.05);
    // Moving the time before reset shows that reset also puts position back to zero.
    analyser.setTime (100.0);
    analyser.reset();

    EXPECT_FALSE (analyser.hasData);
    EXPECT_EQ (analyser.duration, 0.0);
    EXPECT_EQ (analyser.position, 0.0);
    EXPECT_EQ (analyser.samplesInBlock, 0);
    EXPECT_EQ (analyser.samplePeak, 0.0f);
    EXPECT_EQ (analyser.truePeak, 0.0f);
    EXPECT_EQ (analyser.gatedSamples, 0);
    EXPECT_TRUE (analyser.loudness.blocks.empty());
    EXPECT_TRUE (analyser.shortTermWindow.empty());
    EXPECT_TRUE (analyser.shortTermValues.empty());
    EXPECT_TRUE (analyser.timeline.empty());

    // The filters are designed again with cleared states: the same audio measures the same.
    DynamicsAnalyser fresh;
    prepared (fresh, 48000.0);
    analyser.setTime (0.0);
    feedTone (analyser, 4.0);
    feedTone (fresh, 4.0);
    // Exact equality: a reset analyser must give the same integrated loudness as a new one, to the
    // bit.
    EXPECT_EQ (analyser.getResult().integratedLufs, fresh.getResult().integratedLufs);
}

TEST (DynamicsAnalyser, InterpolatedPercentile)
{
    const std::vector<double> four{1.0, 2.0, 3.0, 4.0};
    // The fraction scales to a position of fraction × (size - 1), and the result interpolates
    // between neighbours. For 0.95, 0.95 × 3 = 2.85, giving 3 + 0.85 × (4 - 3) = 3.85. For 0.10
    // the position is 0.3, giving 1.3.
    EXPECT_NEAR (DynamicsAnalyser::interpolatedPercentile (four, 0.95), 3.85, 1e-12);
    EXPECT_NEAR (DynamicsAnalyser::interpolatedPercentile (four, 0.10), 1.3, 1e-12);
    EXPECT_EQ (DynamicsAnalyser::interpolatedPercentile (four, 0.0), 1.0);
    EXPECT_EQ (DynamicsAnalyser::interpolatedPercentile (four, 1.0), 4.0);
    EXPECT_EQ (DynamicsAnalyser::interpolatedPercentile ({5.0}, 0.95), 5.0);

    // Outside its contract: clamped fractions and an empty vector give an answer, not a crash.
    EXPECT_EQ (DynamicsAnalyser::interpolatedPercentile (four, -1.0), 1.0);
    EXPECT_EQ (DynamicsAnalyser::interpolatedPercentile (four, 2.0), 4.0);
    // A NaN fraction gives the first element, the same as a fraction of zero.
    EXPECT_EQ (DynamicsAnalyser::interpolatedPercentile (four, std::numeric_limits<double>::quiet_NaN()), 1.0);
    EXPECT_TRUE (std::isnan (DynamicsAnalyser::interpolatedPercentile ({}, 0.5)));
}

// The true-peak detectors run a vector's width of samples at a time and frame by frame only for
// what is left over. Fed one frame a call the analyser takes only the frame-by-frame steps; any
// other split must end in the same state to the bit: sums, peaks, filter states, short-term
// values and the detectors' histories, with signed zeros, denormals, samples far beyond full
// scale and a NaN in the signal.
TEST (DynamicsAnalyser, AnySplitMeasuresExactlyWhatFrameByFrameMeasures)
{
    // The 123 extra frames leave a partial block at the end and a short last chunk for every chunk
    // size.
    constexpr int frames = 48000 * 4 + 123;
    auto left = TestSignals::whiteNoise (frames, 0.5, 11);
    auto right = TestSignals::whiteNoise (frames, 0.5, 12);
    // Negative zero, the smallest denormal and values far beyond full scale are planted at fixed
    // frames on each channel.
    left[1000] = -0.0f;
    right[1001] = std::numeric_limits<float>::denorm_min();
    left[70000] = 1.0e20f;
    right[90000] = -3.0e30f;

    auto withNaN = right;
    // The second pass repeats everything with one NaN on the right channel, and every split must
    // still match the frame-by-frame run.
    withNaN[150000] = std::numeric_limits<float>::quiet_NaN();

    const auto bits = [] (auto value)
    {
        // The value is copied into a zeroed 64-bit word, so floats and doubles compare by raw
        // bytes. NaN then equals itself, and -0 differs from +0.
        uint64_t b = 0;
        std::memcpy (&b, &value, sizeof (value));
        return b;
    };

    for (const auto* rightSignal : {&right, &withNaN})
    {
        DynamicsAnalyser byFrame;
        prepared (byFrame, 48000.0);

        for (int i = 0; i < frames; ++i)
            byFrame.process (left.data() + i, rightSignal->data() + i, 1);

        // Chunk sizes include small odd ones, a block length and sizes spanning several blocks, so
        // splits fall both inside and across blocks.
        for (const int chunk : {7, 8, 13, 256, 4800, 32768})
        {
            SCOPED_TRACE (chunk);
            DynamicsAnalyser byChunk;
            prepared (byChunk, 48000.0);

            for (int start = 0; start < frames; start += chunk)
                byChunk.process (left.data() + start, rightSignal->data() + start, std::min (chunk, frames - start));

            EXPECT_EQ (bits (byChunk.truePeak), bits (byFrame.truePeak));
            EXPECT_EQ (bits (byChunk.samplePeak), bits (byFrame.samplePeak));
            EXPECT_EQ (bits (byChunk.blockWeightedSum), bits (byFrame.blockWeightedSum));
            EXPECT_EQ (bits (byChunk.blockPlainSum), bits (byFrame.blockPlainSum));
            EXPECT_EQ (bits (byChunk.position), bits (byFrame.position));
            EXPECT_EQ (byChunk.gatedSamples, byFrame.gatedSamples);
            EXPECT_EQ (bits (byChunk.gatedEnergy), bits (byFrame.gatedEnergy));

            for (int c = 0; c < 2; ++c)
            {
                const auto& a = byChunk.filters[c];
                const auto& b = byFrame.filters[c];

                for (const auto& [x, y] : {std::pair{a.shelf.z1, b.shelf.z1},
                                           {a.shelf.z2, b.shelf.z2},
                                           {a.highPass.z1, b.highPass.z1},
                                           {a.highPass.z2, b.highPass.z2}})
                    EXPECT_EQ (bits (x), bits (y));

                EXPECT_EQ (byChunk.truePeakDetectors[c].writeIndex, byFrame.truePeakDetectors[c].writeIndex);
                // The detectors' history arrays are compared byte for byte, together with their
                // write positions.
                EXPECT_EQ (std::memcmp (byChunk.truePeakDetectors[c].history, byFrame.truePeakDetectors[c].history,
                                        sizeof (byFrame.truePeakDetectors[c].history)),
                           0);
            }

            ASSERT_EQ (byChunk.shortTermValues.size(), byFrame.shortTermValues.size());
            // Short-term values are compared as raw bytes after the sizes are checked, so a NaN or
            // signed zero in them must match too.
            EXPECT_EQ (std::memcmp (byChunk.shortTermValues.data(), byFrame.shortTermValues.data(),
                                    byFrame.shortTermValues.size() * sizeof (double)),
                       0);
        }
    }
}
