#pragma once

#include "analysis/DynamicsResult.h"
#include "ui/style/BackgroundAhead.h"
#include "ui/style/CachedLayer.h"
#include "ui/style/ComposedLayers.h"
#include "ui/dynamics/ClearPixelsPanel.h"
#include "ui/dynamics/DynamicsLayout.h"
#include "ui/dynamics/DynamicsTimelineCache.h"
#include "ui/dynamics/DynamicsVerdict.h"
#include "ui/dynamics/TimelineBandImage.h"
#include "ui/dynamics/TimelineScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The dynamics page: five metric cards comparing mix and reference, a comparison strip, the
// short-term loudness timeline and the loudness distribution. The view paints from copies of
// the two records that the editor hands over with setData, so it takes no lock and reads
// nothing else. Given a backdrop, the view is opaque: it draws what its parent shows beneath it
// itself, so a repaint of it does not repaint the parent. Message thread only.
class DynamicsView : public juce::Component
{
public:
    DynamicsView() = default;
    ~DynamicsView() override;

    // Copies mix (and reference, when given; without one the old reference record stays but is
    // not shown) and the three display values, then repaints when any of them changed. Message
    // thread; allocates.
    void setData (const DynamicsResult& mix, const DynamicsResult* reference, float refOffsetDb, double playheadSeconds,
                  int language);

    // What the parent paints beneath the view, drawn in the view's coordinates on every paint,
    // so it should be cheap (the editor's cached background layer). With a backdrop the view is
    // opaque; without one (null) it draws no background and the parent's shows through.
    // windowBackground: paintBeneath paints the window's background gradient over the parent's
    // bounds, and changes only with the parent's size and the view's place in it; at whole
    // display scales the view then writes that gradient itself into an image of its own, the
    // distribution panel's fill blended in the same pass, rather than copying the parent's and
    // blending the panel over it.
    void setBackdrop (std::function<void (juce::Graphics&)> paintBeneath, bool windowBackground = false);
    // Whether, painted at this pixel scale, the view draws what lies beneath it without calling
    // paintBeneath, so that its parent need not draw anything there.
    bool drawsWhatLiesBeneathAt (float pixelScale) const noexcept;
    // When the next paint at pixelScale writes the view's image of what lies beneath it again
    // (its size, place or the scale changed), starts the writing on a thread of its own; that
    // paint waits for it. For the parent to call before it paints itself, so that the writing
    // overlaps the parent's painting. True when a thread started.
    bool startDrawingBeneath (float pixelScale);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    const DynamicsResult& getMixStats() const noexcept { return mixStats; }
    const DynamicsResult& getRefStats() const noexcept { return refStats; }
    bool isShowingReference() const noexcept { return hasReference; }
    float getHoverX() const noexcept { return hoverX; }
    float getScale() const noexcept { return scale; }
    int getTimelineBuildCount() const noexcept { return timelineCache.getBuildCount(); }
    int getCardsDrawCount() const noexcept { return cardsLayer.getDrawCount(); }

private:
    // What one card shows besides its fixed texts.
    struct CardTexts
    {
        juce::String mixValue, refValue, delta; // delta is empty when the card shows none
        Verdict verdict;
    };

    // What the comparison strip shows: a message, or two bars of a label and a verdict.
    struct StripTexts
    {
        std::optional<TextId> message;
        juce::String labels[2], values[2];
        juce::Colour colours[2];
    };

    CardTexts makeCardTexts (const MetricCard& card) const;
    StripTexts makeStripTexts() const;

    // clear: where g draws over clear pixels of a cached layer (see drawPanelOverClearPixels);
    // null when g draws straight onto the view.
    void drawCardsAndStrip (juce::Graphics& g, const ClearPixels* clear, const DynamicsLayout& layout,
                            const std::array<MetricCard, 5>& cards, const std::array<CardTexts, 5>& texts,
                            const StripTexts& strip);
    void drawMetricCard (juce::Graphics& g, const ClearPixels* clear, juce::Rectangle<float> area,
                         const MetricCard& card, const CardTexts& texts);
    void drawMetricRow (juce::Graphics& g, juce::Rectangle<float>& inner, const juce::String& label,
                        juce::Colour colour, const juce::String& valueText, bool valid, const juce::String& unit);
    void drawComparisonStrip (juce::Graphics& g, const ClearPixels* clear, juce::Rectangle<float> area,
                              const StripTexts& strip);
    void drawComparisonBar (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label,
                            const juce::String& value, juce::Colour colour);
    // The timeline's axes for its area, and whether what its kept image shows changed since
    // the last call.
    TimelineScale timelineAxes (juce::Rectangle<float> area);
    bool timelineChanged();
    // The timeline panel without its read-out; intoLayer when g draws into timelineLayer's
    // image, just cleared.
    void drawTimelineInto (juce::Graphics& g, juce::Rectangle<float> area, const TimelineScale& axes, bool intoLayer);
    void drawTimelineFrame (juce::Graphics& g, const ClearPixels* clear, juce::Rectangle<float> area);
    // What the timeline panel shows over its frame, without the read-out; intoLayer when g
    // draws into timelineLayer's image.
    void drawTimelinePanel (juce::Graphics& g, juce::Rectangle<float> area, const TimelineScale& axes, bool intoLayer);
    void drawTimelineReadout (juce::Graphics& g, const TimelineScale& axes);
    void drawTimelineLegend (juce::Graphics& g, juce::Rectangle<float> area);
    // What the cards row and the strip show, and which of their parts changed since the last
    // call (all of them when the area moved).
    struct CardsContent
    {
        std::array<MetricCard, DynamicsGeometry::numCards> cards;
        std::array<CardTexts, DynamicsGeometry::numCards> texts;
        StripTexts strip;
        juce::RectangleList<int> changedParts;
    };
    CardsContent cardsContent (const DynamicsLayout& layout);
    static juce::Rectangle<float> cardsAndStripArea (const DynamicsLayout& layout) noexcept;
    void drawCardsIntoLayer (juce::Graphics& g, const DynamicsLayout& layout, const CardsContent& content);
    // The cards row and the strip; given withBackdrop (their area in whole pixels), through an
    // opaque image that holds the backdrop beneath them too.
    void paintCardsAndStrip (juce::Graphics& g, const DynamicsLayout& layout, const juce::Rectangle<int>* withBackdrop);
    // Brings the cards' kept image up to date, for paintComposed.
    void updateCardsAndStrip (const DynamicsLayout& layout, float pixelScale);
    // panelBeneath: the panel's fill and outline are already drawn, beneath the view.
    void drawLoudnessDistribution (juce::Graphics& g, juce::Rectangle<float> area, bool panelBeneath);

