#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Offscreen rendering of components and comparison with committed reference images.
//
// Reference images live in tests/ui/reference-images/<name>.png. Run the ui tests with
// AURELITH_UPDATE_REFERENCE_IMAGES=1 to (re)write them from the current rendering on purpose;
// a failed comparison writes the rendering and a difference image to the temporary folder.
namespace snapshot
{
// The component drawn at scale 1 into an ARGB image, with no window and no display.
juce::Image render (juce::Component& component);

// The colour of one pixel, alpha included.
juce::Colour pixelAt (const juce::Image& image, int x, int y);

// True when every channel of a and b differs by at most tolerance.
bool coloursMatch (juce::Colour a, juce::Colour b, int tolerance = 3);

// How many pixels of area in image are within tolerance of colour.
int countPixelsLike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance);

struct ImageTolerance
{
    int channel = 24;                    // per-channel difference a pixel may have
    double maxDifferingFraction = 0.004; // share of pixels allowed to differ by more
    // Areas whose content depends on the machine (text in JUCE's monospaced face) and is
    // checked by probes instead.
    std::vector<juce::Rectangle<int>> ignoredAreas;
};

// Compares image with the reference image name (regenerating it when asked to).
::testing::AssertionResult matchesReferenceImage (const juce::Image& image, const juce::String& name,
                                                  const ImageTolerance& tolerance = {});
} // namespace snapshot

// Checks one pixel against an expected colour with a small tolerance and reports both.
#define EXPECT_PIXEL(image, x, y, expected) EXPECT_PRED_FORMAT4 (::snapshot::expectPixel, image, x, y, expected)

namespace snapshot
{
::testing::AssertionResult expectPixel (const char*, const char*, const char*, const char*, const juce::Image& image,
                                        int x, int y, juce::Colour expected);
}
