#pragma once

#include <juce_graphics/juce_graphics.h>

// One area of the dynamics page copied from an image of it on whole device pixels while its
// content, its place and the display scale stay the same. Content that has just changed is
// drawn directly, and the image is drawn from it only when a paint finds it unchanged: new data
// arrive every 100 ms and then cost no more than drawing them, while the mouse, which moves
// far more often and repaints the same content, costs a copy. The copy lands on whole device
// pixels only at whole display scales (components sit at whole logical pixels), so at 125 % or
// 150 % the area is always drawn directly rather than blurred by resampling. Message thread.
class DynamicsLayerImage
{
public:
    // Paints area (in the view's coordinates) into g with drawContent (graphics), directly
    // when contentChanged, else through the image, which is redrawn first when it is out of date
    // or its device pixels differ. drawContent draws in the view's coordinates and nothing
    // outside area. Allocates only when the image's size changes.
    template <typename DrawContent>
    void paint (juce::Graphics& g, juce::Rectangle<float> area, bool contentChanged, DrawContent&& drawContent)
    {
        const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto devicePixels = (area * pixelScale).getSmallestIntegerContainer();

        if (contentChanged || devicePixels.isEmpty() || ! isWholeScale (pixelScale))
        {
            drawContent (g);
            valid = false;
            return;
        }

        if (! valid || devicePixels != drawnPixels || pixelScale != drawnScale)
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
    static bool isWholeScale (float pixelScale) noexcept;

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
