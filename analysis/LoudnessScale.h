#pragma once

#include <cmath>
#include <limits>

// The loudness scale every meter shares: a K-weighted mean square (summed over channels) reads
// 10 log10 (mean square) + offsetDb LUFS, and the gates that decide which blocks count.
namespace LoudnessScale
{
inline constexpr double offsetDb = -0.691;

// Blocks at or below this never count, in the integrated loudness or in the loudness range.
inline constexpr double absoluteGateLufs = -70.0;

// The integrated loudness keeps the blocks above a tenth (-10 LU) of the mean power of the
// absolutely gated ones.
inline constexpr double integratedRelativeGatePowerRatio = 0.1;

// The loudness range keeps the short-term values above 20 LU below their gated mean power.
inline constexpr double rangeRelativeGateLu = -20.0;

// LUFS of a mean square; -inf for a mean square of 0 or below. Any thread; does not allocate.
inline double lufsFromMeanSquare (double meanSquare) noexcept
{
    return meanSquare > 0.0 ? 10.0 * std::log10 (meanSquare) + offsetDb : -std::numeric_limits<double>::infinity();
}

// The mean square that reads lufs. Any thread; does not allocate.
inline double meanSquareFromLufs (double lufs) noexcept
{
    return std::pow (10.0, (lufs - offsetDb) / 10.0);
}
} // namespace LoudnessScale