    // Where the view draws what lies beneath it: the kept images of what lies beneath (with the
    // distribution panel when distributionBeneath (layout)), of the cards and of the timeline
    // brought up to date and composed into one opaque image, copied into g in one pass.
    void paintComposed (juce::Graphics& g, const DynamicsLayout& layout, float pixelScale);
    // Brings the image of what lies beneath the view up to date.
    void updateBeneath (float pixelScale, const DynamicsLayout& layout);
    // Whether the image of what lies beneath holds the distribution panel: only where nothing
    // drawn before the panel (the cards, the strip, the timeline and its read-out) reaches it.
    static bool distributionBeneath (const DynamicsLayout& layout) noexcept;
    std::vector<RoundedPanel> panelsBeneath (const DynamicsLayout& layout) const;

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
    float topLoudness = TimelineAxis::emptyTopLufs; // of the timelines of topLoudnessVersion
    juce::uint64 topLoudnessVersion = 0;
    TimelineBandImage bandImage;

    // What the cached timeline image shows besides its place: the layout scale, the data and
    // the texts.
    struct TimelineImageKey
    {
        float layoutScale = 0.0f;
        juce::uint64 version = 0;
        double playheadSeconds = 0.0;
        int language = -1;

        bool operator== (const TimelineImageKey& o) const noexcept
        {
            return layoutScale == o.layoutScale && version == o.version && playheadSeconds == o.playheadSeconds &&
                   language == o.language;
        }
    };

    // The timeline panel without its read-out, redrawn when its data change: the mouse moves
    // the read-out far more often than new data arrive.
    CachedLayer timelineLayer;
    TimelineImageKey timelineImageKey;

    // The cards row and the comparison strip, redrawn only when what they show changes: their
    // values are shown with one decimal, so most new data leave them as they are, and their
    // texts cost more to draw than the copy.
    static constexpr size_t numCardsAndStrip = DynamicsGeometry::numCards + 1;
    CachedLayer cardsLayer;
    std::array<juce::String, numCardsAndStrip> cardsImageKeys;
    juce::Rectangle<float> cardsImageArea;

    std::function<void (juce::Graphics&)> paintBackdrop;
    bool backdropIsWindowBackground = false;

    // With a window background: the gradient beneath the view with the distribution panel,
    // written at a whole pixel scale when the size, the scale or the view's place change.
    struct BeneathKey
    {
        int width = -1, height = -1;
        float scale = 0.0f;
        juce::Rectangle<int> backdrop; // the parent's bounds in the view's coordinates

        bool operator== (const BeneathKey& o) const noexcept
        {
            return width == o.width && height == o.height && scale == o.scale && backdrop == o.backdrop;
        }
    };
    BeneathKey beneathKey (float pixelScale) const;
    // Four-byte pixels on every system: the cards and the timeline are blended over them in
    // vectors of such pixels (see composeLayers).
    CachedLayer beneathLayer{juce::Image::RGB, ReusedImageStorage::RgbBytes::four};
    BeneathKey beneathLayerKey;
    BackgroundAhead beneathAhead;
    BeneathKey beneathAheadKey; // what beneathAhead wrote, for the next paint only
    bool beneathWrittenAhead = false;

    // Where the view draws what lies beneath it: the composition of the three images above
    // (beneath, cards, timeline).
    ComposedLayerImage composedLayers;

    // With a backdrop that is not the window's background: the cards image over what lies
    // beneath it, drawn again by the first paint after the cards changed or the backdrop's
    // place did.
    CachedLayer cardsWithBackdrop{juce::Image::RGB};
    juce::Rectangle<int> backdropBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicsView)
};
