#pragma once

#include "ui/style/FourByteRgbImage.h"

#include <juce_graphics/juce_graphics.h>

// The images the plug-in's own pixel writers meet: RGB of three bytes a pixel (JUCE's own), RGB
// of four (a Windows window's frame, and kept layers there) and ARGB.
struct ImageKind
{
    const char* name;
    juce::Image::PixelFormat format;
    bool fourByteRgb;

    juce::Image make (int width, int height, bool clearImage) const
    {
        return fourByteRgb ? makeFourByteRgbImage (width, height, clearImage)
                           : juce::Image (format, width, height, clearImage);
    }
};

inline constexpr ImageKind imageKinds[] = {{"RGB", juce::Image::RGB, false},
                                           {"RGB of four bytes", juce::Image::RGB, true},
                                           {"ARGB", juce::Image::ARGB, false}};
