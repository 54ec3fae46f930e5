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
    ring.stop();

    if (thread.joinable())
        thread.join();
}

void BackgroundMeasurer::push (const float* left, const float* right, int count)
{
    if (count <= 0)
        return;

    const int index = ring.acquireFree();

    if (index < 0)
        return;

    // The slot is the producer's until it is published.
    auto& slot = slots[index];
    slot.channels[0].assign (left, left + count);
    slot.channels[1].assign (right, right + count);
    slot.count = count;
    ring.publish();
}

void BackgroundMeasurer::finish()
{
    ring.close();

    if (thread.joinable())
        thread.join();

    if (error != nullptr)
        std::rethrow_exception (error);
}

void BackgroundMeasurer::run()
{
    // Ends when stopped, or when drained after finish.
    for (int index; (index = ring.acquireFilled()) >= 0; ring.release())
    {
        // The slot is this thread's until it is released. After a failure the chunks are still
        // taken, so the producer never waits for a slot that no one empties.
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
                error = std::current_exception();
            }
        }
    }
}
