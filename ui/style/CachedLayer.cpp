/*
 * Holds CachedLayer's non-template steps. prepare readies the image, reusing the kept storage and
 * clearing it unless it is RGB, and records drawnPixels and drawnScale, from which
 * getImageTransform maps view coordinates onto image pixels. prepareParts clears and clips only
 * the changed parts of an image already placed. restoreBase and keepBase keep a copy of a slowly
 * changing base and copy it back in place of drawing it. copyTo applies the inverse mapping to put
 * the image back into a view's context.
 */
#include "ui/style/CachedLayer.h"

#include <cmath>
#include <cstring>

namespace
{
// Clears area of image to transparent black: zero bytes in every format, so rows of zeros,
// written at memset's speed rather than a pixel at a time as Image::clear does.
void clearToZero (juce::Image& image, juce::Rectangle<int> area)
{
    // Keeps the memset inside the image, since parts rounded outward in prepareParts may reach
    // past its edges.
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return;
    const juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                          juce::Image::BitmapData::writeOnly);
    // Covers only the area's own width; pixels further along each row keep their bytes, since
    // lineStride may be larger.
    const auto rowBytes = (size_t) (pixels.width * pixels.pixelStride);
    for (int y = 0; y < pixels.height; ++y)
        std::memset (pixels.getLinePointer (y), 0, rowBytes);
}
} // namespace

bool isWholePixelScale (juce::Graphics& g) noexcept
{
    return isWholePixelScale (g.getInternalContext().getPhysicalPixelScaleFactor());
}

bool isWholePixelScale (float pixelScale) noexcept
{
    // For example, 2.0 passes, while 1.5 and 0.5 fail: below 1, a logical pixel covers less than
    // one device pixel.
    return pixelScale >= 1.0f && pixelScale == std::round (pixelScale);
}

std::unique_ptr<juce::Graphics> CachedLayer::prepare (juce::Rectangle<int> devicePixels, float pixelScale)
{
    // Reallocates only when the size differs, so a redraw at the same place and scale reuses the
    // pixels.
    if (! image.isValid() || image.getBounds() != devicePixels.withZeroOrigin())
        image = storage.imageOf (format, devicePixels.getWidth(), devicePixels.getHeight(), rgbPixelBytes);
    // An opaque layer's drawing covers every pixel, what lies beneath included.
    if (format != juce::Image::RGB)
        clearToZero (image, image.getBounds());

    drawnPixels = devicePixels;
    drawnScale = pixelScale;
    valid = true;

    auto graphics = std::make_unique<juce::Graphics> (image);
    graphics->addTransform (getImageTransform());
    return graphics;
}

juce::Image CachedLayer::imageAhead (juce::Rectangle<float> area, float pixelScale)
{
    // For example, an area 10.5 wide at scale 2 becomes 21 device pixels wide.
    const auto devicePixels = (area * pixelScale).getSmallestIntegerContainer();
    if (format != juce::Image::RGB || devicePixels.isEmpty() || ! isWholePixelScale (pixelScale))
        return {};

    if (! image.isValid() || image.getBounds() != devicePixels.withZeroOrigin())
        image = storage.imageOf (format, devicePixels.getWidth(), devicePixels.getHeight(), rgbPixelBytes);
    // The next paint then draws through prepare, which leaves an RGB image uncleared, so the
    // pixels written ahead stay beneath the content.
    valid = false;
    return image;
}

void CachedLayer::setPixelFormat (juce::Image::PixelFormat pixelFormat)
{
    if (pixelFormat == format)
        return;
    format = pixelFormat;
    // Image, storage and base are all dropped, so that the next prepare allocates in the new
    // format and no old-format base is copied back.
    image = {};
    storage.release();
    base = {};
    valid = false;
}

juce::AffineTransform CachedLayer::getImageTransform() const noexcept
{
    // For example, at scale 2 with drawnPixels at (20, 10), the view point (10, 5) maps to (20,
    // 10) and then to image pixel (0, 0).
    return juce::AffineTransform::scale (drawnScale)
        .translated ((float) -drawnPixels.getX(), (float) -drawnPixels.getY());
}

bool CachedLayer::restoreBase()
{
    if (! base.isValid() || base.getBounds() != image.getBounds())
        return false;

    const juce::Image::BitmapData from (base, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (image, juce::Image::BitmapData::writeOnly);
    // Rows are copied as bytes, so only between pixels of one layout.
    if (from.pixelFormat != to.pixelFormat || from.pixelStride != to.pixelStride)
        return false;
    const auto rowBytes = (size_t) (from.width * from.pixelStride);
    for (int y = 0; y < from.height; ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), rowBytes);
    return true;
}

void CachedLayer::keepBase (bool firstDrawing)
{
    // A drawing after a move or a base change only notes itself; only a later drawing with an
    // unchanged base makes the copy, so frames that each move the base never copy it.
    if (firstDrawing)
        baseDrawnBefore = true;
    else if (baseDrawnBefore)
        base = image.createCopy();
}

std::unique_ptr<juce::Graphics> CachedLayer::prepareParts (const juce::RectangleList<int>& parts)
{
    const auto toImage = getImageTransform();
    for (const auto& part : parts)
        clearToZero (image, part.toFloat().transformedBy (toImage).getSmallestIntegerContainer());

    auto graphics = std::make_unique<juce::Graphics> (image);
    graphics->addTransform (toImage);
    // The clip is given in view coordinates, because the transform has already been added.
    graphics->reduceClipRegion (parts);
    return graphics;
}

void CachedLayer::copyTo (juce::Graphics& g) const
{
    // Undoes getImageTransform: shifts by drawnPixels, then scales device pixels back down by 1 /
    // drawnScale.
    g.drawImageTransformed (image,
                            juce::AffineTransform::translation ((float) drawnPixels.getX(), (float) drawnPixels.getY())
                                .scaled (1.0f / drawnScale));
}
