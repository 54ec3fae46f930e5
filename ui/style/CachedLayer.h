#pragma once

#include "ui/style/ReusedImageStorage.h"

#include <juce_graphics/juce_graphics.h>

// The one rule for keeping a view's drawing in an image at fractional display scales. True when
// g maps whole logical pixels onto whole device pixels (display scales of 100 %, 200 %, ...):
// only then does an image drawn on device pixels copy across unresampled wherever the view
// sits, so a layer is kept at these scales and drawn directly at 125 % or 150 %, where the
// copy would blur.
bool isWholePixelScale (juce::Graphics& g) noexcept;
bool isWholePixelScale (float pixelScale) noexcept;

// One area of a view drawn once into an image on whole device pixels and copied from there
// until its content, its place or the display scale change. The area is always painted through
// the image, so the same content gives the same pixels whichever paint drew it. The copy lands
// on whole device pixels only at whole display scales (components sit at whole logical
// pixels), so at other scales the area is drawn directly rather than blurred by resampling.
// Message thread.
class CachedLayer
{
public:
    // ARGB for an area drawn over what lies beneath it; RGB for one that also draws what lies
    // beneath (an opaque view's backdrop) over every pixel first, which then copies across
    // without blending (and a whole redrawing need not clear the image first). Drawing onto
    // opaque RGB pixels gives the colours drawing onto opaque ARGB pixels gives.
    // rgbBytes: how many bytes an RGB image's pixels take (see ReusedImageStorage).
    explicit CachedLayer (juce::Image::PixelFormat pixelFormat = juce::Image::ARGB,
                          ReusedImageStorage::RgbBytes rgbBytes = ReusedImageStorage::RgbBytes::asWindowFrame)
        : format (pixelFormat), rgbPixelBytes (rgbBytes)
    {
    }

    // Paints area (in the view's coordinates) into g: redraws the image with
    // drawContent (graphics) when contentChanged or the area's device pixels differ from the
    // last drawing, then copies it. drawContent draws in the view's coordinates and nothing
    // outside area. Allocates only when the image outgrows its kept pixels.
    template <typename DrawContent>
    void paint (juce::Graphics& g, juce::Rectangle<float> area, bool contentChanged, DrawContent&& drawContent)
    {
        const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto devicePixels = (area * pixelScale).getSmallestIntegerContainer();

        if (devicePixels.isEmpty() || ! isWholePixelScale (g))
        {
            drawContent (g);
            valid = false;
            return;
        }

        update (pixelScale, area, contentChanged, std::forward<DrawContent> (drawContent));
        copyTo (g);
    }

    // For a layer composed with others rather than copied on its own, at a whole pixel scale:
    // brings the image up to date as paint would, without copying it anywhere. drawContent
    // always draws into the image.
    template <typename DrawContent>
    void update (float pixelScale, juce::Rectangle<float> area, bool contentChanged, DrawContent&& drawContent)
    {
        const auto devicePixels = (area * pixelScale).getSmallestIntegerContainer();
        jassert (isWholePixelScale (pixelScale) && ! devicePixels.isEmpty());
        if (contentChanged || ! valid || devicePixels != drawnPixels || pixelScale != drawnScale)
        {
            auto imageGraphics = prepare (devicePixels, pixelScale);
            drawContent (*imageGraphics);
            ++drawCount;
        }
    }

    // Like paint, for an area made of parts that draw nothing outside their own bounds (plus a
    // pixel): when the image holds this area at this scale, only changedParts (in the view's
    // coordinates) are cleared and drawn again, with drawContent clipped to them, so it may skip
    // what the clip misses. The other parts keep their pixels, which are what a full drawing
    // gives them since no part reaches into another.
    template <typename DrawContent>
    void paint (juce::Graphics& g, juce::Rectangle<float> area, const juce::RectangleList<int>& changedParts,
                DrawContent&& drawContent)
    {
        const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto devicePixels = (area * pixelScale).getSmallestIntegerContainer();
        const bool placed = valid && devicePixels == drawnPixels && pixelScale == drawnScale;
        if (! placed || changedParts.isEmpty())
        {
            paint (g, area, ! changedParts.isEmpty(), std::forward<DrawContent> (drawContent));
            return;
        }

        update (pixelScale, area, changedParts, std::forward<DrawContent> (drawContent));
        copyTo (g);
    }

