#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Comparisons that tell values apart bit for bit, where a tolerance would hide the fault.
namespace BitExact
{
inline uint32_t bitsOf (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

inline bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0);
}
} // namespace BitExact
