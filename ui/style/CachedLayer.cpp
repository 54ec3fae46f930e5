#include "ui/style/CachedLayer.h"

#include <cmath>
#include <cstring>

bool isWholePixelScale (juce::Graphics& g) noexcept
{
    return isWholePixelScale (g.getInternalContext().getPhysicalPixelScaleFactor());
}

bool isWholePixelScale (float pixelScale) noexcept
{
    return pixelScale >= 1.0f && pixelScale == std::round (pixelScale);
}

std::unique_ptr<juce::Graphics> CachedLayer::prepare (juce::Rectangle<int> devicePixels, float pixelScale)
{
    if (! image.isValid() || image.getBounds() != devicePixels.withZeroOrigin())
        image = storage.imageOf (format, devicePixels.getWidth(), devicePixels.getHeight());
    // An opaque layer's drawing covers every pixel, what lies beneath included.
    if (format != juce::Image::RGB)
        image.clear (image.getBounds());

    drawnPixels = devicePixels;
    drawnScale = pixelScale;
    valid = true;

    auto graphics = std::make_unique<juce::Graphics> (image);
    graphics->addTransform (getImageTransform());
    return graphics;
}

juce::Image CachedLayer::imageAhead (juce::Rectangle<float> area, float pixelScale)
{
    const auto devicePixels = (area * pixelScale).getSmallestIntegerContainer();
    if (format != juce::Image::RGB || devicePixels.isEmpty() || ! isWholePixelScale (pixelScale))
        return {};

    if (! image.isValid() || image.getBounds() != devicePixels.withZeroOrigin())
        image = storage.imageOf (format, devicePixels.getWidth(), devicePixels.getHeight());
    valid = false;
    return image;
}

void CachedLayer::setPixelFormat (juce::Image::PixelFormat pixelFormat)
{
    if (pixelFormat == format)
        return;
    format = pixelFormat;
    image = {};
    storage.release();
    base = {};
    valid = false;
}

juce::AffineTransform CachedLayer::getImageTransform() const noexcept
{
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
    if (firstDrawing)
        baseDrawnBefore = true;
    else if (baseDrawnBefore)
        base = image.createCopy();
}

std::unique_ptr<juce::Graphics> CachedLayer::prepareParts (const juce::RectangleList<int>& parts)
{
    const auto toImage = getImageTransform();
    for (const auto& part : parts)
        image.clear (
            part.toFloat().transformedBy (toImage).getSmallestIntegerContainer().getIntersection (image.getBounds()));

    auto graphics = std::make_unique<juce::Graphics> (image);
    graphics->addTransform (toImage);
    graphics->reduceClipRegion (parts);
    return graphics;
}

void CachedLayer::copyTo (juce::Graphics& g) const
{
    g.drawImageTransformed (image,
                            juce::AffineTransform::translation ((float) drawnPixels.getX(), (float) drawnPixels.getY())
                                .scaled (1.0f / drawnScale));
}
