#pragma once

#include "platform/VectorLanes.h"

#include <cstddef>
#include <cstdint>

// The inner sums of the polyphase resampler's batched path: laneCount outputs of each channel
// at once, one per vector lane, every lane adding its own products in the order of its rows.
// The widest vectors the processor runs (checked once, at the first call) carry the lanes; the
// sums are the same to the bit whatever the width, since each lane still does one multiply and
// one add per row, in row order.
namespace PolyphaseLanes
{
constexpr int laneCount = 16;
constexpr size_t maxChannels = 2;

struct Batch
{
    const float* taps = nullptr;      // rows x laneCount: row i meets input newest[-i]
    const uint32_t* signs = nullptr;  // (rows - fullRows) x laneCount: sign bits set on each product
    int rows = 0;                     // rows in all
    int fullRows = 0;                 // the first rows, whose products keep their own sign
    const float* newest[maxChannels]; // each channel's newest input of the batch
};

using Width = VectorLanes::Width;

// sums[c][l] = the float sum, from +0, of lane l's products over the rows in order: row i adds
// newest[c][-i] * taps[i][l], with the sign bit of that product set in the rows from fullRows on
// where signs[i - fullRows][l] has it. No allocation; any thread.
template <size_t numChannels>
void sum (const Batch& batch, float (&sums)[numChannels][laneCount], Width width = Width::widest) noexcept;
} // namespace PolyphaseLanes
