#include "ui/style/PanelledBackground.h"

#include "ui/style/LinearGradientRows.h"
#include "ui/style/Palette.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace
{
// The device pixels inside a panel's fill that neither its rounded corners nor its outline (1
// logical pixel wide along the edge, over the corner's radius at the corners) reach, less a
// device pixel of margin: a band the whole width between the corners and one the whole height
// between them. Empty bands where the panel is too small to have any.
struct PanelInterior
{
    juce::Rectangle<int> across, down;

    PanelInterior (const RoundedPanel& panel, float scale)
    {
        const auto a = panel.area;
        const float corner = juce::jmin (panel.cornerRadius, a.getWidth() * 0.5f, a.getHeight() * 0.5f) + 1.0f;
        const auto inDevicePixels = [scale] (float left, float top, float right, float bottom)
        {
            return juce::Rectangle<int>::leftTopRightBottom (
                (int) std::ceil (left * scale) + 1, (int) std::ceil (top * scale) + 1,
                (int) std::floor (right * scale) - 1, (int) std::floor (bottom * scale) - 1);
        };
        across = inDevicePixels (a.getX() + 1.0f, a.getY() + corner, a.getRight() - 1.0f, a.getBottom() - corner);
        down = inDevicePixels (a.getX() + corner, a.getY() + 1.0f, a.getRight() - corner, a.getBottom() - 1.0f);
        if (across.getWidth() <= 0 || across.getHeight() <= 0)
            across = {};
        if (down.getWidth() <= 0 || down.getHeight() <= 0)
            down = {};
    }

    // The columns of row y inside the fill, as [first, end); empty when none.
    juce::Range<int> columns (int y) const noexcept
    {
        if (y >= across.getY() && y < across.getBottom())
            return {across.getX(), across.getRight()};
        if (y >= down.getY() && y < down.getBottom())
            return {down.getX(), down.getRight()};
        return {};
    }
};

// Writes the gradient into the whole rows and columns of part (starting at the image's origin),
// each panel's interior from the overlaid colours.
void writeRows (const juce::Image::BitmapData& data, const LinearGradientRows& rows,
                const LinearGradientRows::Pattern* plain, const LinearGradientRows::Pattern* overlaid,
                const std::vector<PanelInterior>& interiors, juce::Rectangle<int> leftOut, int firstRow, int endRow)
{
    std::vector<juce::Range<int>> spans;
    for (int y = firstRow; y < endRow; ++y)
    {
        spans.clear();
        const bool leavesOut = y >= leftOut.getY() && y < leftOut.getBottom();
        if (leavesOut)
            spans.push_back (leftOut.getHorizontalRange());
        for (const auto& interior : interiors)
        {
            const auto span = interior.columns (y).getIntersectionWith ({0, data.width});
            if (! span.isEmpty())
                spans.push_back (span);
        }
        std::sort (spans.begin(), spans.end(), [] (auto a, auto b) { return a.getStart() < b.getStart(); });

        auto* line = data.getLinePointer (y);
        const auto fill = [&] (int from, int to, const LinearGradientRows::Pattern* colours)
        {
            if (from < to)
                rows.fillSpan (line + from * data.pixelStride, data.pixelStride, from, to, y, colours);
        };
        int x = 0;
        for (const auto& span : spans)
        {
            fill (x, span.getStart(), plain);
            if (! (leavesOut && span == leftOut.getHorizontalRange()))
                fill (juce::jmax (x, span.getStart()), span.getEnd(), overlaid);
            x = juce::jmax (x, span.getEnd());
        }
        fill (x, data.width, plain);
    }
}

// The device pixels that area covers whole.
juce::Rectangle<int> wholePixelsWithin (juce::Rectangle<float> area)
{
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (area.getX()), (int) std::ceil (area.getY()),
                                                     (int) std::floor (area.getRight()),
                                                     (int) std::floor (area.getBottom()));
}

// Runs writeRows over the image's rows, a large image's lower half on a thread of its own at the
// same time (where secondThread allows): the halves share nothing but read-only colours, and a
// resize at 200 % writes millions of pixels on the frame it is drawn in. Joined before it
// returns; all on this thread where no thread can be started.
template <typename WriteRows>
void inTwoHalves (const juce::Image::BitmapData& data, bool secondThread, WriteRows&& writeRows)
{
    constexpr juce::int64 pixelsWorthAThread = 1 << 20;
    const int half = data.height / 2;
    if (secondThread && (juce::int64) data.width * data.height >= pixelsWorthAThread)
    {
        std::thread lower;
        try
        {
            lower = std::thread ([&] { writeRows (half, data.height); });
        }
        catch (const std::system_error&)
        {
        }
        if (lower.joinable())
        {
            writeRows (0, half);
            lower.join();
            return;
        }
    }
    writeRows (0, data.height);
}
} // namespace

