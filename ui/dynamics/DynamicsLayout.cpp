/*
 * Turns a view's width and height into the rectangles of the dynamics page. A scale comes from the
 * width, then a row of equal cards, the strip, and the rest split between timeline and
 * distribution. The panel helpers place a title row and a plot inside one of those areas. Every
 * function recomputes from its inputs alone, so callers can run them on each paint or mouse move.
 */
#include "ui/dynamics/DynamicsLayout.h"

using namespace DynamicsGeometry;

float dynamicsScaleFor (float width) noexcept
{
    // Example: a 1200 px view gives 1200 / 860 ≈ 1.395; 700 px would give 0.81 and is raised to
    // 1.12, and 1600 px is held at 1.6.
    return juce::jlimit (minScale, maxScale, width / referenceWidth);
}

DynamicsLayout layoutDynamicsView (float width, float height) noexcept
{
    DynamicsLayout layout;
    const float s = dynamicsScaleFor (width);
    layout.scale = s;

    juce::Rectangle<float> area (0.0f, 0.0f, width, height);
    auto row = area.removeFromTop (juce::jmin (height, cardsRowHeightScaled * s));
    // The card width does not use the scale: five cards share the width less four 8 px gaps, e.g.
    // (1000 − 32) / 5 = 193.6 px each.
    const float cardWidth = (width - (float) (numCards - 1) * cardGap) / (float) numCards;
    for (auto& card : layout.cards)
    {
        card = row.removeFromLeft (cardWidth);
        // A gap is also removed after the last card, which only shortens the leftover row.
        row.removeFromLeft (cardGap);
    }

    area.removeFromTop (sectionGap);
    // The jmin keeps a short view from giving the strip more height than remains; once the area is
    // used up, the strip and both panels get zero height.
    layout.strip = area.removeFromTop (juce::jmin (area.getHeight(), stripHeightScaled * s));
    area.removeFromTop (sectionGap);

    const float r = area.getHeight();
    // Example: 400 px left gives the distribution the bottom 160 px and the timeline 240 − 8 = 232
    // px on top; the jmin keeps a gap wider than the space from making the height negative.
    const float d = distributionShare * r;
    const float above = r - d;
    layout.timeline = {0.0f, area.getY(), width, above - juce::jmin (above, panelGap)};
    layout.distribution = {0.0f, area.getY() + above, width, d};
    return layout;
}

namespace
{
DynamicsPanelLayout layoutPanel (juce::Rectangle<float> area, float s, float axisHeight) noexcept
{
    // Insets, title row and label column grow with s, panelTitleGap does not; the plot starts
    // right of the labels and ends axisHeight above the bottom, and jmax holds both lengths at
    // zero in a tiny panel.
    auto inner = area.reduced (panelInsetXScaled * s, panelInsetYScaled * s);
    DynamicsPanelLayout panel;
    panel.title = inner.removeFromTop (panelTitleHeightScaled * s);
    inner.removeFromTop (panelTitleGap);
    const float labels = plotLabelWidthScaled * s;
    panel.plot = {inner.getX() + labels, inner.getY(), juce::jmax (inner.getWidth() - labels, 0.0f),
                  juce::jmax (inner.getHeight() - axisHeight, 0.0f)};
    return panel;
}
} // namespace

DynamicsPanelLayout layoutTimelinePanel (juce::Rectangle<float> area, float scale) noexcept
{
    return layoutPanel (area, scale, timelineAxisHeightScaled * scale);
}

DynamicsPanelLayout layoutDistributionPanel (juce::Rectangle<float> area, float scale) noexcept
{
    return layoutPanel (area, scale, distributionAxisHeightScaled * scale);
}

juce::Rectangle<float> timelineTimeLabelRow (juce::Rectangle<float> area, float scale) noexcept
{
    constexpr float gapBelowPlot = 3.0f;
    constexpr float rowHeightScaled = 18.0f;
    const auto plot = layoutTimelinePanel (area, scale).plot;
    // Inset only horizontally, so the row spans from the panel's inner left edge, under the label
    // column, to its inner right edge.
    const auto inner = area.reduced (panelInsetXScaled * scale, 0.0f);
    return {inner.getX(), plot.getBottom() + gapBelowPlot, inner.getWidth(), rowHeightScaled * scale};
}

juce::Rectangle<float> readoutRepaintArea (const DynamicsLayout& layout) noexcept
{
    const auto plot = layoutTimelinePanel (layout.timeline, layout.scale).plot;
    const juce::Rectangle<float> box (layout.timeline.getX(), plot.getY() + readoutTopOffset,
                                      layout.timeline.getWidth(), readoutHeightScaled * layout.scale);
    // The union covers the box even where it hangs below a panel lower than itself, so the repaint
    // always reaches every pixel the readout may have drawn.
    return layout.timeline.getUnion (box);
}
