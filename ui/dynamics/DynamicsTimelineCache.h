#pragma once

#include "ui/dynamics/TimelinePath.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The three timeline paths of the last paint, rebuilt only when the data or the axes changed:
// the view repaints on every mouse move and every 100 ms, and two hours of mix timeline take
// far longer to turn into paths than to draw once built. Message thread.
class DynamicsTimelineCache
{
public:
    static constexpr float referenceLineWidth = 1.6f;
    static constexpr float mixLineWidth = 2.0f;

    // Areas to fill: under the reference, and the outlines of its line and the mix's. Where
    // slots are dense the two lines are also given as pixel columns (bands); their outlines
    // are then built only on request, for contexts that cannot take the bands.
    struct Curves
    {
        juce::Path referenceArea, referenceLine, mixLine;
        std::vector<TimelineBand> referenceBands, mixBands;
        bool dense = false;
    };

    // The curves for these axes and data. dataVersion changes whenever the timelines or their
    // offset do; reference is null when no reference is shown. withLineOutlines asks for the
    // outlines of dense lines too.
    const Curves& getCurves (const TimelineScale& scale, const std::vector<float>& mix,
                             const std::vector<float>* reference, float refOffsetDb, juce::uint64 dataVersion,
                             bool withLineOutlines = true);

    // How many times the paths were built; for tests of the caching.
    int getBuildCount() const noexcept { return buildCount; }

private:
    Curves curves;
    TimelineScale builtScale;
    juce::uint64 builtVersion = 0;
    bool built = false, builtOutlines = false;
    int buildCount = 0;
};
