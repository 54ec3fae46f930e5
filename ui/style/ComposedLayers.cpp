/*
 * composeLayers copies the opaque base's rows into the target and blends each ARGB layer over its
 * share of the region, row by row, with the row blends of PixelRows. ComposedLayerImage::paint
 * remembers the draw count and drawn pixels of the base and of each layer. It marks as stale
 * either the whole view, when the base or the view changed, or the old and new places of each
 * layer drawn again since. It then composes only those areas into its kept four-byte image and
 * draws that image scaled back to logical coordinates.
 */
#include "ui/style/ComposedLayers.h"

#include "platform/PixelRows.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using juce::uint8;

// RGB pixels hold blue, green and red where ARGB pixels do, and ARGB pixels their alpha last, as
// the row blends take them.
constexpr bool layoutsAsTheRowBlendsTakeThem = (int) juce::PixelRGB::indexB == (int) juce::PixelARGB::indexB &&
                                               (int) juce::PixelRGB::indexG == (int) juce::PixelARGB::indexG &&
                                               (int) juce::PixelRGB::indexR == (int) juce::PixelARGB::indexR &&
                                               (int) juce::PixelARGB::indexA == 3;
static_assert (layoutsAsTheRowBlendsTakeThem, "the row blends take colour bytes first and ARGB alpha last");

// A stride of 4 takes the four-byte path; any other stride, which is 3 for RGB here, takes the
// three-byte one.
void blendRow (int stride, uint8* out, const uint8* under, const uint8* over, int count) noexcept
{
    if (stride == 4)
        PixelRows::blendOverFourByteRgb (out, under, over, count);
    else
        PixelRows::blendOverThreeByteRgb (out, under, over, count);
}

struct ShownLayer
{
    // Held through a pointer so that ShownLayer can be moved into the vector.
    std::unique_ptr<juce::Image::BitmapData> pixels; // not movable itself
    juce::Rectangle<int> area;                       // within the region, in the view's device pixels
    juce::Point<int> origin;

    // Converts view device pixels to the layer's own; for example, with origin (100, 40), the
    // point (120, 50) reads layer pixel (20, 10).
    const uint8* row (int x, int y) const { return pixels->getPixelPointer (x - origin.x, y - origin.y); }
};
} // namespace

