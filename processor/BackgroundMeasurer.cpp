#include "processor/BackgroundMeasurer.h"

#include <algorithm>

BackgroundMeasurer::BackgroundMeasurer (DynamicsAnalyser& dynamicsToUse, SpectrumAnalyser& spectrumToUse,
                                        int reserveFrames)
    : dynamics (dynamicsToUse), spectrum (spectrumToUse)
{
    for (auto& slot : slots)
        for (auto& channel : slot.channels)
            channel.reserve ((size_t) std::max (0, reserveFrames));

    thread = std::thread ([this] { run(); });
}

BackgroundMeasurer::~BackgroundMeasurer()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }

    changed.notify_all();

    if (thread.joinable())
        thread.join();
}

void BackgroundMeasurer::push (const float* left, const float* right, int count)
{
    if (count <= 0)
        return;

    int index = 0;
    {
        std::unique_lock<std::mutex> guard (lock);
        changed.wait (guard, [this] { return filledCount < numSlots; });
        index = (firstFilled + filledCount) % numSlots;
    }

    // The slot is the producer's until it is counted as filled.
    auto& slot = slots[index];
    slot.channels[0].assign (left, left + count);
    slot.channels[1].assign (right, right + count);
    slot.count = count;

    {
        const std::lock_guard<std::mutex> guard (lock);
        ++filledCount;
    }

    changed.notify_all();
}

void BackgroundMeasurer::finish()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        draining = true;
    }

    changed.notify_all();

    if (thread.joinable())
        thread.join();

    if (error != nullptr)
        std::rethrow_exception (error);
}

void BackgroundMeasurer::run()
{
    for (;;)
    {
        int index = 0;
        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [this] { return stopping || filledCount > 0 || draining; });

            if (stopping || filledCount == 0)
                return; // stopped, or drained after finish

            index = firstFilled;
        }

        // The slot is this thread's until it is handed back. After a failure the chunks are
        // still taken, so the producer never waits for a slot that no one empties.
        const auto& slot = slots[index];

        if (error == nullptr)
        {
            try
            {
                dynamics.process (slot.channels[0].data(), slot.channels[1].data(), slot.count);
                spectrum.process (slot.channels[0].data(), slot.channels[1].data(), slot.count);
            }
            catch (...)
            {
                const std::lock_guard<std::mutex> guard (lock);
                error = std::current_exception();
            }
        }

        {
            const std::lock_guard<std::mutex> guard (lock);
            firstFilled = (firstFilled + 1) % numSlots;
            --filledCount;
        }

        changed.notify_all();
    }
}
