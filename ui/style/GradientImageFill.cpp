#include "ui/style/GradientImageFill.h"

#include <cmath>

namespace
{
// The fixed-point bits of the renderer's gradient position.
constexpr int scaleBits = 12;

template <typename Pixel>
void fillRows (const juce::Image::BitmapData& data, const juce::PixelARGB* table, int entries, int scale, double grad,
               double yTerm)
{
    for (int y = 0; y < data.height; ++y)
    {
        auto* line = data.getLinePointer (y);
        const int start = juce::roundToInt ((y - yTerm) * grad);
        for (int x = 0; x < data.width; ++x)
        {
            const auto& colour = table[juce::jlimit (0, entries, (x * scale - start) >> scaleBits)];
            reinterpret_cast<Pixel*> (line + x * data.pixelStride)->set (colour);
        }
    }
}
} // namespace

bool fillImageWithLinearGradient (juce::Image& image, const juce::ColourGradient& gradient, juce::Rectangle<float> area,
                                  const juce::AffineTransform& deviceTransform)
{
    const bool plainScale = deviceTransform.mat01 == 0.0f && deviceTransform.mat10 == 0.0f &&
                            deviceTransform.mat02 == 0.0f && deviceTransform.mat12 == 0.0f &&
                            deviceTransform.mat00 > 0.0f && deviceTransform.mat00 == deviceTransform.mat11;
    const auto covered = area.transformedBy (deviceTransform);
    if (! plainScale || gradient.isRadial || ! gradient.isOpaque() || gradient.getNumColours() < 2 ||
        ! covered.contains (image.getBounds().toFloat()) ||
        (image.getFormat() != juce::Image::RGB && image.getFormat() != juce::Image::ARGB))
        return false;

    // What the renderer does with a gradient fill: the context's transform, moved by half a
    // pixel so that pixel centres sample the gradient; a transform that only translates is
    // applied to the end points instead.
    auto g = gradient;
    g.multiplyOpacity (1.0f);
    auto t = juce::AffineTransform().followedBy (deviceTransform).translated (-0.5f, -0.5f);
    if (t.isOnlyTranslation())
    {
        g.point1.applyTransform (t);
        g.point2.applyTransform (t);
        t = {};
    }

    // The renderer's gradient spans the table's last index (its size less one) and clamps to it.
    juce::HeapBlock<juce::PixelARGB> table;
    const int entries = g.createLookupTable (t, table) - 1;

    // The renderer's linear gradient position, as it computes it.
    auto p1 = g.point1;
    auto p2 = g.point2;
    if (! t.isIdentity())
    {
        auto p3 = juce::Line<float> (p2, p1).getPointAlongLine (0.0f, 100.0f);
        p1.applyTransform (t);
        p2.applyTransform (t);
        p3.applyTransform (t);
        p2 = juce::Line<float> (p2, p3).findNearestPointTo (p1);
    }

    if (entries <= 0 || std::abs (p1.x - p2.x) < 0.001f || std::abs (p1.y - p2.y) < 0.001f)
        return false;

    double grad = (p2.getY() - p1.y) / (double) (p1.x - p2.x);
    const double yTerm = p1.getY() - p1.x / grad;
    const int scale =
        juce::roundToInt ((double) ((juce::int64) entries << scaleBits) / (yTerm * grad - (p2.y * grad - p2.x)));
    grad *= scale;

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    if (image.getFormat() == juce::Image::RGB)
        fillRows<juce::PixelRGB> (data, table, entries, scale, grad, yTerm);
    else
        fillRows<juce::PixelARGB> (data, table, entries, scale, grad, yTerm);
    return true;
}

void fillImageWithLinearGradientToItsEdges (juce::Image& image, const juce::ColourGradient& gradient,
                                            juce::Rectangle<float> area, float scale)
{
    const auto transform = juce::AffineTransform::scale (scale);
    const auto covered = area.transformedBy (transform);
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
    if (filled && whole == image.getBounds())
        return;

    juce::Graphics g (image);
    if (filled)
        g.excludeClipRegion (whole);
    g.addTransform (transform);
    g.setGradientFill (gradient);
    g.fillRect (area);
}
