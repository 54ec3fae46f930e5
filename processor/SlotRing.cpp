/*
 * Implements the handoff with one mutex and one condition variable shared by both sides: each
 * change is made under the lock, then all waiters are woken, since producer and consumer wait on
 * the same variable.
 */
#include "processor/SlotRing.h"

// A count below 1 becomes 1, so the modulo arithmetic never divides by zero.
SlotRing::SlotRing (int slotCount) : numSlots (juce::jmax (1, slotCount)) {}

int SlotRing::acquireFree()
{
    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [this] { return stopped || filledCount < numSlots; });
    // The free slot follows the queued ones: with 4 slots, firstFilled 3 and 2 filled, it is (3 +
    // 2) % 4 = 1.
    return stopped ? -1 : (firstFilled + filledCount) % numSlots;
}

void SlotRing::publish()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        ++filledCount;
    }

    changed.notify_all();
}

int SlotRing::acquireFilled()
{
    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [this] { return stopped || filledCount > 0 || closed; });

    // stop() wins even over queued slots; after close(), an empty queue ends the wait.
    if (stopped || filledCount == 0)
        return -1;

    consumerHolds = true;
    return firstFilled;
}

void SlotRing::release()
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        // A release with no slot held is ignored, so the ring never advances twice.
        if (! consumerHolds)
            return;

        consumerHolds = false;
        firstFilled = (firstFilled + 1) % numSlots;
        --filledCount;
    }

    changed.notify_all();
}

void SlotRing::stop()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopped = true;
    }

    changed.notify_all();
}

void SlotRing::close()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        closed = true;
    }

    changed.notify_all();
}
