#include "ui/style/ReusedImageStorage.h"

#include <gtest/gtest.h>

namespace
{
const juce::uint8* firstPixel (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return data.getPixelPointer (0, 0);
}
} // namespace

// A resize drag asks for one size after another: sizes the kept pixels hold share them (no new
// allocation), and the images given out have exactly the size asked for; a size they cannot
// hold, one far smaller (which would keep memory for nothing) and another format get new pixels.
TEST (ReusedImageStorage, SharesItsPixelsWithTheSizesTheyHold)
{
    const struct
    {
        const char* name;
        juce::Image::PixelFormat format;
        int width, height;
        bool shared; // with the pixels of the image before
    } requests[] = {{"first", juce::Image::RGB, 2600, 1760, false},
                    {"one pixel wider", juce::Image::RGB, 2602, 1760, true},
                    {"back", juce::Image::RGB, 2600, 1760, true},
                    {"a little smaller", juce::Image::RGB, 2500, 1700, true},
                    {"far wider", juce::Image::RGB, 3000, 1760, false},
                    {"far smaller", juce::Image::RGB, 1300, 880, false},
                    {"another format", juce::Image::ARGB, 1300, 880, false},
                    {"the same again", juce::Image::ARGB, 1300, 880, true}};

    ReusedImageStorage storage;
    const juce::uint8* before = nullptr;
    for (const auto& r : requests)
    {
        SCOPED_TRACE (r.name);
        const auto image = storage.imageOf (r.format, r.width, r.height);
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (r.width, r.height));
        EXPECT_EQ (image.getFormat(), r.format);
        EXPECT_EQ (firstPixel (image) == before, r.shared);
        before = firstPixel (image);
    }
}
