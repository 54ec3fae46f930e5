#pragma once

#include <juce_graphics/juce_graphics.h>

// The pixels of an image redrawn at a changing size (a cached layer during a resize drag): a new
// image of every size would be a fresh allocation whose every page faults on its first write,
// which cost more than some drawings into it. Here an image is a part of a larger one kept from
// size to size, so a size within it allocates and faults nothing. Message thread (or one
// thread at a time).
class ReusedImageStorage
{
public:
    // How many bytes an RGB image's pixels take: as the window's frame's
    // (opaqueLayersUseFourBytePixels), so that the image copies into the frame a row at a time,
    // or four everywhere (for layers whose rows are blended in vectors of four-byte pixels).
    enum class RgbBytes
    {
        asWindowFrame,
        four,
    };

    // An image of this format and size over the kept pixels (their old contents left in it),
    // reallocated with some room to grow when they do not hold it or hold over twice its area.
    juce::Image imageOf (juce::Image::PixelFormat format, int width, int height,
                         RgbBytes rgbBytes = RgbBytes::asWindowFrame);

    // Lets the kept pixels go (once every image given out is gone).
    void release() { storage = {}; }

private:
    juce::Image storage;
    bool storedFourBytes = false;
};
