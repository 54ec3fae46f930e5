#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours JUCE's software renderer gives the device pixels of an opaque, diagonal linear
// gradient filled through a plain scale, computed as the renderer computes them but written a
// row span at a time: the renderer blends every pixel with its colour, one pixel at a time, and
// neighbouring pixels mostly share a colour of its table, which is written here as one run.
// A table of the same colours with a translucent colour blended over each (as the renderer
// blends a fill over a pixel of that colour) gives the pixels of a fill over the gradient.
// Any thread; once made, fillSpan may run on several threads at once.
class LinearGradientRows
{
public:
    // One colour as the bytes of packed pixels of a format, repeated over 32 bytes from a
    // pixel's first byte: what a run of that colour is written from.
    struct Pattern
    {
        juce::uint8 bytes[32];
    };

    // Sets the rows up for gradient over area through deviceTransform; isValid() is false when
    // the pixels cannot be promised (a translucent colour, a gradient straight across or down,
    // a radial one, a transform that is not a plain scale). Allocates the colour table.
    LinearGradientRows (const juce::ColourGradient& gradient, const juce::AffineTransform& deviceTransform);

    bool isValid() const noexcept { return entries > 0; }

    // The gradient's colours, or with fill blended over each, as patterns for fillSpan into
    // pixels of this format and size (an RGB pixel takes three bytes or four).
    juce::HeapBlock<Pattern> makePatterns (juce::Image::PixelFormat format, int pixelStride) const;
    juce::HeapBlock<Pattern> makeOverlaidPatterns (juce::Colour fill, juce::Image::PixelFormat format,
                                                   int pixelStride) const;

    // Writes the device pixels x0 to x1 (exclusive) of device row y into line (pointing at the
    // pixel of device column x0, pixels of pixelStride bytes) from patterns made for the line's
    // pixels, from left to right and nothing past x1.
    void fillSpan (juce::uint8* line, int pixelStride, int x0, int x1, int y, const Pattern* patterns) const noexcept;

private:
    juce::HeapBlock<juce::PixelARGB> table;
    int entries = 0; // the table's last index
    int step = 0;    // the fixed-point position's change from one column to the next
    double grad = 0.0, yTerm = 0.0;

    template <typename Pixel>
    void fillPixels (juce::uint8* line, int pixelStride, int x0, int x1, int y, const Pattern* patterns) const noexcept;
};
