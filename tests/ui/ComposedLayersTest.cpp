#include "ui/style/ComposedLayers.h"

#include "ImageKinds.h"

#include <gtest/gtest.h>

namespace
{
// An opaque base: every byte a different pattern, so that a misplaced row or pixel shows.
juce::Image makeBase (const ImageKind& kind, int width, int height)
{
    auto image = kind.make (width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (x * 7 + y), (juce::uint8) (x * 3 + y * 5),
                                            (juce::uint8) (255 - x - y * 2)));
    return image;
}

// A translucent layer holding every alpha from clear to opaque and premultiplied colours at the
// top of their range and below it; a few brighter than their alpha allows (which no drawing
// gives, but where a blend exceeds 255 and JUCE clamps), so that every step of the arithmetic
// is compared.
juce::Image makeLayer (int width, int height, int seed)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Random random (seed);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto alpha = (juce::uint8) ((x * 37 + y * 11) % 256);
            const auto kind = random.nextInt (8);
            const auto channel = [&] {
                return (juce::uint8) (kind == 0 ? 255 : kind < 4 ? alpha : random.nextInt (alpha + 1));
            };
            reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))
                ->setARGB (alpha, channel(), channel(), channel());
        }
    return image;
}
} // namespace

// The composed region equals the base with each layer drawn over it by JUCE's renderer, to the
// bit, in both opaque layouts: layers reaching out of the region, two layers on the same rows
// (overlapping), widths that leave one to three pixels beyond the blend's groups of four, a
// region inside the image, and outside it the target's pixels untouched.
TEST (ComposedLayers, GiveTheRenderersBlendOverTheBase)
{
    const struct
    {
        const char* what;
        juce::Rectangle<int> region;
        std::vector<juce::Rectangle<int>> layers; // in the view's pixels
    } cases[] = {
        {"one layer inside", {0, 0, 64, 40}, {{5, 6, 33, 20}}},
        {"one layer reaching out", {0, 0, 64, 40}, {{-7, 30, 90, 25}}},
        {"two layers on the same rows, overlapping", {0, 0, 64, 40}, {{2, 3, 30, 30}, {20, 10, 41, 9}}},
        {"widths of 1, 2 and 3 pixels", {0, 0, 64, 40}, {{0, 0, 1, 5}, {3, 8, 2, 5}, {9, 16, 3, 5}}},
        {"a region inside the image", {9, 5, 23, 17}, {{0, 0, 64, 40}}},
        {"no layer", {3, 3, 10, 10}, {}},
    };
    const juce::Point<int> origin (-4, 2); // the target's and the base's top-left in the view

    for (const auto& kind : imageKinds)
    {
        if (kind.format != juce::Image::RGB)
            continue;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (kind.name) + ": " + c.what);
            const auto base = makeBase (kind, 64, 40);
            std::vector<juce::Image> layerImages;
            std::vector<PlacedImage> placed;
            layerImages.reserve (c.layers.size());
            for (const auto& area : c.layers)
                layerImages.push_back (makeLayer (area.getWidth(), area.getHeight(), (int) layerImages.size() + 1));
            for (size_t i = 0; i < c.layers.size(); ++i)
                placed.push_back ({layerImages[i], c.layers[i].getPosition() + origin});

            auto expected = base.createCopy();
            {
                juce::Graphics g (expected);
                for (size_t i = 0; i < c.layers.size(); ++i)
                    g.drawImageAt (layerImages[i], c.layers[i].getX(), c.layers[i].getY());
            }

            auto target = kind.make (64, 40, false);
            target.clear (target.getBounds(), juce::Colours::magenta);
            composeLayers (target, origin, c.region + origin, {base, origin}, placed);

            int differing = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 64; ++x)
                {
                    const auto shouldBe =
                        c.region.contains (x, y) ? expected.getPixelAt (x, y) : juce::Colours::magenta;
                    differing += target.getPixelAt (x, y) != shouldBe ? 1 : 0;
                }
            EXPECT_EQ (differing, 0);
        }
    }
}
