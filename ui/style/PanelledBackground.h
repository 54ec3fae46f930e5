#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// One of drawPanel's rounded panels, in the coordinates of the window area it lies in.
struct RoundedPanel
{
    juce::Rectangle<float> area;
    float cornerRadius = 0.0f;
};

// Draws the window's background (backgroundGradient over gradientArea) and drawPanel's panels
// over it into image, whose pixels are gradientArea's coordinates at scale (pixel 0, 0 at the
// point 0, 0), giving the pixels that filling the background and then drawing each panel
// through JUCE's renderer gives, in a fraction of its time. The renderer blends every pixel of
// the gradient and then every pixel of each translucent panel; here the pixels the gradient
// covers whole are written straight, those inside a panel's fill (clear of its corners and its
// outline) from the gradient's colours with the panel's fill already blended over them, and only
// the rest (the panels' rims and corners, a fractional scale's part-covered last row and column)
// through the renderer, which gives each pixel what it gives it in a whole drawing since its
// fills depend on nothing but the pixel's own place and colour. Where the straight writes cannot
// promise the renderer's pixels (see LinearGradientRows), all of it goes through the renderer.
// Panels must not overlap. The whole device pixels of leaveOut (where no panel lies) are left
// as they are, for an opaque view over them that draws what lies beneath it itself. Any
// thread, one image at a time; given secondThread, a large image's rows are shared with a
// second thread.
void drawBackgroundWithPanels (juce::Image& image, juce::Rectangle<float> gradientArea, float scale,
                               const std::vector<RoundedPanel>& panels, juce::Rectangle<float> leaveOut = {},
                               bool secondThread = true);
