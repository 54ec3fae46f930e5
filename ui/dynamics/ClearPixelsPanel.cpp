#include "ui/dynamics/ClearPixelsPanel.h"

#include "ui/style/Palette.h"

#include <algorithm>
#include <cmath>

void drawPanelOverClearPixels (juce::Graphics& g, const ClearPixels& clear, juce::Rectangle<float> area,
                               float cornerRadius)
{
    // Whole logical pixels, two from the edges (the outline and its smoothing) and below and
    // above the corners' curves.
    const float margin = 2.0f;
    const int left = (int) std::ceil (area.getX() + margin), right = (int) std::floor (area.getRight() - margin);
    const int top = (int) std::ceil (area.getY() + cornerRadius + margin);
    const int bottom = (int) std::floor (area.getBottom() - cornerRadius - margin);
    auto written = clear.parts;
    written.clipTo (juce::Rectangle<int> (left, top, right - left, bottom - top));
    if (clear.image.getFormat() != juce::Image::ARGB)
        written.clear();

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
