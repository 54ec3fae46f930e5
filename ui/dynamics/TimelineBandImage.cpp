#include "ui/dynamics/TimelineBandImage.h"

#include "ui/style/CachedLayer.h"

#include <cmath>

bool TimelineBandImage::draw (juce::Graphics& g, juce::Rectangle<float> plot, std::initializer_list<Layer> layers)
{
    if (! isWholePixelScale (g))
        return false;
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Only the rows the bands reach: the copy costs per pixel.
    float top = plot.getBottom(), bottom = plot.getY();
    for (const auto& layer : layers)
        if (layer.bands != nullptr)
            for (const auto& band : *layer.bands)
            {
                top = juce::jmin (top, band.top);
                bottom = juce::jmax (bottom, band.bottom);
            }
    const auto reached = plot.getIntersection ({plot.getX(), top, plot.getWidth(), bottom - top});

    devicePixels = (reached * pixelScale).getSmallestIntegerContainer();
    if (reached.isEmpty() || devicePixels.isEmpty())
        return true;

    if (image.isValid() && image.getBounds() == devicePixels.withZeroOrigin())
        image.clear (image.getBounds());
    else
        image = juce::Image (juce::Image::ARGB, devicePixels.getWidth(), devicePixels.getHeight(), true);
    coverage.assign ((size_t) devicePixels.getHeight(), 0.0f);

    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        for (const auto& layer : layers)
            if (layer.bands != nullptr)
                drawLayer (pixels, *layer.bands, layer.colour, pixelScale);
    }

    g.drawImageTransformed (
        image, juce::AffineTransform::translation ((float) devicePixels.getX(), (float) devicePixels.getY())
                   .scaled (1.0f / pixelScale));
    return true;
}

void TimelineBandImage::drawLayer (juce::Image::BitmapData& pixels, const std::vector<TimelineBand>& bands,
                                   juce::Colour colour, float pixelScale)
{
    const int width = pixels.width, height = pixels.height;
    const float originX = (float) devicePixels.getX(), originY = (float) devicePixels.getY();
    const auto premultiplied = colour.getPixelARGB();

    // Bands run left to right and do not overlap (each ends where the next begins), so a
    // column of pixels meets a short stretch of consecutive bands.
    size_t firstBand = 0;
    for (int column = 0; column < width && firstBand < bands.size(); ++column)
    {
        const float columnLeft = (float) column, columnRight = columnLeft + 1.0f;
        int topRow = height, bottomRow = 0;

        for (size_t k = firstBand; k < bands.size(); ++k)
        {
            const auto& band = bands[k];
            const float left = band.left * pixelScale - originX, right = band.right * pixelScale - originX;
            if (left >= columnRight)
                break;
            if (right <= columnLeft)
            {
                if (k == firstBand)
                    ++firstBand;
                continue;
            }

            const float share = juce::jmin (right, columnRight) - juce::jmax (left, columnLeft);
            const float top = juce::jmax (band.top * pixelScale - originY, 0.0f);
            const float bottom = juce::jmin (band.bottom * pixelScale - originY, (float) height);
            if (! (share > 0.0f) || ! (bottom > top))
                continue;

            const int firstRow = (int) top, lastRow = juce::jmin (height - 1, (int) std::ceil (bottom) - 1);
            for (int row = firstRow; row <= lastRow; ++row)
            {
                const float rowShare = juce::jmin (bottom, (float) row + 1.0f) - juce::jmax (top, (float) row);
                coverage[(size_t) row] += share * rowShare;
            }
            topRow = juce::jmin (topRow, firstRow);
            bottomRow = juce::jmax (bottomRow, lastRow);
        }

        for (int row = topRow; row <= bottomRow; ++row)
        {
            auto& covered = coverage[(size_t) row];
            const int alpha = juce::roundToInt (255.0f * juce::jmin (covered, 1.0f));
            covered = 0.0f;
            if (alpha == 0)
                continue;

            auto source = premultiplied;
            source.multiplyAlpha (alpha);
            reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (column, row))->blend (source);
        }
    }
}
