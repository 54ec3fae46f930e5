/*
 * Caches a drawn layer as an ARGB image at device-pixel resolution. prepare clears or replaces the
 * image, records the device area and scale, and returns a Graphics that maps view coordinates onto
 * the image's pixels. copyTo later paints the image back with the inverse mapping, so it depends
 * on the values recorded by the last prepare.
 */
#include "ui/dynamics/DynamicsLayerImage.h"

#include <cmath>

bool isWholePixelScale (juce::Graphics& g) noexcept
{
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // A scale of 2.0 counts as whole; 1.5 and 0.5 do not.
    return pixelScale >= 1.0f && pixelScale == std::round (pixelScale);
}

std::unique_ptr<juce::Graphics> DynamicsLayerImage::prepare (juce::Rectangle<int> devicePixels, float pixelScale)
{
    // A new image of this size would be a fresh page-faulting allocation on every redraw.
    if (image.isValid() && image.getBounds() == devicePixels.withZeroOrigin())
        image.clear (image.getBounds());
    else
        image = juce::Image (juce::Image::ARGB, devicePixels.getWidth(), devicePixels.getHeight(), true);

    drawnPixels = devicePixels;
    drawnScale = pixelScale;
    valid = true;

    auto graphics = std::make_unique<juce::Graphics> (image);
    // Example: at scale 2 with the device area at (100, 40), the view point (60, 30) becomes (120,
    // 60) and then pixel (20, 20).
    graphics->addTransform (juce::AffineTransform::scale (pixelScale)
                                .translated ((float) -devicePixels.getX(), (float) -devicePixels.getY()));
    return graphics;
}

void DynamicsLayerImage::copyTo (juce::Graphics& g) const
{
    // This undoes prepare's mapping: pixel (20, 20) moves to (120, 60) and is then divided by 2,
    // giving (60, 30).
    g.drawImageTransformed (image,
                            juce::AffineTransform::translation ((float) drawnPixels.getX(), (float) drawnPixels.getY())
                                .scaled (1.0f / drawnScale));
}
