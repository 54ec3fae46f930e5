/*
 * Decodes the source on its own thread into ring slots and hands them to next() one at a time. The
 * consumer's slot goes back to the ring only on the following next() call, so getChunk() stays
 * valid until then.
 */
#include "processor/BackgroundDecoder.h"

// framesPerChunk is clamped to at least 1 (0 becomes 1), so each full chunk holds frames.
BackgroundDecoder::BackgroundDecoder (ReferenceSource& sourceToRead, int framesPerChunk, juce::int64 maxFrames)
    : source (sourceToRead), chunkFrames (juce::jmax (1, framesPerChunk)), maxPosition (maxFrames)
{
    for (auto& slot : slots)
        slot.buffer.setSize (2, chunkFrames);

    thread = std::thread ([this] { run(); });
}

BackgroundDecoder::~BackgroundDecoder()
{
    ring.stop();

    if (thread.joinable())
        thread.join();
}

int BackgroundDecoder::next()
{
    if (holding)
        ring.release();

    const int index = ring.acquireFilled();
    holding = index >= 0;

    if (index < 0)
        return 0; // nothing follows the chunk that ended the file

    current = index;
    const auto& slot = slots[index];

    if (slot.failed)
        std::rethrow_exception (error);

    return slot.held;
}

void BackgroundDecoder::run()
{
    for (int index; (index = ring.acquireFree()) >= 0;)
    {
        // The slot is this thread's until it is published.
        auto& slot = slots[index];

        try
        {
            slot.held = source.readNext (slot.buffer, chunkFrames, maxPosition);
        }
        catch (...)
        {
            error = std::current_exception();
            slot.failed = true;
        }

        // Any short result ends decoding: 0 at the file's end or -1 both fall below chunkFrames.
        const bool last = slot.failed || slot.held < chunkFrames;
        ring.publish();

        if (last)
        {
            // Closing after the publish lets the consumer still take this last chunk.
            ring.close();
            return;
        }
    }
}
