/*
 * Builds the timeline curves for the mix and for an optional reference, and returns the stored
 * curves until the data version or the scale changes.
 */
#include "ui/DynamicsTimelineCache.h"

#include "ui/TimelinePath.h"

const DynamicsTimelineCache::Curves& DynamicsTimelineCache::getCurves (const TimelineScale& scale,
                                                                       const std::vector<float>& mix,
                                                                       const std::vector<float>* reference,
                                                                       float refOffsetDb, juce::uint64 dataVersion)
{
    // The inputs themselves are not compared, and neither is refOffsetDb, so callers must change
    // dataVersion whenever any of them changes.
    if (built && builtVersion == dataVersion && builtScale == scale)
        return curves;

    // Cleared first, so a missing or empty input leaves its curve empty rather than stale.
    curves.referenceArea.clear();
    curves.referenceLine.clear();
    curves.mixLine.clear();

    if (reference != nullptr && ! reference->empty())
    {
        auto areaAndLine = buildTimelineAreaAndLine (*reference, refOffsetDb, referenceLineWidth, scale);
        curves.referenceArea = std::move (areaAndLine.area);
        curves.referenceLine = std::move (areaAndLine.line);
    }
    if (! mix.empty())
        curves.mixLine = buildTimelineLineOutline (mix, 0.0f, mixLineWidth, scale);

    builtScale = scale;
    builtVersion = dataVersion;
    built = true;
    ++buildCount;
    return curves;
}
