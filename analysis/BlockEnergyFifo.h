#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** Lock-free single-producer single-consumer queue of 100 ms block energies.
    When full, the newest value is dropped. */
class BlockEnergyFifo
{
public:
    static constexpr int numSlots = 4096; // holds numSlots - 1 energies (409.5 s of blocks)

    /** Allocates the ring. Any thread, before the FIFO is shared. */
    BlockEnergyFifo();

    /** Stores one energy; returns false when the ring was full and the value was dropped.
        Audio thread; never allocates or blocks. */
    bool write (double energy) noexcept;

    /** Takes the oldest energy; false when none is ready. Message thread. */
    bool read (double& energy) noexcept;

    /** Energies ready for the reader. Any thread; the answer may be stale at once. */
    int getNumReady() const noexcept { return fifo.getNumReady(); }

private:
    juce::AbstractFifo fifo{numSlots};
    std::vector<double> energies;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlockEnergyFifo)
};
