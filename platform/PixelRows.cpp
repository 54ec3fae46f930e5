#include "platform/PixelRows.h"

#include <cstddef>

namespace PixelRows
{
namespace
{
// A pixel at a time; opaque pixels of OpaqueBytes bytes (the colour bytes first), the unused
// byte of four-byte ones kept from under.
template <int OpaqueBytes>
void blendPixels (uint8_t* out, const uint8_t* under, const uint8_t* over, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i, out += OpaqueBytes, under += OpaqueBytes, over += 4)
    {
        const unsigned keep = 256u - over[3];
        for (int c = 0; c < 3; ++c)
        {
            const unsigned sum = over[c] + ((under[c] * keep) >> 8);
            out[c] = (uint8_t) (sum > 255u ? 255u : sum);
        }
        if constexpr (OpaqueBytes == 4)
            out[3] = under[3];
    }
}

size_t pixelsIn (int count) noexcept
{
    return count > 0 ? (size_t) count : 0;
}
} // namespace

void blendOverThreeByteRgb (uint8_t* out, const uint8_t* under, const uint8_t* over, int count) noexcept
{
    blendPixels<3> (out, under, over, pixelsIn (count));
}

#if defined(__GNUC__)
namespace
{
typedef uint8_t Bytes __attribute__ ((vector_size (16)));
typedef uint8_t LooseBytes __attribute__ ((vector_size (16), aligned (1)));
typedef uint16_t Words __attribute__ ((vector_size (32)));
} // namespace

void blendOverFourByteRgb (uint8_t* out, const uint8_t* under, const uint8_t* over, int count) noexcept
{
    // Four pixels at a time, each byte widened to sixteen bits: under * (256 - alpha) needs them.
    const Words full{256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256};
    const Bytes unusedByte{0, 0, 0, 0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff};
    const size_t pixels = pixelsIn (count);
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4)
    {
        const Bytes overBytes = *reinterpret_cast<const LooseBytes*> (over + 4 * i);
        const Bytes underBytes = *reinterpret_cast<const LooseBytes*> (under + 4 * i);
        const Words overWords = __builtin_convertvector(overBytes, Words);
        const Words underWords = __builtin_convertvector(underBytes, Words);
        const Words keep = full - __builtin_shufflevector (overWords, overWords, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11,
                                                           15, 15, 15, 15);
        Words sum = overWords + ((underWords * keep) >> 8);
        // Above 255 (the sum is below 512) every bit is set, so the byte kept below is 255: the
        // renderer's clamp, in the few operations every compiler makes vectors of.
        sum |= Words{} - (sum >> 8);
        const Bytes blended = __builtin_convertvector(sum, Bytes);
        *reinterpret_cast<LooseBytes*> (out + 4 * i) = (blended & ~unusedByte) | (underBytes & unusedByte);
    }
    blendPixels<4> (out + 4 * i, under + 4 * i, over + 4 * i, pixels - i);
}
#else
void blendOverFourByteRgb (uint8_t* out, const uint8_t* under, const uint8_t* over, int count) noexcept
{
    blendPixels<4> (out, under, over, pixelsIn (count));
}
#endif
} // namespace PixelRows
