#include "ui/style/GradientImageFill.h"
#include "ui/style/Palette.h"

#include "ImageKinds.h"

#include <gtest/gtest.h>

namespace
{
// The pixels JUCE's renderer gives for the same fill.
juce::Image filledByJuce (juce::Image::PixelFormat format, int width, int height, const juce::ColourGradient& gradient,
                          juce::Rectangle<float> area, float scale)
{
    juce::Image image (format, width, height, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setGradientFill (gradient);
    g.fillRect (area);
    return image;
}

int countDifferences (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return differing;
}
} // namespace

// The window's background at the sizes and display scales the editor's layer takes, and as a
// view's layer takes the part of it beneath the view (the window's area starting left of and
// above the image), in both image formats: the same pixels as JUCE's renderer, to the bit.
TEST (GradientImageFill, GivesTheRenderersPixels)
{
    const struct
    {
        int width, height; // of the image, in logical pixels
        float scale;
        juce::Rectangle<float> area; // empty: the image's own
    } cases[] = {{1300, 880, 1.0f, {}},
                 {1300, 880, 2.0f, {}},
                 {1300, 880, 1.5f, {}},
                 {1301, 881, 1.0f, {}},
                 {1301, 881, 2.0f, {}},
                 {2400, 1500, 1.25f, {}},
                 {1260, 800, 3.0f, {}},
                 {37, 1200, 2.0f, {}},
                 {1200, 3, 1.0f, {}},
                 {984, 586, 1.0f, {-14.0f, -128.0f, 1300.0f, 880.0f}},
                 {984, 586, 2.0f, {-14.0f, -128.0f, 1300.0f, 880.0f}},
                 {983, 586, 2.0f, {-14.0f, -128.0f, 1301.0f, 880.0f}}};

    for (const auto& kind : imageKinds)
        for (const auto& c : cases)
        {
            const auto format = kind.format;
            SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " at " + juce::String (c.scale) +
                          " of " + c.area.toString() + " " + kind.name);
            const auto area =
                c.area.isEmpty() ? juce::Rectangle<float> (0.0f, 0.0f, (float) c.width, (float) c.height) : c.area;
            const auto gradient = backgroundGradient (area);
            const int w = juce::roundToInt ((float) c.width * c.scale),
                      h = juce::roundToInt ((float) c.height * c.scale);

            auto image = kind.make (w, h, true);
            ASSERT_TRUE (fillImageWithLinearGradient (image, gradient, area, juce::AffineTransform::scale (c.scale)));
            EXPECT_EQ (countDifferences (image, filledByJuce (format, w, h, gradient, area, c.scale)), 0);
        }
}

// The editor's background layer at fractional scales, where its image is a part-pixel larger
// than the window (odd sizes at 150 %, most at 125 %) and where it is not: the same pixels as
// the renderer filling all of it, in both image formats.
TEST (GradientImageFill, FillsToTheImagesEdgesAsTheRendererDoes)
{
    const struct
    {
        int width, height; // of the window, in logical pixels
        float scale;
    } cases[] = {{1300, 880, 1.5f},  {1301, 880, 1.5f},   {1300, 881, 1.5f}, {1301, 881, 1.5f},
                 {1261, 803, 1.25f}, {2399, 1501, 1.75f}, {1300, 880, 2.0f}, {1301, 881, 1.0f}};

    for (const auto& kind : imageKinds)
        for (const auto& c : cases)
        {
            const auto format = kind.format;
            SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " at " + juce::String (c.scale) +
                          " " + kind.name);
            const juce::Rectangle<float> area (0.0f, 0.0f, (float) c.width, (float) c.height);
            const auto gradient = backgroundGradient (area);
            const int w = juce::roundToInt ((float) c.width * c.scale),
                      h = juce::roundToInt ((float) c.height * c.scale);

            auto image = kind.make (w, h, true);
            fillImageWithLinearGradientToItsEdges (image, gradient, area, c.scale);
            EXPECT_EQ (countDifferences (image, filledByJuce (format, w, h, gradient, area, c.scale)), 0);
        }
}

// Where the same pixels cannot be promised the image is left alone for the renderer to fill.
TEST (GradientImageFill, RefusesWhatItCannotDrawExactly)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 300.0f, 200.0f);
    const auto translucent = juce::ColourGradient (juce::Colours::red.withAlpha (0.5f), area.getTopLeft(),
                                                   juce::Colours::blue, area.getBottomRight(), false);
    const auto across =
        juce::ColourGradient (juce::Colours::red, area.getTopLeft(), juce::Colours::blue, area.getTopRight(), false);
    const auto down =
        juce::ColourGradient (juce::Colours::red, area.getTopLeft(), juce::Colours::blue, area.getBottomLeft(), false);
    const auto radial =
        juce::ColourGradient (juce::Colours::red, area.getCentre(), juce::Colours::blue, area.getBottomRight(), true);
    const struct
    {
        const char* name;
        juce::ColourGradient gradient;
        juce::Rectangle<float> area;
        juce::AffineTransform transform;
    } cases[] = {
        {"translucent colour", translucent, area, {}},
        {"straight across", across, area, {}},
        {"straight down", down, area, {}},
        {"radial", radial, area, {}},
        {"area smaller than the image", backgroundGradient (area), area.reduced (1.0f), {}},
        {"part of a pixel left over", backgroundGradient (area), area.withWidth (299.5f), {}},
        {"translated", backgroundGradient (area), area, juce::AffineTransform::translation (1.0f, 0.0f)},
        {"rotated", backgroundGradient (area), area, juce::AffineTransform::rotation (0.1f)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image image (juce::Image::RGB, 300, 200, true);
        EXPECT_FALSE (fillImageWithLinearGradient (image, c.gradient, c.area, c.transform));
        EXPECT_EQ (image.getPixelAt (150, 100), juce::Colour (0xff000000));
    }
}
