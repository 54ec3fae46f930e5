#pragma once

#include "ui/style/CachedLayer.h"

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <vector>

// An image placed in a view's device pixels: its top-left pixel lies at origin.
struct PlacedImage
{
    const juce::Image& image;
    juce::Point<int> origin;
};

// Composes the region (device pixels of the view) of an opaque image from a view's kept layers:
// the opaque base (what lies beneath the view) with translucent ARGB layers blended over it in
// order. target and base are opaque (RGB, of three or four bytes a pixel); region must lie
// within both, and the layers may lie anywhere.
//
// The renderer blends a translucent image into a window's frame one pixel at a time through
// its general pixel path, which took about a fifth of a resized frame of the dynamics page at
// 200 %; here the blend is the renderer's own arithmetic (each colour byte becomes
// min (255, source + destination * (256 - source alpha) / 256), rounded down), bit for bit,
// sixteen bytes at a time over four-byte pixels (PixelRows), and the frame then takes one
// opaque copy of the result.
void composeLayers (juce::Image& target, juce::Point<int> targetOrigin, juce::Rectangle<int> region, PlacedImage base,
                    const std::vector<PlacedImage>& layers);

// A view's kept layers composed (composeLayers) into an opaque image of four-byte pixels, kept
// in turn: composed again only where one of its layers was drawn again since (each layer's draw
// count tells), so that a frame where only the timeline changed blends the timeline alone.
// Message thread.
class ComposedLayerImage
{
public:
    // Brings the image up to date and copies it into g, whose clip decides what is copied. base
    // covers the view (an opaque layer drawn over its whole area); every layer was painted or
    // updated at pixelScale before, in this paint.
    void paint (juce::Graphics& g, float pixelScale, const CachedLayer& base,
                std::initializer_list<const CachedLayer*> layers);

private:
    ReusedImageStorage storage;
    juce::Image image;
    juce::Rectangle<int> composedPixels; // where the image lies, in the view's device pixels
    int baseDrawCount = -1;
    std::vector<int> layerDrawCounts;
    std::vector<juce::Rectangle<int>> layerPixels;
};
