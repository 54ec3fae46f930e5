/*
 * Checks PolyphaseLanes::sum against a scalar reference, bit for bit, at both its widest and its
 * narrow vector width, for one channel and for two. plainSums gives each lane the in-order float
 * sum over rows of input times tap, where input row i is i samples before the newest. From row
 * fullRows on, the sign word for that row and lane is ORed into the product's bits.
 * expectEveryWidthToGiveThePlainSums fills taps, sign words and inputs from the shared random
 * source, plants special values in the inputs, and compares the raw bits of every lane. The test
 * repeats every case with flush-to-zero off and on.
 */
#include "analysis/PolyphaseLanes.h"
#include "common/BitExact.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr int laneCount = PolyphaseLanes::laneCount;

// The sums written out one lane at a time, in row order: what every vector width must give.
template <size_t numChannels> void plainSums (const PolyphaseLanes::Batch& batch, float (&sums)[numChannels][laneCount])
{
    for (size_t c = 0; c < numChannels; ++c)
    {
        for (int lane = 0; lane < laneCount; ++lane)
        {
            float sum = 0.0f;

            for (int i = 0; i < batch.rows; ++i)
            {
                // newest points at the latest input, so [-i] walks back one sample per row, and
                // taps are stored row by row with laneCount entries per row.
                float product = batch.newest[c][-i] * batch.taps[i * laneCount + lane];

                if (i >= batch.fullRows)
                {
                    // OR sets the sign bit rather than flipping it, so a product already negative
                    // stays negative, and 0 leaves the product unchanged.
                    const auto bits = BitExact::bitsOf (product) | batch.signs[(i - batch.fullRows) * laneCount + lane];
                    std::memcpy (&product, &bits, sizeof (product));
                }

                // Float accumulation in row order; float addition is not associative, so only a
                // sum in this same order gives the same bits.
                sum += product;
            }

            sums[c][lane] = sum;
        }
    }
}

struct LaneCase
{
    const char* name;
    int rows, fullRows;
    std::vector<std::pair<int, float>> specialInputs; // (rows back from the newest, value)
};

template <size_t numChannels> void expectEveryWidthToGiveThePlainSums (const LaneCase& c, juce::Random& random)
{
    const auto taps = TestSignals::whiteNoise (c.rows * laneCount, 1.0, random.nextInt64());
    // Sign words exist only for rows from fullRows on: 15 rows of laneCount words for 111 rows
    // with 96 full.
    std::vector<uint32_t> signs ((size_t) ((c.rows - c.fullRows) * laneCount));

    for (auto& sign : signs)
        sign = random.nextBool() ? 0x80000000u : 0u;

    std::vector<float> inputs[numChannels];
    PolyphaseLanes::Batch batch;
    batch.taps = taps.data();
    batch.signs = signs.data();
    batch.rows = c.rows;
    batch.fullRows = c.fullRows;

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        inputs[ch] = TestSignals::whiteNoise (c.rows, 1.0, random.nextInt64());

        for (const auto& [back, value] : c.specialInputs)
            inputs[ch][(size_t) (c.rows - 1 - back)] = ch == 0 ? value : -value;

        // Pointing at the last element keeps [-i] inside the vector for every i below rows.
        batch.newest[ch] = inputs[ch].data() + c.rows - 1;
    }

    float expected[numChannels][laneCount], widest[numChannels][laneCount], narrow[numChannels][laneCount];
    plainSums<numChannels> (batch, expected);
    PolyphaseLanes::sum<numChannels> (batch, widest, PolyphaseLanes::Width::widest);
    PolyphaseLanes::sum<numChannels> (batch, narrow, PolyphaseLanes::Width::narrow);

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        for (int lane = 0; lane < laneCount; ++lane)
        {
            EXPECT_EQ (BitExact::bitsOf (widest[ch][lane]), BitExact::bitsOf (expected[ch][lane]))
                << c.name << ", " << numChannels << " channels, channel " << ch << ", lane " << lane;
            EXPECT_EQ (BitExact::bitsOf (narrow[ch][lane]), BitExact::bitsOf (expected[ch][lane]))
                << c.name << ", " << numChannels << " channels, channel " << ch << ", lane " << lane;
        }
    }
}
} // namespace

// The lanes run in vectors as wide as the processor allows; whatever the width, and for one
// channel or two side by side, each lane's sum must be the plain in-order sum, bit for bit,
// through signed zeros, denormals, infinities and NaNs, with and without flush-to-zero.
TEST (PolyphaseLanesTest, EveryWidthGivesThePlainInOrderSumsBitForBit)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float tiny = std::numeric_limits<float>::denorm_min();

    const LaneCase cases[] = {
        {"full rows only", 96, 96, {}},
        {"full and signed rows", 111, 96, {}},
        {"one signed row", 97, 96, {}},
        {"negative zeros and denormals", 110, 96, {{0, -0.0f}, {5, tiny}, {6, -1.0e-39f}, {100, -0.0f}}},
        {"an infinity in a full row", 110, 96, {{40, inf}}},
        {"a NaN in a signed row", 110, 96, {{105, nan}}},
    };

    // A fixed seed keeps every run's data the same; the one generator serves all cases, so each
    // call draws new taps and inputs.
    juce::Random random (27);

    for (const bool flushToZero : {false, true})
    {
        // Held in a unique_ptr so the flush-to-zero mode is on only for the true pass, and it is
        // undone when the pointer is destroyed at the end of that iteration.
        std::unique_ptr<juce::ScopedNoDenormals> noDenormals;

        if (flushToZero)
            noDenormals = std::make_unique<juce::ScopedNoDenormals>();

        for (const auto& c : cases)
        {
            // Placed inside the case loop so a failure report names the denormal mode alongside
            // the case name.
            SCOPED_TRACE (flushToZero ? "flush to zero" : "denormals kept");
            expectEveryWidthToGiveThePlainSums<1> (c, random);
            expectEveryWidthToGiveThePlainSums<2> (c, random);
        }
    }
}
