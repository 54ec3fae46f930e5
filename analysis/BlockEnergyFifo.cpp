/*
 * Hands block energies from one writing thread to one reading thread. They pass through a ring of
 * numSlots doubles indexed by juce::AbstractFifo, and each call moves one value.
 */
#include "analysis/BlockEnergyFifo.h"

BlockEnergyFifo::BlockEnergyFifo() : energies ((size_t) numSlots, 0.0) {}

bool BlockEnergyFifo::write (double energy) noexcept
{
    int start1, size1, start2, size2;
    fifo.prepareToWrite (1, start1, size1, start2, size2);

    if (size1 >= 1)
        energies[(size_t) start1] = energy;
    else if (size2 >= 1)
        energies[(size_t) start2] = energy;

    // When the ring is full both sizes are 0, so nothing is committed.
    fifo.finishedWrite (size1 + size2);
    return size1 + size2 > 0;
}

bool BlockEnergyFifo::read (double& energy) noexcept
{
    int start1, size1, start2, size2;
    fifo.prepareToRead (1, start1, size1, start2, size2);

    if (size1 >= 1)
        energy = energies[(size_t) start1];
    else if (size2 >= 1)
        energy = energies[(size_t) start2];
    else
        return false;

    fifo.finishedRead (1);
    return true;
}
