/*
 * Tests three ring FIFOs that carry audio frames or per-block values from a writer to a consumer.
 * StereoFifo and TimedStereoFifo both report the frames held, and both hand back frames that run
 * across the end of the ring as two pieces, in order. They differ when space runs out: StereoFifo
 * keeps the leading frames that fit, while TimedStereoFifo rejects a whole block together with its
 * position marker. NumberedBlock frames carry their own index, so a Collector can check order,
 * channel pairing and gaps just by comparing values.
 */
#include "analysis/BlockEnergyFifo.h"
#include "analysis/StereoFifo.h"
#include "analysis/TimedStereoFifo.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace
{
// A stereo block whose frames carry their own index: left = first + i, right = -(first + i).
struct NumberedBlock
{
    NumberedBlock (int first, int numFrames) : left ((size_t) numFrames), right ((size_t) numFrames)
    {
        for (int i = 0; i < numFrames; ++i)
        {
            // Each index is stored as a float, which stays exact up to 2^24 (16777216). The
            // largest index used here is 6000399, so exact EXPECT_EQ comparisons are valid.
            left[(size_t) i] = (float) (first + i);
            right[(size_t) i] = -(float) (first + i);
        }
    }

    int size() const { return (int) left.size(); }

    std::vector<float> left, right;
};

struct Piece
{
    int numSamples;
    juce::int64 position;
};

// Collects what a consumer was handed: the pieces, and the left channel frame by frame after
// checking that the right channel matches it.
struct Collector
{
    void add (const float* l, const float* r, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // The negated right channel catches swapped or misaligned channels. For NumberedBlock
            // (5, 3), left is 5, 6, 7 and right must be -5, -6, -7.
            EXPECT_EQ (r[i], -l[i]);
            frames.push_back (l[i]);
        }
    }

    std::vector<Piece> pieces;
    std::vector<float> frames;
};

// Builds the expected left-channel values: range (200000, 3) gives 200000, 200001, 200002.
std::vector<float> range (int first, int count)
{
    std::vector<float> values ((size_t) count);
    std::iota (values.begin(), values.end(), (float) first);
    return values;
}

Collector drainAll (StereoFifo& fifo)
{
    Collector c;
    fifo.readAll (
        [&c] (const float* l, const float* r, int n)
        {
            // readAll's consumer is given no position, so 0 is recorded in its place.
            c.pieces.push_back ({n, 0});
            c.add (l, r, n);
        });
    return c;
}

// Each call drains exactly one block. Passing expectBlock false asserts that readBlock reports
// that no block is queued.
Collector drainBlock (TimedStereoFifo& fifo, bool expectBlock = true)
{
    Collector c;
    const bool found = fifo.readBlock (
        [&c] (const float* l, const float* r, int n, juce::int64 position)
        {
            c.pieces.push_back ({n, position});
            c.add (l, r, n);
        });
    EXPECT_EQ (found, expectBlock);
    return c;
}
} // namespace

TEST (StereoFifo, KeepsTheLeadingFramesThatFitAndDropsTheRest)
{
    auto fifo = std::make_unique<StereoFifo>();
    // One slot is always held back, so a full ring holds numSlots - 1 frames.
    const int capacity = StereoFifo::numSlots - 1;

    const NumberedBlock filler (0, capacity - 500);
    EXPECT_EQ (fifo->write (filler.left.data(), filler.right.data(), filler.size()), capacity - 500);

    const NumberedBlock block (1000000, 1000);
    // Only 500 slots are free, so just the block's first 500 frames go in and the return value is
    // that count.
    EXPECT_EQ (fifo->write (block.left.data(), block.right.data(), block.size()), 500);
    EXPECT_EQ (fifo->getNumReady(), capacity);

    // Full: nothing more goes in.
    EXPECT_EQ (fifo->write (block.left.data(), block.right.data(), block.size()), 0);

    const auto drained = drainAll (*fifo);
    ASSERT_EQ ((int) drained.frames.size(), capacity);
    // The last 500 frames read are 1000000 to 1000499, which is the head of the block, not its
    // tail.
    EXPECT_EQ (std::vector<float> (drained.frames.end() - 500, drained.frames.end()), range (1000000, 500));
    EXPECT_EQ (fifo->getNumReady(), 0);
}

