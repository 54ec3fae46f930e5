#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// An opaque (RGB) image whose pixels take four bytes each, the fourth unused: the layout of the
// frame a Windows window paints into. The renderer copies an RGB image into an RGB frame of the
// same pixel size a row at a time, while from three-byte pixels into that frame it sets each
// pixel alone, which at 200 % took several milliseconds a frame. Drawing into it gives the
// colours drawing into a three-byte RGB image gives.
juce::Image makeFourByteRgbImage (int width, int height, bool clearImage);

// Whether kept opaque layers (ReusedImageStorage's RGB images) take four-byte pixels: as the
// system's window frame does, unless this process chose otherwise.
bool opaqueLayersUseFourBytePixels() noexcept;

// Makes kept opaque layers take four-byte pixels or not whatever the system's frame, or (nullopt)
// as the system's frame again; for tests and benchmarks that check or measure the Windows layout
// on another system. Set it before the layers are drawn.
void setOpaqueLayersUseFourBytePixels (std::optional<bool> fourBytes) noexcept;
