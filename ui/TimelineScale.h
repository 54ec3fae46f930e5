#pragma once

#include "analysis/LoudnessScale.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

// The axes of the short-term loudness timeline: a span in seconds across the plot's width and
// a 30 LU range from a top loudness down. Any thread, allocates nothing.
namespace TimelineAxis
{
constexpr double slotSeconds = 0.1;
constexpr double shortestSpanSeconds = 10.0;
constexpr float lowestUsableLufs =
    (float) LoudnessScale::absoluteGateLufs; // values below it (and non-finite ones) are gaps
constexpr float rangeLu = 30.0f;
constexpr float gridStepLu = 6.0f;
constexpr float topHeadroomLu = 2.0f; // the top sits at least this far above the loudest value
constexpr float topMultipleLu = 3.0f;
constexpr float emptyTopLufs = -6.0f;
constexpr int mostTimeSteps = 10;
} // namespace TimelineAxis

// True when a timeline value is a usable loudness (finite and at least -70).
inline bool isDrawableTimelineValue (float value) noexcept
{
    return std::isfinite (value) && value >= TimelineAxis::lowestUsableLufs;
}

// The value of a slot when the slot exists and holds a loudness above -70, else NaN.
float timelineValueAt (int index, const std::vector<float>& timeline) noexcept;

// The largest of 10 s and the durations of the two timelines (refSlots 0 without a reference).
double timelineSpanSeconds (size_t mixSlots, size_t refSlots) noexcept;

// The top of the loudness axis: the smallest multiple of 3 LU at least 2 LU above the loudest
// value above -70 of the mix and of the reference (shifted by refOffsetDb; reference may be
// null), or -6 when there is none.
float timelineTopLoudness (const std::vector<float>& mix, const std::vector<float>* reference,
                           float refOffsetDb) noexcept;

// The first of 10, 15, 30, 60, 120 and 300 s that cuts the span into at most ten steps, else 300.
double timelineTimeStep (double spanSeconds) noexcept;

struct TimelineScale
{
    juce::Rectangle<float> plot;
    double spanSeconds = TimelineAxis::shortestSpanSeconds;
    float top = TimelineAxis::emptyTopLufs;
    float bottom = TimelineAxis::emptyTopLufs - TimelineAxis::rangeLu;

    TimelineScale() = default;
    TimelineScale (juce::Rectangle<float> plotArea, double span, float topLufs) noexcept
        : plot (plotArea), spanSeconds (span), top (topLufs), bottom (topLufs - TimelineAxis::rangeLu)
    {
    }

    float timeToX (double seconds) const noexcept
    {
        return (float) (seconds / spanSeconds) * plot.getWidth() + plot.getX();
    }

    // Values outside the range stay on the plot's top or bottom edge.
    float loudnessToY (float lufs) const noexcept
    {
        return plot.getY() + plot.getHeight() * (juce::jlimit (bottom, top, lufs) - top) / (bottom - top);
    }

    bool operator== (const TimelineScale& other) const noexcept
    {
        return plot == other.plot && spanSeconds == other.spanSeconds && top == other.top;
    }
    bool operator!= (const TimelineScale& other) const noexcept { return ! operator== (other); }
};
