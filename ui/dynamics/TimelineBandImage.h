#pragma once

#include "ui/dynamics/TimelinePath.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Draws dense timeline lines (TimelineBand columns) straight into pixels. A path of a line two
// hours long has a jagged edge crossing each scanline hundreds of times, which the path
// renderer sorts and walks per scanline; the columns cost one pass over the pixels they cover.
// Each pixel is covered by the share of it that the columns cover, summed over the columns
// meeting in it, so neighbouring columns join without seams. Message thread.
class TimelineBandImage
{
public:
    struct Layer
    {
        const std::vector<TimelineBand>* bands;
        juce::Colour colour;
    };

    // Draws the layers in order, each over the ones before, clipped to plot (the view's
    // coordinates), into an image of its own that is then copied onto g. Returns false and
    // draws nothing when g does not map the view's pixels onto whole device pixels (fractional
    // display scales): the caller then fills the paths. Allocates only when the plot's size
    // changes.
    bool draw (juce::Graphics& g, juce::Rectangle<float> plot, std::initializer_list<Layer> layers);

    // The same, blended straight into target's pixels, which viewToPixels maps the view's
    // coordinates onto (a scale by a whole number and a whole translation): no image of its
    // own to clear and copy. For a caller that owns the image being drawn (a cached layer).
    void drawInto (juce::Image& target, const juce::AffineTransform& viewToPixels, juce::Rectangle<float> plot,
                   std::initializer_list<Layer> layers);

    // The image draw last drew into, for tests.
    const juce::Image& getImage() const noexcept { return image; }

private:
    // Where the bands land in an image: image pixel = view coordinate × pixelScale + offset.
    struct Placement
    {
        float pixelScale, offsetX, offsetY;
        juce::Rectangle<int> region; // the image pixels that may be drawn
    };

    // The image pixels of plot that the layers' bands reach; empty when none.
    static juce::Rectangle<int> reachedPixels (juce::Rectangle<float> plot, std::initializer_list<Layer> layers,
                                               float pixelScale, float offsetX, float offsetY);
    void drawLayers (juce::Image& target, const Placement& placement, std::initializer_list<Layer> layers);
    void drawLayer (juce::Image::BitmapData& pixels, const Placement& placement, const std::vector<TimelineBand>& bands,
                    juce::Colour colour);

    juce::Image image;
    std::vector<float> coverage; // one column of the region
};
