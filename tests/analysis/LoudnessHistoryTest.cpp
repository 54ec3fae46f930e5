/*
 * Tests LoudnessHistory: how 100 ms block energies become blocks, how the gates pick blocks for
 * the integrated loudness, caching, reset, the stream form, restoring from it, and an end-to-end
 * check that feeds it through KWeightingFilter. Most tests set up or inspect the public fields
 * blocks, recentEnergies, cacheValid and gatedBlockCount directly, so they depend on those fields
 * keeping their meaning. Small helpers build energy lists and byte forms: streamOf captures what
 * writeToStream writes, and storedForm builds arbitrary count and value pairs to exercise
 * readFromStream's checks.
 */
#include "analysis/KWeightingFilter.h"
#include "analysis/LoudnessHistory.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The integrated loudness expected when no block passes the absolute gate.
constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

void addEnergies (LoudnessHistory& history, const std::vector<double>& energies)
{
    for (const double e : energies)
        history.addBlockEnergy (e);
}

std::vector<double> repeated (double value, int count)
{
    return std::vector<double> ((size_t) count, value);
}

std::vector<double> concat (std::vector<double> a, const std::vector<double>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

juce::MemoryBlock streamOf (const LoudnessHistory& history)
{
    juce::MemoryOutputStream out;
    history.writeToStream (out);
    return out.getMemoryBlock();
}

// A stored count followed by the given doubles, as a saved state would hold them.
juce::MemoryBlock storedForm (int count, const std::vector<double>& values)
{
    juce::MemoryOutputStream out;
    // The count is written on its own, whatever values.size() is, so forms whose count disagrees
    // with their data can be built.
    out.writeInt (count);

    for (const double v : values)
        out.writeDouble (v);

    return out.getMemoryBlock();
}
} // namespace

TEST (LoudnessHistory, EveryEnergyFromTheFourthClosesABlock)
{
    struct Case
    {
        int energies;
        size_t expectedBlocks;
    };

    // Each case expects energies minus 3 blocks once at least four energies have arrived: 10
    // energies give 7 blocks.
    for (const Case c : {Case{1, 0}, Case{3, 0}, Case{4, 1}, Case{10, 7}, Case{100, 97}})
    {
        LoudnessHistory history;

        for (int i = 1; i <= c.energies; ++i)
            history.addBlockEnergy ((double) i);

        EXPECT_EQ (history.blocks.size(), c.expectedBlocks) << c.energies << " energies";
        EXPECT_LE (history.recentEnergies.size(), (size_t) LoudnessHistory::maxRecentEnergies);
        EXPECT_EQ (history.recentEnergies.back(), (double) c.energies);

        // Blocks are the mean of the last four energies: (i-3 + i-2 + i-1 + i) / 4.
        for (size_t b = 0; b < history.blocks.size(); ++b)
            EXPECT_DOUBLE_EQ (history.blocks[b], (double) b + 2.5) << "block " << b;
    }
}

TEST (LoudnessHistory, GatesAreStrictAndRelativeGateDropsQuietBlocks)
{
    // An energy, not a level; the last check pins it near 1.17e-7, which reads as -70 LUFS after
    // the -0.691 offset.
    const double gate = LoudnessHistory::absoluteGate;

    struct Case
    {
        const char* name;
        std::vector<double> blocks;
        double expectedLufs;
        int64_t expectedGatedBlocks;
    };

    // Worked values: constant 0.1 gives 10 log10(0.1) - 0.691 = -10.691. In the halves case both
    // levels pass the absolute gate, so the count is 20. The mean of 0.01 and 0.00001 sits near
    // -23.7 LUFS, which sets the relative gate near -33.7, so the 0.00001 blocks (-50.7 LUFS) drop
    // out and 0.01 alone gives -20.691.
    const Case cases[] = {
        {"empty", {}, minusInfinity, 0},
        {"digital silence", repeated (0.0, 10), minusInfinity, 0},
        {"exactly at the absolute gate", repeated (gate, 10), minusInfinity, 0},
        {"just above the absolute gate", repeated (std::nextafter (gate, 1.0), 10), -70.0, 10},
        {"constant 0.1", repeated (0.1, 10), -10.691, 10},
        {"loud and quiet halves", concat (repeated (0.01, 10), repeated (0.00001, 10)), -20.691, 20},
        {"quiet blocks below the absolute gate", concat (repeated (0.01, 5), repeated (gate * 0.5, 50)), -20.691, 5},
        {"negative and NaN blocks are never gated in",
         concat (repeated (0.1, 3), {-1.0, std::numeric_limits<double>::quiet_NaN()}), -10.691, 3},
    };

    for (const auto& c : cases)
    {
        LoudnessHistory history;
        history.blocks = c.blocks;

        const double lufs = history.getIntegratedLoudness();

        if (std::isinf (c.expectedLufs))
            EXPECT_EQ (lufs, c.expectedLufs) << c.name;
        else
            EXPECT_NEAR (lufs, c.expectedLufs, 1e-9) << c.name;

        // The count is of blocks above the absolute gate, before the relative gate: 20 in the
        // halves case, though only 10 set the result.
        EXPECT_EQ (history.gatedBlockCount, c.expectedGatedBlocks) << c.name;
    }

    EXPECT_NEAR (gate, 1.1724653e-7, 1e-14);
}

