#include "ui/DynamicsTimelineCache.h"

#include "ui/TimelinePath.h"

const DynamicsTimelineCache::Curves& DynamicsTimelineCache::getCurves (const TimelineScale& scale,
                                                                       const std::vector<float>& mix,
                                                                       const std::vector<float>* reference,
                                                                       float refOffsetDb, juce::uint64 dataVersion)
{
    if (built && builtVersion == dataVersion && builtScale == scale)
        return curves;

    curves.referenceArea.clear();
    curves.referenceLine.clear();
    curves.mixLine.clear();

    if (reference != nullptr && ! reference->empty())
    {
        curves.referenceArea = buildTimelinePath (*reference, refOffsetDb, true, scale);
        curves.referenceLine = buildTimelinePath (*reference, refOffsetDb, false, scale);
    }
    if (! mix.empty())
        curves.mixLine = buildTimelinePath (mix, 0.0f, false, scale);

    builtScale = scale;
    builtVersion = dataVersion;
    built = true;
    ++buildCount;
    return curves;
}