void drawBackgroundWithPanels (juce::Image& image, juce::Rectangle<float> gradientArea, float scale,
                               const std::vector<RoundedPanel>& panels, juce::Rectangle<float> leaveOut,
                               bool secondThread)
{
    const auto transform = juce::AffineTransform::scale (scale);
    const auto gradient = backgroundGradient (gradientArea);
    const auto covered = gradientArea.transformedBy (transform);
    const auto whole = wholePixelsWithin (covered).getIntersection (image.getBounds());

    // Only a part that starts at the image's origin keeps the transform a plain scale.
    const LinearGradientRows rows (gradient, transform);
    const bool writable = rows.isValid() && ! whole.isEmpty() && whole.getPosition().isOrigin() &&
                          (image.getFormat() == juce::Image::RGB || image.getFormat() == juce::Image::ARGB);

    std::vector<PanelInterior> interiors;
    if (writable)
    {
        for (const auto& panel : panels)
            interiors.emplace_back (panel, scale);

        const auto leftOut = wholePixelsWithin (leaveOut.transformedBy (transform)).getIntersection (whole);
        auto part = image.getClippedImage (whole);
        const juce::Image::BitmapData data (part, juce::Image::BitmapData::writeOnly);
        const auto plain = rows.makePatterns (image.getFormat(), data.pixelStride);
        const auto overlaid = rows.makeOverlaidPatterns (Palette::panelFill, image.getFormat(), data.pixelStride);
        inTwoHalves (data, secondThread,
                     [&] (int firstRow, int endRow)
                     { writeRows (data, rows, plain, overlaid, interiors, leftOut, firstRow, endRow); });
    }

    if (! writable || whole != image.getBounds())
    {
        // The renderer blends the gradient into the part-covered pixels: over black, as in a
        // new image, whatever the image held before.
        juce::RectangleList<int> rest (image.getBounds());
        if (writable)
            rest.subtract (whole);
        for (const auto& r : rest)
            image.clear (r);
    }

    juce::Graphics g (image);
    if (! writable || whole != image.getBounds())
    {
        const juce::Graphics::ScopedSaveState state (g);
        if (writable)
            g.excludeClipRegion (whole);
        g.addTransform (transform);
        g.setGradientFill (gradient);
        g.fillRect (gradientArea);
    }

    // Each panel's rim a band of rows at a time: the renderer rasterises a path over its clip's
    // bounds, so a clip of the whole rim would cost the whole panel's area twice (fill and
    // outline). Each band spans the panel's whole width, since the renderer moves a path's edges
    // right of its clip onto the clip's last pixel, which would change that pixel.
    const float pixelScale = [&]
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.addTransform (transform);
        return g.getInternalContext().getPhysicalPixelScaleFactor();
    }();
    for (size_t i = 0; i < panels.size(); ++i)
    {
        const auto& panel = panels[i];
        const auto box = panel.area.transformedBy (transform).getSmallestIntegerContainer().expanded (1);
        juce::Rectangle<int> across, down;
        if (i < interiors.size())
        {
            across = interiors[i].across.getIntersection (whole);
            down = interiors[i].down.getIntersection (whole);
        }
        const int bandEdges[] = {box.getY(), across.isEmpty() ? box.getY() : across.getY(),
                                 across.isEmpty() ? box.getY() : across.getBottom(), box.getBottom()};
        const auto paths = panelPaths (panel.area, panel.cornerRadius, pixelScale);
        for (int b = 0; b < 3; ++b)
        {
            const auto band = box.withTop (bandEdges[b]).withBottom (bandEdges[b + 1]);
            if (band.isEmpty())
                continue;
            const juce::Graphics::ScopedSaveState state (g);
            // In device pixels: the transform is added after.
            g.reduceClipRegion (band);
            g.excludeClipRegion (across);
            g.excludeClipRegion (down);
            g.addTransform (transform);
            fillPanel (g, paths);
        }
    }
}
