#include "ui/dynamics/ClearPixelsPanel.h"
#include "ui/style/Palette.h"

#include <gtest/gtest.h>

namespace
{
constexpr int imageWidth = 200, imageHeight = 140;

// A panel drawn by drawPanel or drawPanelOverClearPixels into a clear image of that pixel
// scale, through a context clipped to clip (in the view's coordinates), as a cached layer
// draws what changed.
juce::Image drawPanelInto (bool overClearPixels, float scale, juce::Rectangle<float> area, float radius,
                           juce::Rectangle<int> clip)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (imageWidth * scale), juce::roundToInt (imageHeight * scale),
                       true);
    const auto viewToPixels = juce::AffineTransform::scale (scale);
    juce::Graphics g (image);
    g.addTransform (viewToPixels);
    g.reduceClipRegion (clip);
    if (overClearPixels)
        drawPanelOverClearPixels (g, {image, viewToPixels, juce::RectangleList<int> (clip)}, area, radius);
    else
        drawPanel (g, area, radius);
    return image;
}

TEST (ClearPixelsPanel, GivesDrawPanelsPixelsOverClearPixels)
{
    // Panels on whole and fractional positions, one too small for an inside, and clips that
    // hold the whole panel or cut through it (a part of a cached layer drawn again, beside the
    // one the panel is in): the pixels must be the ones drawPanel gives, and none outside the
    // clip. (Where a clip cuts through a panel, drawPanel's pixels along the cut are not quite
    // the colour: there the inside is left to drawPanel.)
    const juce::Rectangle<int> whole (0, 0, imageWidth, imageHeight);
    const struct
    {
        const char* name;
        juce::Rectangle<float> area;
        float radius;
        juce::Rectangle<int> clip;
    } cases[] = {
        {"whole pixels", {10.0f, 10.0f, 160.0f, 100.0f}, 14.0f, whole},
        {"fractional edges", {10.3f, 12.7f, 150.4f, 90.9f}, 12.0f, whole},
        {"smaller than its corners", {20.5f, 20.5f, 30.0f, 24.0f}, 14.0f, whole},
        {"clipped through its inside", {10.3f, 12.7f, 150.4f, 90.9f}, 14.0f, {0, 0, 90, 60}},
        {"clipped to a part beside it", {10.0f, 10.0f, 160.0f, 100.0f}, 14.0f, {171, 0, 29, imageHeight}},
    };
    for (const auto& c : cases)
        for (const float scale : {1.0f, 2.0f, 3.0f})
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (scale));
            const auto expected = drawPanelInto (false, scale, c.area, c.radius, c.clip);
            const auto drawn = drawPanelInto (true, scale, c.area, c.radius, c.clip);
            int differing = 0;
            for (int y = 0; y < expected.getHeight(); ++y)
                for (int x = 0; x < expected.getWidth(); ++x)
                    differing += expected.getPixelAt (x, y) != drawn.getPixelAt (x, y) ? 1 : 0;
            EXPECT_EQ (differing, 0);
        }
}
} // namespace
