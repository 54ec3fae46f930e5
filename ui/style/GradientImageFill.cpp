/*
 * Writes a linear gradient straight into an image's pixels where LinearGradientRows can give the
 * software renderer's exact colours, and leaves the rest to a juce::Graphics fill. The first
 * function only checks and writes, refusing before it touches any pixel. The second cuts out the
 * pixels the scaled area covers whole, hands them to the first, then fills whatever is left
 * through the renderer with those pixels excluded from the clip.
 */
#include "ui/style/GradientImageFill.h"

#include "ui/style/LinearGradientRows.h"

#include <cmath>

bool fillImageWithLinearGradient (juce::Image& image, const juce::ColourGradient& gradient, juce::Rectangle<float> area,
                                  const juce::AffineTransform& deviceTransform)
{
    const auto covered = area.transformedBy (deviceTransform);
    // Every image pixel must lie inside the transformed area, and only RGB and ARGB pixels can be
    // written from the patterns.
    if (! covered.contains (image.getBounds().toFloat()) ||
        (image.getFormat() != juce::Image::RGB && image.getFormat() != juce::Image::ARGB))
        return false;

    const LinearGradientRows rows (gradient, deviceTransform);
    if (! rows.isValid())
        return false;

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    const auto patterns = rows.makePatterns (image.getFormat(), data.pixelStride);
    for (int y = 0; y < data.height; ++y)
        rows.fillSpan (data.getLinePointer (y), data.pixelStride, 0, data.width, y, patterns);
    return true;
}

void fillImageWithLinearGradientToItsEdges (juce::Image& image, const juce::ColourGradient& gradient,
                                            juce::Rectangle<float> area, float scale)
{
    const auto transform = juce::AffineTransform::scale (scale);
    const auto covered = area.transformedBy (transform);
    // Rounding inwards keeps only pixels the area covers whole: an area 1301 wide at scale 1.5
    // ends at 1951.5, so whole runs to 1951 and column 1951 of a 1952-pixel image goes to the
    // renderer.
    const auto whole = juce::Rectangle<int>::leftTopRightBottom (
                           (int) std::ceil (covered.getX()), (int) std::ceil (covered.getY()),
                           (int) std::floor (covered.getRight()), (int) std::floor (covered.getBottom()))
                           .getIntersection (image.getBounds());

    // Only a part that starts at the image's origin keeps the transform a plain scale.
    bool filled = false;
    if (! whole.isEmpty() && whole.getPosition().isOrigin())
    {
        auto part = image.getClippedImage (whole);
        filled = fillImageWithLinearGradient (part, gradient, area, transform);
    }
    // Everything was written straight, so no Graphics context is needed.
    if (filled && whole == image.getBounds())
        return;

    juce::Graphics g (image);
    // When the straight fill refused, nothing is excluded and the renderer fills the whole image.
    if (filled)
        g.excludeClipRegion (whole);
    g.addTransform (transform);
    g.setGradientFill (gradient);
    g.fillRect (area);
}
