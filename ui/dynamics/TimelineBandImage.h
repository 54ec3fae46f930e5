#pragma once

#include "ui/dynamics/TimelinePath.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Draws dense timeline lines (TimelineBand columns) straight into the pixels of an image over
// the plot and copies that onto the graphics context. A path of a line two hours long has a
// jagged edge crossing each scanline hundreds of times, which the path renderer sorts and
// walks per scanline; the columns cost one pass over the pixels they cover. Each pixel is
// covered by the share of it that the columns cover, summed over the columns meeting in it,
// so neighbouring columns join without seams. Message thread.
class TimelineBandImage
{
public:
    struct Layer
    {
        const std::vector<TimelineBand>* bands;
        juce::Colour colour;
    };

    // Draws the layers in order, each over the ones before, clipped to plot (the view's
    // coordinates). Returns false and draws nothing when g does not map the view's pixels onto
    // whole device pixels (fractional display scales): the caller then fills the paths.
    // Allocates only when the plot's size changes.
    bool draw (juce::Graphics& g, juce::Rectangle<float> plot, std::initializer_list<Layer> layers);

    // The image as last drawn, for tests.
    const juce::Image& getImage() const noexcept { return image; }

private:
    void drawLayer (juce::Image::BitmapData& pixels, const std::vector<TimelineBand>& bands, juce::Colour colour,
                    float pixelScale);

    juce::Image image;
    juce::Rectangle<int> devicePixels;
    std::vector<float> coverage; // one device column of the image
};
