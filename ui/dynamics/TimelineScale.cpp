#include "ui/dynamics/TimelineScale.h"

#include "ui/dynamics/DynamicsFormat.h"

#include <cmath>
#include <limits>

using namespace TimelineAxis;

namespace
{
// "Above -70" for the axis and the read-out: -70 itself is drawn but never raises the axis.
bool isLoudnessAboveFloor (float value) noexcept
{
    return std::isfinite (value) && value > lowestUsableLufs;
}

constexpr float noLoudness = -1000.0f;
constexpr float noLoudnessBelow = -999.0f;

// No real short-term loudness comes near it; it keeps the axis arithmetic finite (and its
// grid lines 6 LU apart in float) whatever a damaged record holds.
constexpr float highestTopLufs = 999.0f;
} // namespace

float timelineValueAt (int index, const std::vector<float>& timeline) noexcept
{
    if (index >= 0 && (size_t) index < timeline.size() && isLoudnessAboveFloor (timeline[(size_t) index]))
        return timeline[(size_t) index];
    return std::numeric_limits<float>::quiet_NaN();
}

double timelineSpanSeconds (size_t mixSlots, size_t refSlots) noexcept
{
    return juce::jmax (shortestSpanSeconds, slotSeconds * (double) mixSlots, slotSeconds * (double) refSlots);
}

float timelineTopLoudness (const std::vector<float>& mix, const std::vector<float>* reference,
                           float refOffsetDb) noexcept
{
    float loudest = noLoudness;
    for (const float v : mix)
        if (isLoudnessAboveFloor (v))
            loudest = juce::jmax (loudest, v);

    if (reference != nullptr)
        for (const float v : *reference)
            if (isLoudnessAboveFloor (v) && std::isfinite (v + refOffsetDb))
                loudest = juce::jmax (loudest, v + refOffsetDb);

    if (loudest < noLoudnessBelow)
        return emptyTopLufs;
    return juce::jmin (highestTopLufs, topMultipleLu * std::ceil ((loudest + topHeadroomLu) / topMultipleLu));
}

double timelineTimeStep (double spanSeconds) noexcept
{
    static constexpr double steps[] = {10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1200.0, 1800.0, 3600.0};
    for (const double step : steps)
        if (spanSeconds / step <= (double) mostTimeSteps)
            return step;
    return steps[std::size (steps) - 1];
}

std::vector<TimelineTimeLabel> layoutTimelineTimeLabels (const TimelineScale& axes, juce::Rectangle<float> labelRow,
                                                         const juce::Font& font)
{
    // Whole pixels apart at least, so two labels never read as one string.
    constexpr float minimumGap = 6.0f;
    // Room for the text's antialiased edges beyond its advance width.
    constexpr float textPadding = 2.0f;

    std::vector<TimelineTimeLabel> labels;
    const double span = axes.spanSeconds;
    const double step = timelineTimeStep (span);
    float previousRight = -std::numeric_limits<float>::infinity();

    // Counted, not summed: a float step added up over a long span would drift off the grid.
    for (int i = 0; step * i <= span + 0.01; ++i)
    {
        const double t = step * i;
        auto text = formatMinutesSeconds (t);
        const float width = juce::jmin (font.getStringWidthFloat (text) + textPadding, labelRow.getWidth());
        const auto bounds =
            juce::Rectangle<float> (axes.timeToX (t) - width / 2.0f, labelRow.getY(), width, labelRow.getHeight())
                .constrainedWithin (labelRow);

        if (bounds.getX() < previousRight + minimumGap)
            continue;

        previousRight = bounds.getRight();
        labels.push_back ({t, std::move (text), bounds});
    }
    return labels;
}
