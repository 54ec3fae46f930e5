#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// A sample that is not finite (an infinity or a NaN from a damaged source) would stay in every
// recursive filter state and running sum it reaches, so the filters and measurements take it as
// silence. Any thread; nothing here allocates.
namespace FiniteSamples
{
// The longest run a mask of one bit per sample (bit i for sample i) covers.
constexpr int maxMaskedSamples = 32;

inline bool isFinite (float sample) noexcept
{
    return std::abs (sample) <= std::numeric_limits<float>::max();
}

inline float orZero (float sample) noexcept
{
    return isFinite (sample) ? sample : 0.0f;
}

// Written without an early exit, so the compiler can test several samples at once.
inline bool allFinite (const float* samples, int numSamples) noexcept
{
    bool all = true;
    for (int i = 0; i < numSamples; ++i)
        all &= isFinite (samples[i]);
    return all;
}

// Zeroes the samples whose bits are set in mask.
inline void zeroMasked (float* samples, std::uint32_t mask) noexcept
{
    for (int i = 0; mask != 0; ++i, mask >>= 1)
        if ((mask & 1u) != 0)
            samples[i] = 0.0f;
}
} // namespace FiniteSamples
