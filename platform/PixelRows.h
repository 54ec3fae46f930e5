#pragma once

#include <cstdint>

// Rows of pixels blended as JUCE's software renderer blends them, bit for bit, but in vectors of
// sixteen bytes (GCC's vector types, as VectorLanes uses; plain loops elsewhere), for the
// editor's layers composed before they reach the window's frame.
namespace PixelRows
{
// For count pixels: out = over blended over under. over holds premultiplied ARGB pixels; under
// and out opaque RGB pixels of four bytes (blue, green, red and an unused byte: JUCE's layouts
// on little-endian processors). Each colour byte becomes
// min (255, over + under * (256 - over's alpha) / 256), the division rounded down, as JUCE's
// PixelRGB::blend (PixelARGB) computes it; the unused byte is under's. out may be under.
void blendOverFourByteRgb (uint8_t* out, const uint8_t* under, const uint8_t* over, int count) noexcept;

// The same over opaque RGB pixels of three bytes (blue, green, red), a pixel at a time.
void blendOverThreeByteRgb (uint8_t* out, const uint8_t* under, const uint8_t* over, int count) noexcept;
} // namespace PixelRows
