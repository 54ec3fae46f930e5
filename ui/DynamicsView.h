#pragma once

#include "analysis/DynamicsResult.h"
#include "ui/DynamicsLayout.h"
#include "ui/DynamicsTimelineCache.h"
#include "ui/DynamicsVerdict.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The dynamics page: five metric cards comparing mix and reference, a comparison strip, the
// short-term loudness timeline and the loudness distribution. The view paints from copies of
// the two records that the editor hands over with setData, so it takes no lock and reads
// nothing else. Message thread only.
class DynamicsView : public juce::Component
{
public:
    DynamicsView() = default;
    ~DynamicsView() override;

    // Copies mix (and reference, when given; without one the old reference record stays but is
    // not shown) and the three display values, then repaints. Message thread; allocates.
    void setData (const DynamicsResult& mix, const DynamicsResult* reference, float refOffsetDb, double playheadSeconds,
                  int language);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    const DynamicsResult& getMixStats() const noexcept { return mixStats; }
    const DynamicsResult& getRefStats() const noexcept { return refStats; }
    bool isShowingReference() const noexcept { return hasReference; }
    float getHoverX() const noexcept { return hoverX; }
    float getScale() const noexcept { return scale; }
    int getTimelineBuildCount() const noexcept { return timelineCache.getBuildCount(); }

private:
    void drawMetricCard (juce::Graphics& g, juce::Rectangle<float> area, const MetricCard& card);
    void drawMetricRow (juce::Graphics& g, juce::Rectangle<float>& inner, const juce::String& label,
                        juce::Colour colour, double value, bool valid, const MetricCard& card);
    void drawComparisonStrip (juce::Graphics& g, juce::Rectangle<float> area);
    void drawComparisonBar (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label,
                            double difference, const juce::String& unit);
    void drawLoudnessTimeline (juce::Graphics& g, juce::Rectangle<float> area);
    void drawTimelinePanel (juce::Graphics& g, juce::Rectangle<float> area, const TimelineScale& axes);
    void drawTimelineReadout (juce::Graphics& g, const TimelineScale& axes);
    void drawTimelineLegend (juce::Graphics& g, juce::Rectangle<float> area);
    void drawLoudnessDistribution (juce::Graphics& g, juce::Rectangle<float> area);

    bool isReferenceValid() const noexcept { return hasReference && refStats.valid; }
    const std::vector<float>* shownReferenceTimeline() const noexcept;

    // Only the timeline changes with the mouse.
    void repaintReadout();

    DynamicsResult mixStats;
    DynamicsResult refStats;
    bool hasReference = false;
    float refOffsetDb = 0.0f;
    double playheadSeconds = 0.0;
    int language = 0;
    float hoverX = -1.0f;
    float scale = DynamicsGeometry::minScale;

    // Changes whenever setData brings different timelines or a different offset; keys the
    // cached timeline paths.
    juce::uint64 timelineVersion = 1;
    DynamicsTimelineCache timelineCache;

    // What the cached timeline image shows: its device pixels, the display and layout scales,
    // and the data it was drawn from.
    struct TimelineImageKey
    {
        juce::Rectangle<int> devicePixels;
        float pixelScale = 0.0f, layoutScale = 0.0f;
        juce::uint64 version = 0;
        double playheadSeconds = 0.0;
        int language = 0;

        bool operator== (const TimelineImageKey& o) const noexcept
        {
            return devicePixels == o.devicePixels && pixelScale == o.pixelScale && layoutScale == o.layoutScale &&
                   version == o.version && playheadSeconds == o.playheadSeconds && language == o.language;
        }
    };

    // The timeline panel without its read-out, as last drawn.
    juce::Image timelineImage;
    TimelineImageKey timelineImageKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicsView)
};
