#pragma once

#include "ui/dynamics/DistributionScale.h"
#include "ui/dynamics/TimelineScale.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The curves of the dynamics page as paths. Message thread (builds paths, which allocate).

// The timeline as runs of usable slots (finite and at least -70; other slots break the line),
// each run a polyline (open) or a polygon standing on the plot's bottom edge (closed). Slot i
// sits at i × 0.1 s; offset is added to every value. Within one pixel column a run keeps only
// its first, lowest, highest and last slot, in their order: a long timeline then costs a few
// points per column instead of one per slot, and no peak or dip of the drawn line is lost.
juce::Path buildTimelinePath (const std::vector<float>& timeline, float offset, bool closed,
                              const TimelineScale& scale);

// From this many slots per pixel on, buildTimelineLineOutline draws bands instead of strokes.
constexpr double denseTimelineSlotsPerPixel = 4.0;

// The area to fill for the timeline drawn as a line of that width: where slots are sparser
// than denseTimelineSlotsPerPixel, the stroke (mitred, butt ends) of buildTimelinePath's open
// path; where they are denser, one band per run covering each pixel column from its loudest to
// its quietest slot, half the width beyond either (what the stroke covers there, at a fraction
// of the cost to draw).
juce::Path buildTimelineLineOutline (const std::vector<float>& timeline, float offset, float lineWidth,
                                     const TimelineScale& scale);

// True when slots are at least denseTimelineSlotsPerPixel to a pixel on this plot.
bool isDenseTimeline (const TimelineScale& scale) noexcept;

// The area under the timeline and the outline of buildTimelineLineOutline, from one pass over
// the slots. The area is buildTimelinePath's closed path where slots are sparse; where they are
// denser than denseTimelineSlotsPerPixel it stands on each column's loudest point (the line
// drawn over it covers the column's lower points).
struct TimelineAreaAndLine
{
    juce::Path area, line;
};
TimelineAreaAndLine buildTimelineAreaAndLine (const std::vector<float>& timeline, float offset, float lineWidth,
                                              const TimelineScale& scale);

// Where slots are denser than denseTimelineSlotsPerPixel, the line of that width as one
// rectangle per pixel column of each run: from the column's first slot to the next column's
// first slot (to the run's last slot at its end), and from its loudest slot to its quietest,
// half the width beyond either. Empty where slots are sparser. The same area as
// buildTimelineLineOutline's bands, stepped per column instead of sloped between column
// middles, for drawing straight into pixels.
struct TimelineBand
{
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};
std::vector<TimelineBand> buildTimelineBands (const std::vector<float>& timeline, float offset, float lineWidth,
                                              const TimelineScale& scale);

// The area of buildTimelineAreaAndLine and the bands of buildTimelineBands, from one pass over
// the slots.
struct TimelineAreaAndBands
{
    juce::Path area;
    std::vector<TimelineBand> bands;
};
TimelineAreaAndBands buildTimelineAreaAndBands (const std::vector<float>& timeline, float offset, float lineWidth,
                                                const TimelineScale& scale);

// A histogram as a staircase standing on the plot's bottom edge: each bin's share a flat top
// over its 0.5 LU. Shares that are not finite count as 0.
juce::Path buildHistogramPath (const std::vector<float>& histogram, const DistributionScale& scale);
