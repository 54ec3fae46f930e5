#pragma once

#include "analysis/DynamicsAnalyser.h"
#include "analysis/LoudnessScale.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

// The axes of the short-term loudness timeline: a span in seconds across the plot's width and
// a 30 LU range from a top loudness down. Any thread, allocates nothing.
namespace TimelineAxis
{
constexpr double slotSeconds = DynamicsAnalyser::slotSeconds;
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

// The first of 10, 15, 30 s, 1, 2, 5, 10, 15, 20, 30 and 60 min that cuts the span into at most
// ten steps, else the largest. Ten steps leave every time label room even at the narrowest
// window, for every span up to two hours and beyond.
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

struct TimelineTimeLabel
{
    double seconds = 0.0;
    juce::String text;
    juce::Rectangle<float> bounds; // just wide enough for the text in the label font
};

// The labels of the time grid (every step from 0 up to the span): each centred under its grid
// line in labelRow's height, moved sideways as far as it takes to lie inside labelRow (so the
// last one is never cut at the panel's edge), and left out when it would then touch the one
// before it (which only a plot far narrower than the window's allows). Message thread (the
// font measures the texts).
std::vector<TimelineTimeLabel> layoutTimelineTimeLabels (const TimelineScale& axes, juce::Rectangle<float> labelRow,
                                                         const juce::Font& font);
