#include "ui/dynamics/TimelinePath.h"

#include <cmath>

namespace
{
// The part of one run of usable slots that falls into one pixel column: its first and last
// slot, and its loudest and quietest slot (the first of equals).
struct ColumnSpan
{
    int first = 0, last = 0, loudest = 0, quietest = 0;
    bool endsRun = false;
};

// The horizontal distance between two slots, in pixels.
double pixelsPerSlot (const TimelineScale& scale) noexcept
{
    return TimelineAxis::slotSeconds / scale.spanSeconds * (double) scale.plot.getWidth();
}

// Cuts the runs of usable slots into pixel columns: one span per column a run touches, in
// order, the last span of each run marked. A slot that is not finite or lies below -70 ends
// the run it follows.
std::vector<ColumnSpan> collectColumnSpans (const std::vector<float>& timeline, const TimelineScale& scale)
{
    std::vector<ColumnSpan> spans;
    const double xPerSlot = pixelsPerSlot (scale);
    const double x0 = scale.plot.getX();
    const int size = (int) timeline.size();
    const float* values = timeline.data();

    int i = 0;
    while (i < size)
    {
        if (! isDrawableTimelineValue (values[i]))
        {
            ++i;
            continue;
        }

        // A new column: it ends at the first slot whose x reaches the next whole pixel.
        const double column = std::floor (x0 + (double) i * xPerSlot);
        const double nextColumnSlot = xPerSlot > 0.0 ? std::ceil ((column + 1.0 - x0) / xPerSlot) : (double) size;
        const int end = (int) juce::jlimit ((double) i + 1.0, (double) size, nextColumnSlot);

        ColumnSpan span{i, i, i, i};
        float loudest = values[i], quietest = values[i];
        int next = i + 1;
        // Selects rather than branches: on real loudness which slot is the new extreme is a
        // coin toss, and mispredicted branches would cost most of the pass.
        for (; next < end; ++next)
        {
            const float v = values[next];
            if (! isDrawableTimelineValue (v))
                break;
            const bool louder = v > loudest, quieter = v < quietest;
            loudest = louder ? v : loudest;
            span.loudest = louder ? next : span.loudest;
            quietest = quieter ? v : quietest;
            span.quietest = quieter ? next : span.quietest;
        }
        span.last = next - 1;
        i = next;

        span.endsRun = i >= size || ! isDrawableTimelineValue (values[i]);
        spans.push_back (span);
    }
    return spans;
}

// Hands the spans to the visitor run by run: startRun(), column(span) for each, endRun().
template <typename Visitor> void visitRuns (const std::vector<ColumnSpan>& spans, Visitor& visitor)
{
    bool runOpen = false;
    for (const auto& span : spans)
    {
        if (! runOpen)
            visitor.startRun();
        runOpen = true;
        visitor.column (span);
        if (span.endsRun)
        {
            visitor.endRun();
            runOpen = false;
        }
    }
}

struct SlotPosition
{
    const std::vector<float>& timeline;
    const TimelineScale& scale;
    float offset;

    float x (int slot) const noexcept { return scale.timeToX ((double) slot * TimelineAxis::slotSeconds); }
    float y (int slot) const noexcept { return scale.loudnessToY (timeline[(size_t) slot] + offset); }
};

// The path of the timeline through each column's first, loudest, quietest and last slot, in
// slot order: a polyline per run, or a polygon per run standing on the bottom edge.
class PolylineBuilder
{
public:
    PolylineBuilder (juce::Path& target, const SlotPosition& slots, bool closedRuns)
        : path (target), position (slots), closed (closedRuns), baseline (slots.scale.plot.getBottom())
    {
    }

    void startRun() { pointsInRun = 0; }

    void column (const ColumnSpan& span)
    {
        int kept[4] = {span.first, juce::jmin (span.loudest, span.quietest), juce::jmax (span.loudest, span.quietest),
                       span.last};
        int previous = -1;
        for (const int slot : kept)
        {
            if (slot != previous)
                add (position.x (slot), position.y (slot));
            previous = slot;
        }
    }

