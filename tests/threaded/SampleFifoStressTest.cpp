#include "analysis/BlockEnergyFifo.h"
#include "analysis/StereoFifo.h"
#include "analysis/TimedStereoFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

// One producer thread and one consumer thread per FIFO, as on the audio and message threads.
// Every frame carries its index, so the consumer can tell whether a frame arrived once, in order
// and intact; the producer records which blocks the FIFO took, so the test can tell afterwards
// whether every dropped block (or block tail) was dropped whole. Bounded in frames, and in time once
// the FIFO has been seen full, so it stays short under ThreadSanitizer yet always meets a drop, how
// slow the machine may be.

namespace
{
constexpr juce::int64 framesToOffer = 6000000; // below 2^24: indices are exact in float
constexpr int maxBlockFrames = 40000;
constexpr auto timeLimit = std::chrono::seconds (3);

float leftValue (juce::int64 index)
{
    return (float) index;
}
float rightValue (juce::int64 index)
{
    return (float) (index ^ 0x5a5a5a);
}

// Mostly audio-callback sizes, sometimes large ones, sometimes single frames.
int drawBlockSize (std::mt19937& rng)
{
    const auto kind = rng() % 20;

    if (kind == 0)
        return 1;

    if (kind < 15)
        return 1 + (int) (rng() % 1024);

    return 1 + (int) (rng() % maxBlockFrames);
}

struct FrameRun
{
    juce::int64 start;
    juce::int64 length;

    bool operator== (const FrameRun& other) const { return start == other.start && length == other.length; }
};

// Appends [start, start + length) to a list of runs, merging with the last run when contiguous.
void appendRun (std::vector<FrameRun>& runs, juce::int64 start, juce::int64 length)
{
    if (length <= 0)
        return;

    if (! runs.empty() && runs.back().start + runs.back().length == start)
        runs.back().length += length;
    else
        runs.push_back ({start, length});
}

// Runs the producer and the consumer on two threads. The consumer starts draining only once the
// producer has seen the FIFO full (or has finished), so every run meets the drop rule; then it
// drains with irregular pauses until the producer is done and the FIFO is empty.
template <typename Produce, typename DrainOnce> void runPair (Produce produce, DrainOnce drainOnce)
{
    std::atomic<bool> sawDrop{false}, producerDone{false};

    std::thread producer (
        [&]
        {
            produce (sawDrop);
            producerDone = true;
        });

    std::thread consumer (
        [&]
        {
            std::mt19937 rng (7);

            while (! sawDrop && ! producerDone)
                std::this_thread::yield();

            for (;;)
            {
                const bool finished = producerDone.load();
                drainOnce();

                if (finished)
                {
                    drainOnce(); // everything published before producerDone was set is now read
                    break;
                }

                if (rng() % 40 == 0)
                    std::this_thread::sleep_for (std::chrono::milliseconds (3));
                else
                    std::this_thread::sleep_for (std::chrono::microseconds (rng() % 300));
            }
        });

    producer.join();
    consumer.join();
}

bool outOfTime (std::chrono::steady_clock::time_point started, const std::atomic<bool>& sawDrop)
{
    return sawDrop.load() && std::chrono::steady_clock::now() - started > timeLimit;
}

// Offers numbered stereo blocks of varied sizes, with short pauses now and then, until the frame
// budget or the time limit runs out. offer (left, right, size, firstIndex) returns false when the
// FIFO dropped any of the block's frames.
template <typename Offer> void offerNumberedBlocks (unsigned seed, std::atomic<bool>& sawDrop, Offer offer)
{
    std::mt19937 rng (seed);
    std::vector<float> left ((size_t) maxBlockFrames), right ((size_t) maxBlockFrames);
    const auto started = std::chrono::steady_clock::now();

    for (juce::int64 next = 0; next < framesToOffer && ! outOfTime (started, sawDrop);)
    {
        const int size = drawBlockSize (rng);

        for (int i = 0; i < size; ++i)
        {
            left[(size_t) i] = leftValue (next + i);
            right[(size_t) i] = rightValue (next + i);
        }

        if (! offer (left.data(), right.data(), size, next))
            sawDrop = true;

        next += size;

        if (rng() % 8 == 0)
            std::this_thread::sleep_for (std::chrono::microseconds (50));
    }
}
} // namespace

