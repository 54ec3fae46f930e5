/*
 * Turns a short-term loudness timeline into a path, and a histogram into a filled step outline.
 * Each timeline slot is mapped through TimelineScale, and any unusable value ends the current run,
 * so gaps show as breaks. Within a run, ColumnReducer keeps at most four points per pixel column
 * and passes them to RunWriter. RunWriter starts the subpaths and, for closed runs, drops each one
 * to the baseline. The reducer must be flushed before a run ends, so that the last column's points
 * land inside that run.
 */
#include "ui/TimelinePath.h"

#include <cmath>

namespace
{
struct PathPoint
{
    // The slot index orders the two extremes in time and detects the same point kept twice.
    int slot = 0;
    float x = 0.0f, y = 0.0f;
};

// Builds runs of points into a path: an open run is a polyline, a closed one a polygon down to
// the baseline.
class RunWriter
{
public:
    RunWriter (juce::Path& target, bool closedRuns, float baselineY)
        : path (target), closed (closedRuns), baseline (baselineY)
    {
    }

    void add (float x, float y)
    {
        if (! runOpen)
        {
            if (closed)
            {
                // A closed run begins on the baseline, so the filled shape rises straight up under
                // its first point.
                path.startNewSubPath (x, baseline);
                path.lineTo (x, y);
            }
            else
            {
                path.startNewSubPath (x, y);
            }
            runOpen = true;
            firstX = x;
        }
        else
        {
            path.lineTo (x, y);
        }
        lastX = x;
    }

    void endRun()
    {
        if (! runOpen)
            return;
        if (closed)
        {
            // The run closes by going down from the last x to the baseline and then back along it
            // to the first x.
            path.lineTo (lastX, baseline);
            path.lineTo (firstX, baseline);
            path.closeSubPath();
        }
        runOpen = false;
    }

private:
    juce::Path& path;
    const bool closed;
    const float baseline;
    bool runOpen = false;
    float firstX = 0.0f, lastX = 0.0f;
};

// The slots of one run that fall into one pixel column: its first and last slot, and its
// highest and lowest point on screen.
class ColumnReducer
{
public:
    explicit ColumnReducer (RunWriter& out) : writer (out) {}

    void add (const PathPoint& p, int column)
    {
        // Leaving a column writes out that column's points first, so columns reach the writer left
        // to right.
        if (count > 0 && column != currentColumn)
            flush();

        if (count == 0)
        {
            currentColumn = column;
            first = highest = lowest = p;
        }
        else
        {
            // Screen y grows downwards: the highest point has the smallest y.
            if (p.y < highest.y)
                highest = p;
            if (p.y > lowest.y)
                lowest = p;
        }
        last = p;
        ++count;
    }

    void flush()
    {
        if (count == 0)
            return;

        // Example: slots 10 to 13 in one column with y values 50, 40, 60 and 45 keep first 10,
        // highest 11, lowest 12 and last 13, so four points. A lone slot fills all four entries.
        PathPoint kept[4] = {first, highest, lowest, last};
        // The two extremes in the order they occurred, between the first and the last.
        if (kept[1].slot > kept[2].slot)
            std::swap (kept[1], kept[2]);

        int previousSlot = -1;
        for (const auto& p : kept)
        {
            // After the swap, slots never decrease along kept, so any repeats sit side by side and
            // each one is skipped.
            if (p.slot == previousSlot)
                continue;
            writer.add (p.x, p.y);
            previousSlot = p.slot;
        }
        count = 0;
    }

private:
    RunWriter& writer;
    int currentColumn = 0, count = 0;
    PathPoint first, highest, lowest, last;
};
} // namespace

juce::Path buildTimelinePath (const std::vector<float>& timeline, float offset, bool closed, const TimelineScale& scale)
{
    juce::Path path;
    RunWriter writer (path, closed, scale.plot.getBottom());
    ColumnReducer reducer (writer);

    for (size_t i = 0; i < timeline.size(); ++i)
    {
        const float v = timeline[i];
        if (! isDrawableTimelineValue (v))
        {
            // The pending column is flushed before the run ends, or its points would start the
            // next run.
            reducer.flush();
            writer.endRun();
            continue;
        }

        // Example: slot 50 is 5 s, which on a 10 s span over a 400-pixel plot starting at x 0
        // gives x 200. The offset is added before the loudness is clamped and mapped.
        const PathPoint p{(int) i, scale.timeToX ((double) i * TimelineAxis::slotSeconds),
                          scale.loudnessToY (v + offset)};
        reducer.add (p, (int) std::floor (p.x));
    }

    reducer.flush();
    writer.endRun();
    return path;
}

juce::Path buildHistogramPath (const std::vector<float>& histogram, const DistributionScale& scale)
{
    using namespace DistributionAxis;
    const auto& plot = scale.plot;

    juce::Path path;
    path.startNewSubPath (plot.getX(), plot.getBottom());

    // A shorter histogram draws only its own bins, and entries past numBins are ignored.
    const int bins = juce::jmin (numBins, (int) histogram.size());
    for (int i = 0; i < bins; ++i)
    {
        const float share = histogram[(size_t) i];
        // A non-finite share is drawn as 0, at the bottom edge.
        const float y = scale.shareToY (std::isfinite (share) ? share : 0.0f);
        // Bin i spans lowestLu + 0.5·i to lowestLu + 0.5·(i+1), so bin 0 covers -24 to -23.5 LU
        // and is drawn as one flat step.
        path.lineTo (scale.luToX (lowestLu + binWidthLu * (float) i), y);
        path.lineTo (scale.luToX (lowestLu + binWidthLu * (float) (i + 1)), y);
    }

    path.lineTo (plot.getRight(), plot.getBottom());
    path.closeSubPath();
    return path;
}
