/*
 * Builds and keeps the timeline paths for one set of axes and one data version, and returns the
 * same Curves until either of them changes. For dense timelines the lines are built as bands, and
 * their outline paths are added only when a caller asks for them. builtOutlines records whether
 * the kept curves hold those outlines.
 */
#include "ui/dynamics/DynamicsTimelineCache.h"

const DynamicsTimelineCache::Curves& DynamicsTimelineCache::getCurves (const TimelineScale& scale,
                                                                       const std::vector<float>& mix,
                                                                       const std::vector<float>* reference,
                                                                       float refOffsetDb, juce::uint64 dataVersion,
                                                                       bool withLineOutlines)
{
    const bool current = built && builtVersion == dataVersion && builtScale == scale;
    const bool hasReference = reference != nullptr && ! reference->empty();

    if (! current)
    {
        // Reset first, so that paths of the other mode (lines after bands or the reverse) do not
        // survive a rebuild.
        curves = {};
        curves.dense = isDenseTimeline (scale);
        if (curves.dense)
        {
            if (hasReference)
            {
                // Dense: the reference gets an area and bands, and the mix gets bands only.
                auto areaAndBands = buildTimelineAreaAndBands (*reference, refOffsetDb, referenceLineWidth, scale);
                curves.referenceArea = std::move (areaAndBands.area);
                curves.referenceBands = std::move (areaAndBands.bands);
            }
            curves.mixBands = buildTimelineBands (mix, 0.0f, mixLineWidth, scale);
        }
        else
        {
            if (hasReference)
            {
                auto areaAndLine = buildTimelineAreaAndLine (*reference, refOffsetDb, referenceLineWidth, scale);
                curves.referenceArea = std::move (areaAndLine.area);
                curves.referenceLine = std::move (areaAndLine.line);
            }
            if (! mix.empty())
                curves.mixLine = buildTimelineLineOutline (mix, 0.0f, mixLineWidth, scale);
        }

        builtScale = scale;
        builtVersion = dataVersion;
        built = true;
        // Sparse curves already hold both outlines; dense ones hold none yet.
        builtOutlines = ! curves.dense;
        ++buildCount;
    }

    // Outlines are added to the kept curves once, on the first request after a rebuild, and later
    // calls without the request leave them there. Example: a dense rebuild asked without outlines,
    // then a call asking for them, builds both outlines without touching the bands or buildCount.
    if (withLineOutlines && ! builtOutlines)
    {
        if (hasReference)
            curves.referenceLine = buildTimelineLineOutline (*reference, refOffsetDb, referenceLineWidth, scale);
        if (! mix.empty())
            curves.mixLine = buildTimelineLineOutline (mix, 0.0f, mixLineWidth, scale);
        builtOutlines = true;
    }
    return curves;
}