TEST (SampleFifoStress, TimedStereoFifoDeliversWholeBlocksOnceInOrderAndDropsWholeBlocks)
{
    auto fifo = std::make_unique<TimedStereoFifo>();
    const juce::int64 positionOffset = 1LL << 36; // positions need 64 bits

    struct Offered
    {
        juce::int64 start;
        int size;
        bool accepted;
    };
    std::vector<Offered> offered;

    std::vector<FrameRun> deliveredBlocks;
    std::atomic<int> consumerFaults{0};

    runPair (
        [&] (std::atomic<bool>& sawDrop)
        {
            offerNumberedBlocks (1, sawDrop,
                                 [&] (const float* l, const float* r, int size, juce::int64 first)
                                 {
                                     const bool accepted = fifo->write (l, r, size, positionOffset + first);
                                     offered.push_back ({first, size, accepted});
                                     return accepted;
                                 });
        },
        [&]
        {
            juce::int64 blockStart = 0, expectedPosition = 0, blockLength = 0;
            bool firstPiece = true;

            const auto consume = [&] (const float* l, const float* r, int n, juce::int64 position)
            {
                const juce::int64 first = position - positionOffset;

                if (firstPiece)
                {
                    blockStart = first;
                    expectedPosition = first;
                    firstPiece = false;
                }

                // The second piece of a wrapped block continues where the first ended.
                if (first != expectedPosition)
                    ++consumerFaults;

                for (int i = 0; i < n; ++i)
                    if (l[i] != leftValue (first + i) || r[i] != rightValue (first + i))
                        ++consumerFaults;

                expectedPosition = first + n;
                blockLength += n;
            };

            for (;;)
            {
                firstPiece = true;
                blockLength = 0;

                if (! fifo->readBlock (consume))
                    break;

                deliveredBlocks.push_back ({blockStart, blockLength});
            }
        });

    std::vector<FrameRun> acceptedBlocks;
    size_t dropped = 0;

    for (const auto& block : offered)
    {
        if (block.accepted)
            acceptedBlocks.push_back ({block.start, block.size});
        else
            ++dropped;
    }

    EXPECT_EQ (consumerFaults.load(), 0);
    EXPECT_GT (dropped, 0u);
    EXPECT_GT (acceptedBlocks.size(), 0u);
    EXPECT_TRUE (deliveredBlocks == acceptedBlocks)
        << deliveredBlocks.size() << " delivered, " << acceptedBlocks.size() << " accepted";
}

TEST (SampleFifoStress, StereoFifoDeliversEveryStoredFrameOnceInOrderAndOnlyBlockPrefixes)
{
    auto fifo = std::make_unique<StereoFifo>();

    std::vector<FrameRun> storedRuns, deliveredRuns;
    size_t partialOrDropped = 0;
    std::atomic<int> consumerFaults{0};

    runPair (
        [&] (std::atomic<bool>& sawDrop)
        {
            offerNumberedBlocks (2, sawDrop,
                                 [&] (const float* l, const float* r, int size, juce::int64 first)
                                 {
                                     const int stored = fifo->write (l, r, size);
                                     appendRun (storedRuns, first, stored);
                                     partialOrDropped += stored < size ? 1 : 0;
                                     return stored == size;
                                 });
        },
        [&]
        {
            fifo->readAll (
                [&] (const float* l, const float* r, int n)
                {
                    for (int i = 0; i < n; ++i)
                    {
                        const auto index = (juce::int64) l[i];

                        if (r[i] != rightValue (index) ||
                            (! deliveredRuns.empty() &&
                             index < deliveredRuns.back().start + deliveredRuns.back().length))
                            ++consumerFaults;

                        appendRun (deliveredRuns, index, 1);
                    }
                });
        });

    EXPECT_EQ (consumerFaults.load(), 0);
    EXPECT_GT (partialOrDropped, 0u);
    EXPECT_FALSE (storedRuns.empty());
    EXPECT_TRUE (deliveredRuns == storedRuns)
        << deliveredRuns.size() << " delivered runs, " << storedRuns.size() << " stored runs";
}

TEST (SampleFifoStress, BlockEnergyFifoDeliversEveryStoredValueOnceInOrder)
{
    BlockEnergyFifo fifo;
    constexpr int valuesToOffer = 200000;

    std::vector<double> stored, delivered;
    stored.reserve (valuesToOffer);
    delivered.reserve (valuesToOffer);
    size_t dropped = 0;

    runPair (
        [&] (std::atomic<bool>& sawDrop)
        {
            std::mt19937 rng (3);
            const auto started = std::chrono::steady_clock::now();

            for (int i = 0; i < valuesToOffer && ! outOfTime (started, sawDrop); ++i)
            {
                if (fifo.write (i))
                {
                    stored.push_back (i);
                }
                else
                {
                    ++dropped;
                    sawDrop = true;
                }

                if (rng() % 256 == 0)
                    std::this_thread::sleep_for (std::chrono::microseconds (50));
            }
        },
        [&]
        {
            double value = 0.0;

            while (fifo.read (value))
                delivered.push_back (value);
        });

    EXPECT_GT (dropped, 0u);
    EXPECT_FALSE (stored.empty());
    EXPECT_EQ (delivered, stored);
}
