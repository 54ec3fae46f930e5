/*
 * Hands out images of a requested size cut from one stored image, which is reallocated only when
 * it has the wrong format or pixel size, is too small, or holds over twice the requested area.
 */
#include "ui/style/ReusedImageStorage.h"

#include "ui/style/FourByteRgbImage.h"

namespace
{
// Room to grow, in device pixels: a resize drag then allocates once in so many pixels of growth.
constexpr int growthStep = 128;

int withRoom (int size)
{
    // Rounds up to a multiple of 128: 1301 becomes 1408.
    return (size + growthStep - 1) / growthStep * growthStep;
}
} // namespace

juce::Image ReusedImageStorage::imageOf (juce::Image::PixelFormat format, int width, int height, RgbBytes rgbBytes)
{
    const bool fourBytes =
        format == juce::Image::RGB && (rgbBytes == RgbBytes::four || opaqueLayersUseFourBytePixels());
    const bool holds = storage.isValid() && storage.getFormat() == format && fourBytes == storedFourBytes &&
                       storage.getWidth() >= width && storage.getHeight() >= height &&
                       (juce::int64) storage.getWidth() * storage.getHeight() <= 2 * (juce::int64) width * height;
    if (! holds)
    {
        storage = fourBytes ? makeFourByteRgbImage (withRoom (width), withRoom (height), false)
                            : juce::Image (format, withRoom (width), withRoom (height), false);
        storedFourBytes = fourBytes;
    }
    return storage.getClippedImage ({width, height});
}