TEST (StereoFifo, EmptyFifoCallsTheConsumerNever)
{
    auto fifo = std::make_unique<StereoFifo>();
    EXPECT_TRUE (drainAll (*fifo).pieces.empty());

    const float sample = 1.0f;
    EXPECT_EQ (fifo->write (&sample, &sample, 0), 0);
    // A negative count is treated like zero: nothing is written and nothing becomes readable.
    EXPECT_EQ (fifo->write (&sample, &sample, -5), 0);
    EXPECT_TRUE (drainAll (*fifo).pieces.empty());
}

TEST (StereoFifo, WrappedFramesArriveInTwoPiecesInOrder)
{
    auto fifo = std::make_unique<StereoFifo>();
    const NumberedBlock first (0, 200000);
    fifo->write (first.left.data(), first.right.data(), first.size());
    // Draining moves both read and write positions to 200000, so the next write starts there.
    drainAll (*fifo);

    const NumberedBlock second (200000, 100000); // crosses the end of the ring at 262144
    fifo->write (second.left.data(), second.right.data(), second.size());
    const auto drained = drainAll (*fifo);

    ASSERT_EQ (drained.pieces.size(), 2u);
    // The first piece ends at the end of the ring: 262144 - 200000 = 62144 frames, leaving 37856
    // frames for the second piece.
    EXPECT_EQ (drained.pieces[0].numSamples, StereoFifo::numSlots - 200000);
    EXPECT_EQ (drained.pieces[1].numSamples, 100000 - (StereoFifo::numSlots - 200000));
    EXPECT_EQ (drained.frames, range (200000, 100000));
}

TEST (TimedStereoFifo, BlockThatDoesNotFitIsDroppedWithItsMarker)
{
    auto fifo = std::make_unique<TimedStereoFifo>();
    const int capacity = TimedStereoFifo::numSlots - 1;

    const NumberedBlock filler (0, capacity - 400);
    ASSERT_TRUE (fifo->write (filler.left.data(), filler.right.data(), filler.size(), 0));

    const NumberedBlock tooBig (5000000, 512);
    // 512 frames will not fit in 400 free slots, so the whole block is rejected and no marker is
    // queued. That is why only one block remains ready.
    EXPECT_FALSE (fifo->write (tooBig.left.data(), tooBig.right.data(), tooBig.size(), 777));
    EXPECT_EQ (fifo->getNumReady(), capacity - 400);
    EXPECT_EQ (fifo->getNumBlocksReady(), 1);

    // A block that fits goes in with its own position, so the reader sees the gap.
    const NumberedBlock fits (6000000, 400);
    // 400 frames exactly fill the slots that are left.
    EXPECT_TRUE (fifo->write (fits.left.data(), fits.right.data(), fits.size(), 123456));

    const auto firstBlock = drainBlock (*fifo);
    ASSERT_EQ (firstBlock.pieces.size(), 1u);
    EXPECT_EQ (firstBlock.pieces[0].position, 0);
    EXPECT_EQ ((int) firstBlock.frames.size(), capacity - 400);

    const auto secondBlock = drainBlock (*fifo);
    ASSERT_FALSE (secondBlock.pieces.empty());
    EXPECT_EQ (secondBlock.pieces[0].position, 123456);
    EXPECT_EQ (secondBlock.frames, range (6000000, 400));

    drainBlock (*fifo, false);
}