    void endRun()
    {
        if (closed)
        {
            path.lineTo (lastX, baseline);
            path.lineTo (firstX, baseline);
            path.closeSubPath();
        }
    }

private:
    void add (float x, float y)
    {
        if (pointsInRun++ == 0)
        {
            firstX = x;
            if (closed)
            {
                path.startNewSubPath (x, baseline);
                path.lineTo (x, y);
            }
            else
            {
                path.startNewSubPath (x, y);
            }
        }
        else
        {
            path.lineTo (x, y);
        }
        lastX = x;
    }

    juce::Path& path;
    const SlotPosition& position;
    const bool closed;
    const float baseline;
    int pointsInRun = 0;
    float firstX = 0.0f, lastX = 0.0f;
};

// A run drawn where slots are denser than pixels. As a line: for each column the band from its
// loudest to its quietest point, widened by half the line width above and below; that is what
// the stroked line covers there, as it runs up and down through every column, and the band
// costs one edge per column on each side instead of a stroke around every step. As an area:
// everything below each column's loudest point (the line drawn over it covers the rest).
class EnvelopeBuilder
{
public:
    enum class Shape
    {
        line,
        area
    };

    EnvelopeBuilder (juce::Path& target, const SlotPosition& slots, Shape envelopeShape, float halfLineWidth)
        : path (target), position (slots), shape (envelopeShape), halfWidth (halfLineWidth),
          baseline (slots.scale.plot.getBottom())
    {
    }

    void startRun() { columns.clearQuick(); }

    void column (const ColumnSpan& span) { columns.add (span); }

    void endRun()
    {
        const int n = columns.size();
        const auto& firstColumn = columns.getReference (0);
        const auto& lastColumn = columns.getReference (n - 1);
        const float startX = position.x (firstColumn.first), endX = position.x (lastColumn.last);
        const auto middleX = [this] (const ColumnSpan& c)
        { return 0.5f * (position.x (c.first) + position.x (c.last)); };
        const auto top = [this] (const ColumnSpan& c) { return position.y (c.loudest) - halfWidth; };
        const auto bottom = [this] (const ColumnSpan& c) { return position.y (c.quietest) + halfWidth; };

        if (shape == Shape::area)
        {
            path.startNewSubPath (startX, baseline);
            path.lineTo (startX, top (firstColumn));
        }
        else
        {
            path.startNewSubPath (startX, top (firstColumn));
        }

        for (const auto& c : columns)
            path.lineTo (middleX (c), top (c));
        path.lineTo (endX, top (lastColumn));

        if (shape == Shape::area)
        {
            path.lineTo (endX, baseline);
        }
        else
        {
            path.lineTo (endX, bottom (lastColumn));
            for (int k = n - 1; k >= 0; --k)
                path.lineTo (middleX (columns.getReference (k)), bottom (columns.getReference (k)));
            path.lineTo (startX, bottom (firstColumn));
        }
        path.closeSubPath();
    }

private:
    juce::Path& path;
    const SlotPosition& position;
    const Shape shape;
    const float halfWidth, baseline;
    juce::Array<ColumnSpan> columns;
};
} // namespace

namespace
{
juce::Path pathFromSpans (const std::vector<ColumnSpan>& spans, const SlotPosition& slots, bool closed)
{
    juce::Path path;
    PolylineBuilder builder (path, slots, closed);
    visitRuns (spans, builder);
    return path;
}

bool isDense (const TimelineScale& scale) noexcept
{
    return pixelsPerSlot (scale) * denseTimelineSlotsPerPixel <= 1.0;
}

juce::Path envelopeFromSpans (const std::vector<ColumnSpan>& spans, const SlotPosition& slots,
                              EnvelopeBuilder::Shape shape, float halfLineWidth)
{
    juce::Path path;
    EnvelopeBuilder builder (path, slots, shape, halfLineWidth);
    visitRuns (spans, builder);
    return path;
}

juce::Path outlineFromSpans (const std::vector<ColumnSpan>& spans, const SlotPosition& slots, float lineWidth)
{
    if (isDense (slots.scale))
        return envelopeFromSpans (spans, slots, EnvelopeBuilder::Shape::line, 0.5f * lineWidth);

    // Mitred joints and butt ends, as a line is drawn wherever slots are sparse.
    juce::Path outline;
    juce::PathStrokeType (lineWidth).createStrokedPath (outline, pathFromSpans (spans, slots, false));
    return outline;
}
} // namespace