void composeLayers (juce::Image& target, juce::Point<int> targetOrigin, juce::Rectangle<int> region, PlacedImage base,
                    const std::vector<PlacedImage>& layers)
{
    // Only target and base bound the region; each layer is clipped to it below.
    region = region.getIntersection (target.getBounds() + targetOrigin)
                 .getIntersection (base.image.getBounds() + base.origin);
    if (region.isEmpty())
        return;

    const juce::Image::BitmapData to (target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData from (base.image, juce::Image::BitmapData::readOnly);
    // The base's bytes are copied, so the two are of one layout, both opaque.
    const bool oneLayout = to.pixelFormat == juce::Image::RGB && from.pixelFormat == juce::Image::RGB &&
                           to.pixelStride == from.pixelStride;
    jassert (oneLayout);
    // When the formats differ, the target is left untouched in release builds.
    if (! oneLayout)
        return;

    std::vector<ShownLayer> shown;
    shown.reserve (layers.size());
    for (const auto& layer : layers)
    {
        const auto area = (layer.image.getBounds() + layer.origin).getIntersection (region);
        // Layers outside the region are skipped, and so are layers that are not ARGB, which are
        // then never blended.
        if (! area.isEmpty() && layer.image.getFormat() == juce::Image::ARGB)
            shown.push_back (
                {std::make_unique<juce::Image::BitmapData> (layer.image, juce::Image::BitmapData::readOnly), area,
                 layer.origin});
    }

    const int stride = to.pixelStride;
    const auto copy = [stride] (uint8* out, const uint8* in, int pixels)
    {
        if (pixels > 0)
            std::memcpy (out, in, (size_t) (pixels * stride));
    };
    std::vector<const ShownLayer*> onRow;
    for (int y = region.getY(); y < region.getBottom(); ++y)
    {
        // Both pointers start at the region's left edge on this row, each in its own image's
        // coordinates.
        auto* out = to.getPixelPointer (region.getX() - targetOrigin.x, y - targetOrigin.y);
        const auto* under = from.getPixelPointer (region.getX() - base.origin.x, y - base.origin.y);
        onRow.clear();
        for (const auto& layer : shown)
            if (y >= layer.area.getY() && y < layer.area.getBottom())
                onRow.push_back (&layer);

        // For example, with a region spanning x 0 to 100 and a layer spanning 30 to 70, this
        // copies 30 pixels, blends 40 and copies the last 30.
        if (onRow.size() == 1)
        {
            // The usual row: beneath copied either side of the layer, blended under it, so that
            // each pixel is written once.
            const auto& layer = *onRow.front();
            const int left = layer.area.getX() - region.getX();
            const int width = layer.area.getWidth();
            copy (out, under, left);
            blendRow (stride, out + left * stride, under + left * stride, layer.row (layer.area.getX(), y), width);
            copy (out + (left + width) * stride, under + (left + width) * stride, region.getWidth() - left - width);
            continue;
        }

        // With no layer on the row this is a plain copy; with several, each layer is blended in
        // place in list order, so later layers land over earlier ones.
        copy (out, under, region.getWidth());
        for (const auto* layer : onRow)
        {
            auto* at = out + (layer->area.getX() - region.getX()) * stride;
            blendRow (stride, at, at, layer->row (layer->area.getX(), y), layer->area.getWidth());
        }
    }
}

void ComposedLayerImage::paint (juce::Graphics& g, float pixelScale, const CachedLayer& base,
                                std::initializer_list<const CachedLayer*> layers)
{
    const auto viewPixels = base.getDrawnPixels();
    juce::RectangleList<int> stale;
    // Everything is recomposed when the image is missing, the view moved or resized, the base was
    // drawn again, or the number of layers changed.
    if (! image.isValid() || viewPixels != composedPixels || base.getDrawCount() != baseDrawCount ||
        layers.size() != layerDrawCounts.size())
    {
        if (! image.isValid() || image.getBounds() != viewPixels.withZeroOrigin())
            image = storage.imageOf (juce::Image::RGB, viewPixels.getWidth(), viewPixels.getHeight(),
                                     ReusedImageStorage::RgbBytes::four);
        composedPixels = viewPixels;
        baseDrawCount = base.getDrawCount();
        // A count of -1 never matches a layer's count, which starts at 0, so the loop below
        // records every layer afresh.
        layerDrawCounts.assign (layers.size(), -1);
        layerPixels.assign (layers.size(), {});
        stale.add (viewPixels);
    }

    size_t i = 0;
    for (const auto* layer : layers)
    {
        if (layer->getDrawCount() != layerDrawCounts[i] || layer->getDrawnPixels() != layerPixels[i])
        {
            // Where it was and where it is.
            stale.add (layerPixels[i]);
            stale.add (layer->getDrawnPixels());
            layerDrawCounts[i] = layer->getDrawCount();
            layerPixels[i] = layer->getDrawnPixels();
        }
        ++i;
    }

    if (! stale.isEmpty())
    {
        std::vector<PlacedImage> placed;
        for (const auto* layer : layers)
            placed.push_back ({layer->getImage(), layer->getDrawnPixels().getPosition()});
        for (const auto& area : stale)
            composeLayers (image, viewPixels.getPosition(), area, {base.getImage(), viewPixels.getPosition()}, placed);
    }

    // The composed image spans the view's device pixels, so it is shifted to them and scaled by 1
    // / pixelScale, and g's clip limits what is copied.
    g.drawImageTransformed (image,
                            juce::AffineTransform::translation ((float) viewPixels.getX(), (float) viewPixels.getY())
                                .scaled (1.0f / pixelScale));
}
