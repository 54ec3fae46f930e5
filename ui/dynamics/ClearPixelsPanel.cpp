#include "ui/dynamics/ClearPixelsPanel.h"

#include "ui/style/Palette.h"

#include <algorithm>
#include <cmath>

void drawPanelOverClearPixels (juce::Graphics& g, const ClearPixels& clear, juce::Rectangle<float> area,
                               float cornerRadius)
{
    // Whole logical pixels two from the edges (the outline and its smoothing), in a cross that
    // keeps clear of the corners' curves: full width between the corners' rows, full height
    // between their columns.
    const float margin = 2.0f;
    const auto within = [] (float x, float y, float right, float bottom)
    {
        const int left = (int) std::ceil (x), top = (int) std::ceil (y);
        return juce::Rectangle<int> (left, top, juce::jmax (0, (int) std::floor (right) - left),
                                     juce::jmax (0, (int) std::floor (bottom) - top));
    };
    const auto inner = area.reduced (margin);
    juce::RectangleList<int> inside (
        within (inner.getX(), inner.getY() + cornerRadius, inner.getRight(), inner.getBottom() - cornerRadius));
    inside.add (within (inner.getX() + cornerRadius, inner.getY(), inner.getRight() - cornerRadius, inner.getBottom()));
    // Only a panel that lies in the clear parts whole: along a clip that cuts through a panel,
    // the fill leaves pixels a little short of the colour.
    juce::RectangleList<int> written;
    if (clear.image.getFormat() == juce::Image::ARGB &&
        clear.parts.containsRectangle (area.getSmallestIntegerContainer()))
        written = inside;

    // ARGB pixels are 32-bit words in native order.
    const auto colour = Palette::panelFill.getPixelARGB().getNativeARGB();
    for (const auto& part : written)
    {
        const auto pixels =
            part.toFloat().transformedBy (clear.viewToPixels).toNearestInt().getIntersection (clear.image.getBounds());
        if (pixels.isEmpty())
            continue;
        const juce::Image::BitmapData data (clear.image, pixels.getX(), pixels.getY(), pixels.getWidth(),
                                            pixels.getHeight(), juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < data.height; ++y)
            std::fill_n (reinterpret_cast<juce::uint32*> (static_cast<void*> (data.getLinePointer (y))),
                         (size_t) data.width, colour);
    }

    const juce::Graphics::ScopedSaveState state (g);
    for (const auto& part : written)
        g.excludeClipRegion (part);
    drawPanel (g, area, cornerRadius);
}
