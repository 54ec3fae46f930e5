#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>

// Hands a fixed ring of slots between one producer thread and one consumer thread, in order:
// the producer fills a free slot and publishes it, the consumer takes it, uses it and releases
// it. Either side waits while the ring gives it nothing to do, so memory stays flat however long
// the stream, and the slots' contents need no lock: a slot belongs to one side at a time.
//
// stop() ends the exchange at once for both sides (a cancelled load); close() tells the consumer
// that nothing more comes, so it takes what is queued and then hears the end.
class SlotRing
{
public:
    // Does not allocate; any thread.
    explicit SlotRing (int numSlots);

    // The next slot to fill, waiting while every slot is queued or in use; -1 after stop().
    // The producer's thread.
    int acquireFree();

    // The slot acquireFree gave last is filled and queued. The producer's thread.
    void publish();

    // The oldest queued slot, waiting while none is queued; -1 after stop(), or after close()
    // once the queue is empty. The consumer's thread.
    int acquireFilled();

    // The slot acquireFilled gave last is free again. The consumer's thread.
    void release();

    // Both sides' waits end and return -1 from now on. Any thread.
    void stop();

    // No more slots will be published. The producer's thread.
    void close();

private:
    const int numSlots;

    std::mutex lock;
    std::condition_variable changed;
    int firstFilled = 0;        // the slot the consumer takes next; under lock
    int filledCount = 0;        // queued slots, and the one the consumer holds; under lock
    bool stopped = false;       // under lock
    bool closed = false;        // under lock
    bool consumerHolds = false; // the consumer holds the first filled slot; under lock

    JUCE_DECLARE_NON_COPYABLE (SlotRing)
};