    // Like the update above, for an area made of parts, as the paint above.
    template <typename DrawContent>
    void update (float pixelScale, juce::Rectangle<float> area, const juce::RectangleList<int>& changedParts,
                 DrawContent&& drawContent)
    {
        const auto devicePixels = (area * pixelScale).getSmallestIntegerContainer();
        const bool placed = valid && devicePixels == drawnPixels && pixelScale == drawnScale;
        if (! placed || changedParts.isEmpty())
        {
            update (pixelScale, area, ! changedParts.isEmpty(), std::forward<DrawContent> (drawContent));
            return;
        }

        auto imageGraphics = prepareParts (changedParts);
        drawContent (*imageGraphics);
        ++drawCount;
    }

    // Like paint, for content drawn over a base that changes far less often (a panel's frame
    // and title). The base, once drawn twice alike (so that a resize, which moves it on every
    // frame, keeps no copy), is kept in an image of its own and copied in place of clearing
    // the image and drawing it again: the same pixels. drawContent must set every colour and
    // font it uses, since it may draw in a context drawBase did not draw in.
    template <typename DrawBase, typename DrawContent>
    void paint (juce::Graphics& g, juce::Rectangle<float> area, bool contentChanged, bool baseChanged,
                DrawBase&& drawBase, DrawContent&& drawContent)
    {
        const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto devicePixels = (area * pixelScale).getSmallestIntegerContainer();
        const bool intoImage = ! devicePixels.isEmpty() && isWholePixelScale (g);
        const bool moved = ! valid || devicePixels != drawnPixels || pixelScale != drawnScale;
        if (moved || baseChanged)
            base = {};
        paint (g, area, contentChanged || baseChanged,
               [&] (juce::Graphics& target)
               {
                   if (! intoImage || ! restoreBase())
                   {
                       drawBase (target);
                       if (intoImage)
                           keepBase (moved || baseChanged);
                   }
                   drawContent (target);
               });
    }

    // The next paint draws the image again.
    void invalidate() noexcept { valid = false; }

    // For an opaque (RGB) layer whose drawing begins ahead of the paint (on another thread):
    // the image as the next paint of area at pixelScale draws into it, which keeps its pixels
    // (an opaque layer is not cleared); invalid where that paint draws directly or the format is
    // not RGB. The next paint draws the image again.
    juce::Image imageAhead (juce::Rectangle<float> area, float pixelScale);

    // For a view whose backdrop comes and goes: the next paint draws into an image of this
    // format, as the constructor's.
    void setPixelFormat (juce::Image::PixelFormat pixelFormat);

    // For a drawing that writes some pixels straight rather than through the context it is
    // given: the image being drawn, and the transform from the view's coordinates onto its
    // pixels. Only meaningful while paint draws into the image.
    juce::Image& getImage() noexcept { return image; }
    const juce::Image& getImage() const noexcept { return image; }
    juce::AffineTransform getImageTransform() const noexcept;

    // Where the image lies, in device pixels of the view (after paint or update drew it).
    juce::Rectangle<int> getDrawnPixels() const noexcept { return drawnPixels; }

    // Copies the image into g, as paint does after drawing it.
    void copyTo (juce::Graphics& g) const;

    // How many times the image was drawn, whole or in parts; for tests of the caching.
    int getDrawCount() const noexcept { return drawCount; }

private:
    // Clears an ARGB image (reallocating it only for a size its kept pixels cannot hold) and
    // returns a context on it that takes the view's coordinates.
    std::unique_ptr<juce::Graphics> prepare (juce::Rectangle<int> devicePixels, float pixelScale);
    // Copies the kept base into the image; false when there is none.
    bool restoreBase();
    // After the base was drawn into the cleared image: notes it, and keeps a copy when it was
    // drawn alike before.
    void keepBase (bool firstDrawing);

    // Clears the parts (in the view's coordinates) and returns a context clipped to them.
    std::unique_ptr<juce::Graphics> prepareParts (const juce::RectangleList<int>& parts);

    juce::Image::PixelFormat format;
    ReusedImageStorage::RgbBytes rgbPixelBytes;
    ReusedImageStorage storage; // the pixels of image, kept from size to size
    juce::Image image;
    juce::Image base; // the base's pixels once kept; invalid otherwise
    bool baseDrawnBefore = false;
    juce::Rectangle<int> drawnPixels;
    float drawnScale = 0.0f;
    bool valid = false;
    int drawCount = 0;
};
