#pragma once

#include <limits>

// Where the non-finite-input tests put their bad samples, shared by the unit and the end-to-end
// tables so both place them alike.
namespace BadSamples
{
constexpr float infinity = std::numeric_limits<float>::infinity();
inline const float quietNan = std::numeric_limits<float>::quiet_NaN();

enum class Where
{
    firstOfBlock,
    lastOfBlock,
    runAcrossBlocks // runLength samples from the last of a block on
};

constexpr int runLength = 700;

struct Span
{
    int first, count;
};

// The bad samples' indices when they go into the block that starts at blockStart.
constexpr Span spanIn (Where where, int blockStart, int blockSize)
{
    return {where == Where::firstOfBlock ? blockStart : blockStart + blockSize - 1,
            where == Where::runAcrossBlocks ? runLength : 1};
}
} // namespace BadSamples