TEST (TimedStereoFifo, FullMarkerRingDropsABlockWhoseFramesWouldFit)
{
    auto fifo = std::make_unique<TimedStereoFifo>();
    const NumberedBlock frame (0, 1);

    // The marker ring also holds back one slot. numMarkerSlots - 1 one-frame blocks fill it, even
    // though the frame ring still has plenty of room.
    for (int i = 0; i < TimedStereoFifo::numMarkerSlots - 1; ++i)
        ASSERT_TRUE (fifo->write (frame.left.data(), frame.right.data(), 1, i));

    EXPECT_FALSE (fifo->write (frame.left.data(), frame.right.data(), 1, 9999));
    EXPECT_EQ (fifo->getNumReady(), TimedStereoFifo::numMarkerSlots - 1);

    // Blocks come out one per call, in order; a freed marker slot takes the next block.
    EXPECT_EQ (drainBlock (*fifo).pieces[0].position, 0);
    // Draining one block frees its marker slot, so the same write that failed above now succeeds.
    EXPECT_TRUE (fifo->write (frame.left.data(), frame.right.data(), 1, 9999));

    for (int i = 1; i < TimedStereoFifo::numMarkerSlots - 1; ++i)
        EXPECT_EQ (drainBlock (*fifo).pieces[0].position, i);

    // 9999 comes out last because it was queued after the blocks numbered 1 and up.
    EXPECT_EQ (drainBlock (*fifo).pieces[0].position, 9999);
    drainBlock (*fifo, false);
}

TEST (TimedStereoFifo, WrappedBlockArrivesInTwoPiecesWithContinuousPositions)
{
    auto fifo = std::make_unique<TimedStereoFifo>();
    const NumberedBlock first (0, 400000);
    ASSERT_TRUE (fifo->write (first.left.data(), first.right.data(), first.size(), 0));
    drainBlock (*fifo);

    const NumberedBlock second (400000, 300000); // crosses the end of the ring at 524288
    // 2^40 is far beyond 32-bit range, so any truncation of the position would show in the check.
    const juce::int64 position = 1LL << 40;      // positions are 64-bit
    ASSERT_TRUE (fifo->write (second.left.data(), second.right.data(), second.size(), position));
    const auto block = drainBlock (*fifo);

    // 524288 - 400000 = 124288 frames fit before the end of the ring. The second piece carries the
    // other 175712 frames and starts at position + 124288.
    const int firstPiece = TimedStereoFifo::numSlots - 400000;
    ASSERT_EQ (block.pieces.size(), 2u);
    EXPECT_EQ (block.pieces[0].numSamples, firstPiece);
    EXPECT_EQ (block.pieces[0].position, position);
    EXPECT_EQ (block.pieces[1].numSamples, 300000 - firstPiece);
    EXPECT_EQ (block.pieces[1].position, position + firstPiece);
    EXPECT_EQ (block.frames, range (400000, 300000));
}

TEST (TimedStereoFifo, EmptyOrNegativeBlocksAreNotQueued)
{
    auto fifo = std::make_unique<TimedStereoFifo>();
    const float sample = 1.0f;
    EXPECT_FALSE (fifo->write (&sample, &sample, 0, 5));
    EXPECT_FALSE (fifo->write (&sample, &sample, -3, 5));
    EXPECT_EQ (fifo->getNumBlocksReady(), 0);
    drainBlock (*fifo, false);
}

TEST (BlockEnergyFifo, HoldsCapacityMinusOneAndDropsTheNewest)
{
    BlockEnergyFifo fifo;
    double value = 0.0;
    EXPECT_FALSE (fifo.read (value));

    // Twice round the ring, so that both the full and the wrapped states are met.
    for (int round = 0; round < 2; ++round)
    {
        // The offset keeps the second round's values apart from the first, so a value left over
        // from round one would fail the check.
        const double base = round * 10000.0;

        for (int i = 0; i < BlockEnergyFifo::numSlots - 1; ++i)
            ASSERT_TRUE (fifo.write (base + i));

        // A full ring rejects the newest value and leaves the values it already holds in place.
        EXPECT_FALSE (fifo.write (-1.0));
        EXPECT_EQ (fifo.getNumReady(), BlockEnergyFifo::numSlots - 1);

        for (int i = 0; i < BlockEnergyFifo::numSlots - 1; ++i)
        {
            ASSERT_TRUE (fifo.read (value));
            ASSERT_EQ (value, base + i);
        }

        EXPECT_FALSE (fifo.read (value));
    }
}
