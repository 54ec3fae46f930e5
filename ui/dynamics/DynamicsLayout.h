#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Geometry of the dynamics page: the layout scale, the five cards, the comparison strip and
// the two lower panels, and the plots inside those panels. Lengths named "...Scaled" grow with
// the layout scale; the others are whole pixels. Any thread, allocates nothing.
namespace DynamicsGeometry
{
constexpr float referenceWidth = 860.0f; // the width at which the scale would be 1
constexpr float minScale = 1.12f;
constexpr float maxScale = 1.6f;

constexpr int numCards = 5;
constexpr float cardsRowHeightScaled = 156.0f;
constexpr float cardGap = 8.0f;
constexpr float sectionGap = 8.0f;
constexpr float stripHeightScaled = 52.0f;
constexpr float distributionShare = 0.4f; // of the height below the strip
constexpr float panelGap = 8.0f;          // between timeline and distribution

constexpr float panelInsetXScaled = 14.0f;
constexpr float panelInsetYScaled = 10.0f;
constexpr float panelTitleHeightScaled = 22.0f;
constexpr float panelTitleGap = 4.0f;
constexpr float plotLabelWidthScaled = 46.0f;
constexpr float timelineAxisHeightScaled = 22.0f;     // time labels under the plot
constexpr float distributionAxisHeightScaled = 42.0f; // axis labels and caption

constexpr float readoutTopOffset = 6.0f;
constexpr float readoutHeightScaled = 26.0f;
} // namespace DynamicsGeometry

// s = width / 860, held within 1.12 .. 1.6.
float dynamicsScaleFor (float width) noexcept;

struct DynamicsLayout
{
    float scale = DynamicsGeometry::minScale;
    std::array<juce::Rectangle<float>, DynamicsGeometry::numCards> cards;
    juce::Rectangle<float> strip, timeline, distribution;
};

// The areas of a view of that size. A view lower than the cards row gives the cards all of
// it and the rest zero height.
DynamicsLayout layoutDynamicsView (float width, float height) noexcept;

struct DynamicsPanelLayout
{
    juce::Rectangle<float> title, plot;
};

// The title row and the plot of the timeline and of the distribution panel in their areas.
DynamicsPanelLayout layoutTimelinePanel (juce::Rectangle<float> area, float scale) noexcept;
DynamicsPanelLayout layoutDistributionPanel (juce::Rectangle<float> area, float scale) noexcept;

// The row of the timeline's time labels: 3 px under the plot, 18·s high, across the panel's
// inner width (the labels may reach left of the plot, never out of the panel).
juce::Rectangle<float> timelineTimeLabelRow (juce::Rectangle<float> area, float scale) noexcept;

// What a move of the mouse can change: the timeline panel and the read-out box, which hangs
// from the plot's top and may reach below a very low panel.
juce::Rectangle<float> readoutRepaintArea (const DynamicsLayout& layout) noexcept;
