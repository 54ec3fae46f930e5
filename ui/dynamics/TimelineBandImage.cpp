/*
 * Rasterises timeline bands by area coverage: each pixel's alpha is the share of it that the bands
 * cover, summed and capped at full, and the layer's colour is blended in at that alpha. draw
 * renders into an image it keeps, sized to the device pixels the bands reach, and copies it onto
 * the context scaled back to view units; drawInto blends straight into a caller's image. Both find
 * the region with reachedPixels, then drawLayers hands each layer to drawLayer in order, so later
 * layers blend over earlier ones. The coverage column is shared by all layers and columns and is
 * zero again after each column.
 */
#include "ui/dynamics/TimelineBandImage.h"

#include "ui/style/CachedLayer.h"

#include <cmath>

juce::Rectangle<int> TimelineBandImage::reachedPixels (juce::Rectangle<float> plot, std::initializer_list<Layer> layers,
                                                       float pixelScale, float offsetX, float offsetY)
{
    // Only the rows the bands reach: every pixel drawn costs a pass over it.
    float top = plot.getBottom(), bottom = plot.getY();
    for (const auto& layer : layers)
        if (layer.bands != nullptr)
            for (const auto& band : *layer.bands)
            {
                top = juce::jmin (top, band.top);
                bottom = juce::jmax (bottom, band.bottom);
            }
    // Full plot width, since only the vertical reach is measured; the rectangle is then scaled and
    // shifted into image pixels and rounded outwards.
    const auto reached = plot.getIntersection ({plot.getX(), top, plot.getWidth(), bottom - top});
    if (reached.isEmpty())
        return {};
    return (reached * pixelScale).translated (offsetX, offsetY).getSmallestIntegerContainer();
}

bool TimelineBandImage::draw (juce::Graphics& g, juce::Rectangle<float> plot, std::initializer_list<Layer> layers)
{
    if (! isWholePixelScale (g))
        return false;
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    const auto devicePixels = reachedPixels (plot, layers, pixelScale, 0.0f, 0.0f);
    if (devicePixels.isEmpty())
        return true;

    // Reuses the image while the region's size is unchanged, clearing it because blending adds to
    // what is already there.
    if (image.isValid() && image.getBounds() == devicePixels.withZeroOrigin())
        image.clear (image.getBounds());
    else
        image = juce::Image (juce::Image::ARGB, devicePixels.getWidth(), devicePixels.getHeight(), true);

    // The negative offset moves the region's corner to the image's origin: a band at device x 40
    // lands in image column 0.
    drawLayers (image, {pixelScale, (float) -devicePixels.getX(), (float) -devicePixels.getY(), image.getBounds()},
                layers);

    // Translating then scaling by 1 / pixelScale puts image pixel 0 back at the region's corner in
    // view units: with scale 2 and x 40, at view x 20.
    g.drawImageTransformed (
        image, juce::AffineTransform::translation ((float) devicePixels.getX(), (float) devicePixels.getY())
                   .scaled (1.0f / pixelScale));
    return true;
}

void TimelineBandImage::drawInto (juce::Image& target, const juce::AffineTransform& viewToPixels,
                                  juce::Rectangle<float> plot, std::initializer_list<Layer> layers)
{
    // Only the scale and the translation of viewToPixels are read; any rotation or shear is
    // ignored.
    const float pixelScale = viewToPixels.mat00;
    const float offsetX = viewToPixels.mat02, offsetY = viewToPixels.mat12;
    // Clipped as a context clipped to the plot's nearest whole pixels would be.
    const auto clip = (plot.toNearestInt().toFloat() * pixelScale).translated (offsetX, offsetY).toNearestInt();
    const auto region = reachedPixels (plot, layers, pixelScale, offsetX, offsetY)
                            .getIntersection (clip)
                            .getIntersection (target.getBounds());
    if (! region.isEmpty())
        drawLayers (target, {pixelScale, offsetX, offsetY, region}, layers);
}

void TimelineBandImage::drawLayers (juce::Image& target, const Placement& placement,
                                    std::initializer_list<Layer> layers)
{
    // Sized once here for all layers; drawLayer resets each entry it reads, so every column and
    // layer starts from zeros.
    coverage.assign ((size_t) placement.region.getHeight(), 0.0f);
    juce::Image::BitmapData pixels (target, juce::Image::BitmapData::readWrite);
    for (const auto& layer : layers)
        if (layer.bands != nullptr)
            drawLayer (pixels, placement, *layer.bands, layer.colour);
}

void TimelineBandImage::drawLayer (juce::Image::BitmapData& pixels, const Placement& placement,
                                   const std::vector<TimelineBand>& bands, juce::Colour colour)
{
    const auto& region = placement.region;
    const int width = region.getWidth(), height = region.getHeight();
    const float pixelScale = placement.pixelScale;
    // Coordinates relative to the region's corner.
    const float originX = (float) region.getX() - placement.offsetX;
    const float originY = (float) region.getY() - placement.offsetY;
    const auto premultiplied = colour.getPixelARGB();
    // An opaque layer holds what lies beneath it in RGB pixels.
    const bool opaqueTarget = pixels.pixelFormat == juce::Image::RGB;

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
            // Bands that end before this column end before every later column too, so firstBand
            // moves past them for good.
            if (right <= columnLeft)
            {
                if (k == firstBand)
                    ++firstBand;
                continue;
            }

            // Horizontal share of the column, e.g. a band from 2.25 to 2.75 covers 0.5 of column
            // 2.
            const float share = juce::jmin (right, columnRight) - juce::jmax (left, columnLeft);
            const float top = juce::jmax (band.top * pixelScale - originY, 0.0f);
            const float bottom = juce::jmin (band.bottom * pixelScale - originY, (float) height);
            // The negated tests also skip NaN shares and edges.
            if (! (share > 0.0f) || ! (bottom > top))
                continue;

            const int firstRow = (int) top, lastRow = juce::jmin (height - 1, (int) std::ceil (bottom) - 1);
            for (int row = firstRow; row <= lastRow; ++row)
            {
                // Vertical share of each row: with top 3.5 and bottom 5, row 3 gets 0.5 and row 4
                // gets 1, so with a share of 0.5 they add 0.25 and 0.5.
                const float rowShare = juce::jmin (bottom, (float) row + 1.0f) - juce::jmax (top, (float) row);
                coverage[(size_t) row] += share * rowShare;
            }
            topRow = juce::jmin (topRow, firstRow);
            bottomRow = juce::jmax (bottomRow, lastRow);
        }

        // Only the rows some band touched; when none did, topRow stays above bottomRow and nothing
        // runs.
        for (int row = topRow; row <= bottomRow; ++row)
        {
            auto& covered = coverage[(size_t) row];
            // Capped at 1 because bands of this layer meeting in a pixel can sum past full.
            const int alpha = juce::roundToInt (255.0f * juce::jmin (covered, 1.0f));
            covered = 0.0f;
            if (alpha == 0)
                continue;

            // The premultiplied colour scaled by coverage, e.g. alpha 128 blends about half of it
            // over the pixel.
            auto source = premultiplied;
            source.multiplyAlpha (alpha);
            auto* pixel = pixels.getPixelPointer (region.getX() + column, region.getY() + row);
            if (opaqueTarget)
                reinterpret_cast<juce::PixelRGB*> (pixel)->blend (source);
            else
                reinterpret_cast<juce::PixelARGB*> (pixel)->blend (source);
        }
    }
}
