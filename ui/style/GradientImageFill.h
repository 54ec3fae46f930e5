#pragma once

#include <juce_graphics/juce_graphics.h>

// Fills a whole image with an opaque, diagonal linear gradient, giving the pixels that JUCE's
// software renderer gives when it fills area, which covers the image, with that gradient through
// deviceTransform (the context's transform onto the image's pixels), in a fraction of its time:
// the renderer blends every pixel with its colour, one pixel at a time, which made the window's
// background the largest cost of every redraw of the editor's layers at 200 %.
//
// Returns false, touching nothing, when it cannot promise those pixels: a gradient with a
// translucent colour or one running straight across or down, a transform that is not a plain
// scale, or a filled area (area through deviceTransform) that does not cover all of the image's
// pixels (the image may show a part of a larger area). The caller then fills through JUCE. Any thread, one image at a
// time; allocates the colour table.
bool fillImageWithLinearGradient (juce::Image& image, const juce::ColourGradient& gradient, juce::Rectangle<float> area,
                                  const juce::AffineTransform& deviceTransform);

// Fills a whole image with such a gradient over area through a plain scale, giving the
// renderer's pixels, where the image may be a part-pixel larger than the area at a fractional
// scale (a 1301-pixel window at 150 % takes 1952 device pixels for 1951.5): the pixels the area
// covers whole are written straight, and only the rest (its last, part-covered row and column)
// goes through the renderer, whose pixels depend on their place alone. Falls back to the
// renderer for all of it where the straight fill refuses.
void fillImageWithLinearGradientToItsEdges (juce::Image& image, const juce::ColourGradient& gradient,
                                            juce::Rectangle<float> area, float scale);