juce::Path buildTimelinePath (const std::vector<float>& timeline, float offset, bool closed, const TimelineScale& scale)
{
    return pathFromSpans (collectColumnSpans (timeline, scale), {timeline, scale, offset}, closed);
}

juce::Path buildTimelineLineOutline (const std::vector<float>& timeline, float offset, float lineWidth,
                                     const TimelineScale& scale)
{
    return outlineFromSpans (collectColumnSpans (timeline, scale), {timeline, scale, offset}, lineWidth);
}

namespace
{
juce::Path areaFromSpans (const std::vector<ColumnSpan>& spans, const SlotPosition& slots)
{
    // Where dense, the polygon through every column's first, lowest, highest and last point
    // zigzags over the full height of each column: many edges on every scanline to fill, all
    // under the line drawn on top.
    return isDense (slots.scale) ? envelopeFromSpans (spans, slots, EnvelopeBuilder::Shape::area, 0.0f)
                                 : pathFromSpans (spans, slots, true);
}
} // namespace

bool isDenseTimeline (const TimelineScale& scale) noexcept
{
    return isDense (scale);
}

TimelineAreaAndLine buildTimelineAreaAndLine (const std::vector<float>& timeline, float offset, float lineWidth,
                                              const TimelineScale& scale)
{
    const auto spans = collectColumnSpans (timeline, scale);
    const SlotPosition slots{timeline, scale, offset};
    return {areaFromSpans (spans, slots), outlineFromSpans (spans, slots, lineWidth)};
}

namespace
{
std::vector<TimelineBand> bandsFromSpans (const std::vector<ColumnSpan>& spans, const SlotPosition& slots,
                                          float lineWidth)
{
    std::vector<TimelineBand> bands;
    if (! isDense (slots.scale))
        return bands;

    const float halfWidth = 0.5f * lineWidth;
    bands.reserve (spans.size());
    for (size_t k = 0; k < spans.size(); ++k)
    {
        const auto& span = spans[k];
        const int rightSlot = span.endsRun || k + 1 == spans.size() ? span.last : spans[k + 1].first;
        bands.push_back ({slots.x (span.first), slots.x (rightSlot), slots.y (span.loudest) - halfWidth,
                          slots.y (span.quietest) + halfWidth});
    }
    return bands;
}
} // namespace

std::vector<TimelineBand> buildTimelineBands (const std::vector<float>& timeline, float offset, float lineWidth,
                                              const TimelineScale& scale)
{
    if (! isDense (scale))
        return {};
    return bandsFromSpans (collectColumnSpans (timeline, scale), {timeline, scale, offset}, lineWidth);
}

TimelineAreaAndBands buildTimelineAreaAndBands (const std::vector<float>& timeline, float offset, float lineWidth,
                                                const TimelineScale& scale)
{
    const auto spans = collectColumnSpans (timeline, scale);
    const SlotPosition slots{timeline, scale, offset};
    return {areaFromSpans (spans, slots), bandsFromSpans (spans, slots, lineWidth)};
}

juce::Path buildHistogramPath (const std::vector<float>& histogram, const DistributionScale& scale)
{
    using namespace DistributionAxis;
    const auto& plot = scale.plot;

    juce::Path path;
    path.startNewSubPath (plot.getX(), plot.getBottom());

    const int bins = juce::jmin (numBins, (int) histogram.size());
    for (int i = 0; i < bins; ++i)
    {
        const float share = histogram[(size_t) i];
        const float y = scale.shareToY (std::isfinite (share) ? share : 0.0f);
        path.lineTo (scale.luToX (lowestLu + binWidthLu * (float) i), y);
        path.lineTo (scale.luToX (lowestLu + binWidthLu * (float) (i + 1)), y);
    }

    path.lineTo (plot.getRight(), plot.getBottom());
    path.closeSubPath();
    return path;
}