TEST (LoudnessHistory, ResultIsCachedUntilTheNextEnergy)
{
    LoudnessHistory history;
    // Eight energies make five blocks of 0.1.
    addEnergies (history, repeated (0.1, 8));

    EXPECT_NEAR (history.getIntegratedLoudness(), -10.691, 1e-9);
    EXPECT_TRUE (history.cacheValid);
    EXPECT_EQ (history.gatedBlockCount, 5);

    // Changing the blocks behind the cache's back proves the second call does not recompute.
    history.blocks.assign (5, 0.01);
    EXPECT_NEAR (history.getIntegratedLoudness(), -10.691, 1e-9);

    // This energy closes a block of (0.1 + 0.1 + 0.1 + 0.01) / 4 = 0.0775 after the five 0.01
    // blocks. The relative gate then sits near -27.4 LUFS, so all six count, as the next two lines
    // expect.
    history.addBlockEnergy (0.01);
    EXPECT_FALSE (history.cacheValid);
    EXPECT_NEAR (history.getIntegratedLoudness(), 10.0 * std::log10 ((5 * 0.01 + 0.0775) / 6.0) - 0.691, 1e-9);
    EXPECT_EQ (history.gatedBlockCount, 6);
}

TEST (LoudnessHistory, ResetEmptiesAndTheNextReadRecomputes)
{
    LoudnessHistory history;
    addEnergies (history, repeated (0.1, 40));
    ASSERT_NEAR (history.getIntegratedLoudness(), -10.691, 1e-9);
    ASSERT_EQ (history.gatedBlockCount, 37);

    history.reset();
    EXPECT_TRUE (history.blocks.empty());
    EXPECT_TRUE (history.recentEnergies.empty());
    EXPECT_FALSE (history.cacheValid);
    EXPECT_EQ (history.gatedBlockCount, 37); // kept until the next computation

    EXPECT_EQ (history.getIntegratedLoudness(), minusInfinity);
    EXPECT_EQ (history.gatedBlockCount, 0);

    // Reset also cleared recentEnergies, so three energies again form no block.
    addEnergies (history, repeated (0.1, 3));
    EXPECT_TRUE (history.blocks.empty());
}

// The form is a four-byte count followed by eight bytes per block; recentEnergies is not written,
// so three blocks make 4 + 24 = 28 bytes.
TEST (LoudnessHistory, StreamFormIsCountThenLittleEndianDoubles)
{
    LoudnessHistory empty;
    const auto emptyForm = streamOf (empty);
    ASSERT_EQ (emptyForm.getSize(), 4u);
    // An empty history writes only a zero count.
    EXPECT_EQ (emptyForm, juce::MemoryBlock (4, true));

    LoudnessHistory history;
    history.blocks = {1.0, -2.5, 0.001};
    history.recentEnergies = {7.0, 8.0};
    const auto form = streamOf (history);
    ASSERT_EQ (form.getSize(), 28u);

    const unsigned char expectedStart[] = {3, 0, 0, 0,                    // count
                                           0, 0, 0, 0, 0, 0, 0xf0, 0x3f,  // 1.0
                                           0, 0, 0, 0, 0, 0, 0x04, 0xc0}; // -2.5
    EXPECT_EQ (std::memcmp (form.getData(), expectedStart, sizeof (expectedStart)), 0);

    double third = 0.0;
    // Offset 20 is the 4-byte count plus two 8-byte doubles.
    std::memcpy (&third, static_cast<const char*> (form.getData()) + 20, sizeof (third)); // little-endian host
    EXPECT_EQ (third, 0.001);
}

