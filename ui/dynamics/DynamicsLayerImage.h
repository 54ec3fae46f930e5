#pragma once

#include <juce_graphics/juce_graphics.h>

// True when g maps whole logical pixels onto whole device pixels (display scales of 100 %,
// 200 %, ...): only then does an image drawn on device pixels copy across unresampled.
bool isWholePixelScale (juce::Graphics& g) noexcept;

// One area of the dynamics page drawn once into an image on whole device pixels and copied
// from there until its content, its place or the display scale change. The area is always
// painted through the image, so the same content gives the same pixels whichever paint drew
// it. The copy lands on whole device pixels only at whole display scales (components sit at
// whole logical pixels), so at 125 % or 150 % the area is drawn directly rather than blurred
// by resampling. Message thread.
class DynamicsLayerImage
{
public:
    // Paints area (in the view's coordinates) into g: redraws the image with
    // drawContent (graphics) when contentChanged or the area's device pixels differ from the
    // last drawing, then copies it. drawContent draws in the view's coordinates and nothing
    // outside area. Allocates only when the image's size changes.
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

        if (contentChanged || ! valid || devicePixels != drawnPixels || pixelScale != drawnScale)
        {
            auto imageGraphics = prepare (devicePixels, pixelScale);
            drawContent (*imageGraphics);
            ++drawCount;
        }
        copyTo (g);
    }

    // How many times the image was drawn; for tests of the caching.
    int getDrawCount() const noexcept { return drawCount; }

private:
    // Clears the image (reallocating it only for a new size) and returns a context on it that
    // takes the view's coordinates.
    std::unique_ptr<juce::Graphics> prepare (juce::Rectangle<int> devicePixels, float pixelScale);
    void copyTo (juce::Graphics& g) const;

    juce::Image image;
    juce::Rectangle<int> drawnPixels;
    float drawnScale = 0.0f;
    bool valid = false;
    int drawCount = 0;
};
