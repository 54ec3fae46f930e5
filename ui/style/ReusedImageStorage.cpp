#include "ui/style/ReusedImageStorage.h"

namespace
{
// Room to grow, in device pixels: a resize drag then allocates once in so many pixels of growth.
constexpr int growthStep = 128;

int withRoom (int size)
{
    return (size + growthStep - 1) / growthStep * growthStep;
}
} // namespace

juce::Image ReusedImageStorage::imageOf (juce::Image::PixelFormat format, int width, int height)
{
    const bool holds = storage.isValid() && storage.getFormat() == format && storage.getWidth() >= width &&
                       storage.getHeight() >= height &&
                       (juce::int64) storage.getWidth() * storage.getHeight() <= 2 * (juce::int64) width * height;
    if (! holds)
        storage = juce::Image (format, withRoom (width), withRoom (height), false);
    return storage.getClippedImage ({width, height});
}