TEST (LoudnessHistory, RestoreReplacesBlocksAndRestartsTheShortTermWindow)
{
    LoudnessHistory source;
    addEnergies (source, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6});

    LoudnessHistory restored;
    // Twelve energies of 0.9 give nine blocks and a cached result, which the restore must replace.
    addEnergies (restored, repeated (0.9, 12));
    ASSERT_NEAR (restored.getIntegratedLoudness(), 10.0 * std::log10 (0.9) - 0.691, 1e-9);

    juce::MemoryInputStream in (streamOf (source), true);
    ASSERT_TRUE (restored.readFromStream (in));
    EXPECT_EQ (restored.blocks, source.blocks);
    EXPECT_TRUE (restored.recentEnergies.empty());
    EXPECT_NEAR (restored.getIntegratedLoudness(), source.getIntegratedLoudness(), 1e-12);

    // The next three energies form no block; the fourth continues the restored blocks.
    addEnergies (restored, {1.0, 1.0, 1.0});
    EXPECT_EQ (restored.blocks.size(), 3u);
    restored.addBlockEnergy (1.0);
    ASSERT_EQ (restored.blocks.size(), 4u);
    // Four energies of 1.0 average to exactly 1.0.
    EXPECT_EQ (restored.blocks.back(), 1.0);
}

TEST (LoudnessHistory, RestoreRejectsBadCounts)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock form;
        bool accepted;
        size_t expectedBlocks;
    };

    // Rejections leave no blocks rather than the old ones. Trailing bytes after the counted blocks
    // are ignored. A stream too short to hold the four-byte count is accepted as an empty history.
    const Case cases[] = {
        {"negative count", storedForm (-1, {}), false, 0},
        {"count above the limit", storedForm (LoudnessHistory::maxStoredBlocks + 1, {}), false, 0},
        {"count 0", storedForm (0, {}), true, 0},
        {"count with all its blocks", storedForm (2, {0.5, 0.25}), true, 2},
        {"count with trailing data after it", storedForm (1, {0.5, 0.25}), true, 1},
        {"count larger than the blocks stored", storedForm (3, {0.5, 0.25}), false, 0},
        {"limit claimed by a short stream", storedForm (LoudnessHistory::maxStoredBlocks, {0.5}), false, 0},
        {"stream shorter than the count", juce::MemoryBlock ("\x01\x00", 2), true, 0},
    };

    for (const auto& c : cases)
    {
        LoudnessHistory history;
        // Each case starts from seven blocks and a valid cache, so the checks below show
        // readFromStream clears both whether or not it accepts.
        addEnergies (history, repeated (0.1, 10));
        (void) history.getIntegratedLoudness();

        // false makes the stream read c.form in place; c.form outlives the stream within this
        // iteration.
        juce::MemoryInputStream in (c.form, false);
        EXPECT_EQ (history.readFromStream (in), c.accepted) << c.name;
        EXPECT_EQ (history.blocks.size(), c.expectedBlocks) << c.name;
        EXPECT_TRUE (history.recentEnergies.empty()) << c.name;
        EXPECT_FALSE (history.cacheValid) << c.name;
    }
}

// Conformance of the gated integrator with K-weighted 100 ms block energies: a
// stereo 1 kHz sine at -23 dBFS per channel reads -23.0 LUFS.
TEST (LoudnessHistory, StereoSineAtMinus23DbfsReadsMinus23Lufs)
{
    constexpr double frequencyHz = 1000.0;
    constexpr double levelDbfs = -23.0;
    constexpr double durationSeconds = 20.0;
    constexpr double toleranceLu = 0.1;

    for (const double sampleRate : {44100.0, 48000.0})
    {
        // 100 ms in samples: 4410 at 44.1 kHz and 4800 at 48 kHz.
        const int blockLength = (int) std::lround (0.1 * sampleRate);
        const auto tone = TestSignals::sine (frequencyHz, sampleRate, (int) (durationSeconds * sampleRate),
                                             TestSignals::dbToGain (levelDbfs));

        KWeightingFilter filters[2];

        for (auto& f : filters)
            f.design (sampleRate);

        LoudnessHistory history;
        double energySum = 0.0;
        int samplesInBlock = 0;

        // Each mono sample goes through both channel filters, and their squared outputs add with
        // equal weight into one block energy.
        for (const float x : tone)
        {
            for (auto& f : filters)
            {
                const double y = f.processSample (x);
                energySum += y * y;
            }

            if (++samplesInBlock == blockLength)
            {
                // The mean energy per sample over the block, summed over the two channels; 20 s
                // gives exactly 200 blocks' worth of energies, so nothing is left over.
                history.addBlockEnergy (energySum / blockLength);
                energySum = 0.0;
                samplesInBlock = 0;
            }
        }

        const double lufs = history.getIntegratedLoudness();
        EXPECT_NEAR (lufs, levelDbfs, toleranceLu) << sampleRate << " Hz";
        // The property name is chosen by which side of 46 kHz the rate lies on.
        RecordProperty (sampleRate < 46000.0 ? "lufsAt44100" : "lufsAt48000", juce::String (lufs, 4).toStdString());
    }
}
