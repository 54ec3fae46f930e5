#pragma once

#include <juce_graphics/juce_graphics.h>

// Pixels of an image known to be clear (transparent), such as a cached layer's just cleared:
// the image, the transform from the view's coordinates onto its pixels (a whole scale and a
// whole translation, as a cached layer's context has) and the parts of the view (in its
// coordinates) that are clear there and inside the clip of the context drawing into it.
struct ClearPixels
{
    juce::Image& image;
    juce::AffineTransform viewToPixels;
    juce::RectangleList<int> parts;
};

// drawPanel's panel drawn by g into clear.image. A fill blends every pixel it covers, which
// over a panel half the view's size at 200 % costs milliseconds; over clear pixels a fully
// covered pixel becomes the colour itself, so when the panel lies whole in clear.parts its
// inside (whole pixels away from the rounded corners and the outline) is written as that
// colour, and drawPanel draws only the rest: the same pixels. Message thread.
void drawPanelOverClearPixels (juce::Graphics& g, const ClearPixels& clear, juce::Rectangle<float> area,
                               float cornerRadius);
