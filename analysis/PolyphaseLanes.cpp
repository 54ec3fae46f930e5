/*
 * Computes laneCount resampler outputs per channel at once, one per float lane. sumRows carries
 * each lane's running total in vectors of a given byte width. sum takes the wide path only when it
 * is asked for and the running processor has it; otherwise it takes the narrow one. Only one and
 * two channels are instantiated.
 */
#include "analysis/PolyphaseLanes.h"
#include "platform/VectorLanes.h"

namespace PolyphaseLanes
{
namespace
{
template <size_t bytes, size_t numChannels>
[[gnu::always_inline]] inline void sumRows (const Batch& batch, float (&sums)[numChannels][laneCount]) noexcept
{
    using V = VectorLanes::Of<bytes>;
    using Vector = typename V::Floats;
    // With 16-byte vectors, width is 4 and the 16 lanes take 4 vectors; each row then loads 4 tap
    // vectors.
    constexpr size_t width = bytes / sizeof (float);
    constexpr size_t numVectors = (size_t) laneCount / width;
    static_assert (laneCount % width == 0, "a batch fills whole vectors");

    // The input spread to every lane: x - +0 is x to the bit, -0 and NaN included (adding +0
    // would turn -0 into +0).
    const Vector zero = {};
    Vector totals[numChannels][numVectors] = {};
    const float* row = batch.taps;
    const uint32_t* signs = batch.signs;
    int i = 0;

    // Each row's taps are loaded once for every channel.
    for (; i < batch.fullRows; ++i, row += laneCount)
    {
        Vector taps[numVectors];

        for (size_t v = 0; v < numVectors; ++v)
            taps[v] = *reinterpret_cast<const typename V::LooseFloats*> (row + v * width);

        for (size_t c = 0; c < numChannels; ++c)
        {
            const Vector x = batch.newest[c][-i] - zero;

            for (size_t v = 0; v < numVectors; ++v)
                totals[c][v] = totals[c][v] + x * taps[v];
        }
    }

    // Rows past fullRows are padding for some lanes. ORing the stored sign bit into the product
    // makes those lanes add -0, which leaves any sum unchanged.
    for (; i < batch.rows; ++i, row += laneCount, signs += laneCount)
    {
        Vector taps[numVectors];
        typename V::Bits signBits[numVectors];

        for (size_t v = 0; v < numVectors; ++v)
        {
            taps[v] = *reinterpret_cast<const typename V::LooseFloats*> (row + v * width);
            // The sign table starts at row fullRows, which is why signs advances only in this
            // loop.
            signBits[v] = *reinterpret_cast<const typename V::LooseBits*> (signs + v * width);
        }

        for (size_t c = 0; c < numChannels; ++c)
        {
            const Vector x = batch.newest[c][-i] - zero;

            for (size_t v = 0; v < numVectors; ++v)
                totals[c][v] = totals[c][v] + (Vector) ((typename V::Bits) (x * taps[v]) | signBits[v]);
        }
    }

    // Each channel's totals are written back lane by lane into its row of sums.
    for (size_t c = 0; c < numChannels; ++c)
        for (size_t v = 0; v < numVectors; ++v)
            *reinterpret_cast<typename V::LooseFloats*> (sums[c] + v * width) = totals[c][v];
}

#if AURELITH_HAS_WIDE_LANES
template <size_t numChannels>
AURELITH_WIDE_LANES void sumWide (const Batch& batch, float (&sums)[numChannels][laneCount]) noexcept
{
    sumRows<VectorLanes::wideBytes, numChannels> (batch, sums);
}
#endif
} // namespace

template <size_t numChannels> void sum (const Batch& batch, float (&sums)[numChannels][laneCount], Width width) noexcept
{
    static_cast<void> (width); // only x86 offers a choice
#if AURELITH_HAS_WIDE_LANES
    // The result is bit-identical either way, so the choice affects speed alone.
    if (width == Width::widest && VectorLanes::hasWideLanes())
    {
        sumWide<numChannels> (batch, sums);
        return;
    }
#endif

    sumRows<VectorLanes::narrowBytes, numChannels> (batch, sums);
}

// Only the one- and two-channel forms exist, matching maxChannels.
template void sum<1> (const Batch&, float (&)[1][laneCount], Width) noexcept;
template void sum<2> (const Batch&, float (&)[2][laneCount], Width) noexcept;
} // namespace PolyphaseLanes
