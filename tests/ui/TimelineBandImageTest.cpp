#include "DynamicsFixtures.h"
#include "SnapshotTesting.h"

#include "ui/dynamics/TimelineBandImage.h"
#include "ui/dynamics/TimelinePath.h"
#include "ui/dynamics/TimelineScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace DynamicsFixtures;

const juce::Rectangle<float> bandPlot (30.0f, 20.0f, 600.0f, 150.0f);
constexpr int imageWidth = 680, imageHeight = 200;
const juce::Colour lineColour (0xff40c8e0);

// Nearly twelve minutes on a 600 px plot: eleven or twelve slots per column, whose edges fall
// between pixels.
constexpr int denseSlots = 7000;

TimelineScale denseAxes()
{
    return TimelineScale (bandPlot, timelineSpanSeconds ((size_t) denseSlots, 0), -12.0f);
}

// The bands drawn through a context of that pixel scale, into an image of as many pixels.
juce::Image drawBands (const std::vector<TimelineBand>& bands, float pixelScale, bool* drawn = nullptr)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (imageWidth * pixelScale),
                       juce::roundToInt (imageHeight * pixelScale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    TimelineBandImage bandImage;
    const bool result = bandImage.draw (g, bandPlot, {{&bands, lineColour}});
    if (drawn != nullptr)
        *drawn = result;
    return image;
}

TEST (TimelineBandImage, CoversWhatTheFilledBandPathCovers)
{
    // Jagged loudness, so that the band's edges jump from column to column.
    const auto values =
        timeline (denseSlots, [] (int i)
                  { return -25.0f + 6.0f * std::sin ((float) i * 0.003f) + 3.0f * std::sin ((float) i * 0.9f); });
    const auto axes = denseAxes();

    juce::Image filled (juce::Image::ARGB, imageWidth, imageHeight, true);
    {
        juce::Graphics g (filled);
        g.setColour (lineColour);
        g.fillPath (buildTimelineLineOutline (values, 0.0f, 2.0f, axes));
    }
    const auto drawn = drawBands (buildTimelineBands (values, 0.0f, 2.0f, axes), 1.0f);

    // The bands step per column where the path slopes between column middles: they differ
    // only along the band's edges.
    int coveredByPath = 0, coveredByBands = 0, farApart = 0;
    for (int y = 0; y < imageHeight; ++y)
        for (int x = 0; x < imageWidth; ++x)
        {
            const int a = filled.getPixelAt (x, y).getAlpha(), b = drawn.getPixelAt (x, y).getAlpha();
            coveredByPath += a > 127 ? 1 : 0;
            coveredByBands += b > 127 ? 1 : 0;
            farApart += std::abs (a - b) > 160 ? 1 : 0;
        }
    ASSERT_GT (coveredByPath, 600 * 4);
    EXPECT_NEAR (coveredByBands, coveredByPath, coveredByPath / 10);
    EXPECT_LT (farApart, coveredByPath / 10);
}

TEST (TimelineBandImage, NeighbouringColumnsJoinWithoutSeamsAtWholeScales)
{
    // A flat line: every device column of the plot has the same coverage, though the columns'
    // edges fall between pixels (each column starts at the first slot past a whole pixel).
    const auto axes = denseAxes();
    const auto values = timeline (denseSlots, [] (int) { return -20.0f; });
    const auto bands = buildTimelineBands (values, 0.0f, 2.0f, axes);

    for (const float pixelScale : {1.0f, 2.0f})
    {
        SCOPED_TRACE (pixelScale);
        bool drawn = false;
        const auto image = drawBands (bands, pixelScale, &drawn);
        ASSERT_TRUE (drawn);

        const int lineRow = (int) std::floor (axes.loudnessToY (-20.0f) * pixelScale);
        const int firstColumn = (int) std::ceil (bandPlot.getX() * pixelScale) + 1;
        const int lastColumn = (int) std::floor (axes.timeToX (0.1 * (denseSlots - 1)) * pixelScale) - 2;
        int columnsChecked = 0;
        for (int x = firstColumn; x <= lastColumn; ++x, ++columnsChecked)
        {
            int sum = 0;
            for (int y = lineRow - 4 * (int) pixelScale; y <= lineRow + 4 * (int) pixelScale; ++y)
                sum += image.getPixelAt (x, y).getAlpha();
            ASSERT_NEAR (sum, 255 * 2 * (int) pixelScale, 3 * (int) pixelScale) << "column " << x;
            ASSERT_EQ (image.getPixelAt (x, lineRow).getAlpha(), 255) << "column " << x;
        }
        EXPECT_GT (columnsChecked, (int) (590 * pixelScale));
        // Nothing outside the plot's columns.
        EXPECT_EQ (image.getPixelAt ((int) (bandPlot.getX() * pixelScale) - 2, lineRow).getAlpha(), 0);
    }

    // Between whole scales the pixels would not line up: the caller fills paths instead.
    bool drawn = true;
    const auto image = drawBands (bands, 1.5f, &drawn);
    EXPECT_FALSE (drawn);
}

TEST (TimelineBandImage, LaterLayersCoverEarlierOnes)
{
    const auto axes = denseAxes();
    const auto under = buildTimelineBands (timeline (denseSlots, [] (int) { return -20.0f; }), 0.0f, 6.0f, axes);
    const auto over = buildTimelineBands (timeline (denseSlots, [] (int) { return -20.0f; }), 0.0f, 2.0f, axes);
    const juce::Colour underColour (0xe6f0a040);

    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true);
    {
        juce::Graphics g (image);
        TimelineBandImage bandImage;
        ASSERT_TRUE (bandImage.draw (g, bandPlot, {{&under, underColour}, {&over, lineColour}}));
    }
    const int x = juce::roundToInt (bandPlot.getCentreX());
    const int y = (int) std::floor (axes.loudnessToY (-20.0f));
    EXPECT_PIXEL (image, x, y, lineColour);
    EXPECT_PIXEL (image, x, y - 2, underColour);
}
} // namespace
