#pragma once

#include "processor/AurelithProcessor.h"

// The tests' way to the processor's state kept behind its locks: they set up measurements and
// check what the timer, the loader and the state calls left there. The caller takes a group's
// lock where another thread may be using the group.
struct ProcessorTestAccess
{
    static MixAnalysis& analysis (AurelithProcessor& processor) { return processor.mixAnalysis; }
    static const MixAnalysis& analysis (const AurelithProcessor& processor) { return processor.mixAnalysis; }
    static ReferenceSlot& reference (AurelithProcessor& processor) { return processor.referenceSlot; }
    static StatusSlot& status (AurelithProcessor& processor) { return processor.statusSlot; }
};
