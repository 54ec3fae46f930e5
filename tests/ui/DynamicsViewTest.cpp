/*
 * Exercises the dynamics view by placing it in a component that fills the window colour, painting
 * both into images and checking pixels, repaint requests and the view's own drawing counters.
 * Helpers recompute the same layout and timeline axes the view uses, so each test can work out
 * where a line, fill or read-out box must land instead of hard-coding coordinates. Data reaches
 * the view only through setData, which takes the mix, an optional reference, the reference offset,
 * the play position and the language; hovering goes through mouseMove. Several tests drive a view
 * through a sequence of changes and require its cached drawing to equal a fresh view given the
 * final data, at 100, 150 and 200 % scale. The last test compares whole renders with stored
 * reference images, ignoring areas whose monospaced text differs between machines.
 */
#include "DynamicsFixtures.h"
#include "SnapshotTesting.h"
#include "common/RepaintRecorder.h"

#include "ui/dynamics/DistributionScale.h"
#include "ui/dynamics/DynamicsLayout.h"
#include "ui/dynamics/DynamicsView.h"
#include "ui/style/Palette.h"
#include "ui/dynamics/TimelineScale.h"
#include "ui/text/UiText.h"

#include <functional>

namespace dynamicsViewTest
{
namespace
{
using namespace DynamicsFixtures;

// At this width the first test expects the view's scale to become 984 / 860 once painted.
constexpr int viewWidth = 984, viewHeight = 738; // the editor's first size
const juce::Colour background = UiColours::windowBackground;
// The panel fill composited over the window colour: the colour every panel pixel should have where
// no curve, text or fill is drawn.
const juce::Colour panel = background.overlaidWith (Palette::panelFill);

// The view over a flat window colour, as the editor shows it over its background.
struct Backdrop : juce::Component
{
    // The view covers the whole backdrop, so view and backdrop coordinates coincide and every
    // pixel check can use layout rectangles directly.
    Backdrop (int width = viewWidth, int height = viewHeight)
    {
        setSize (width, height);
        addAndMakeVisible (view);
        view.setBounds (getLocalBounds());
    }

    void paint (juce::Graphics& g) override { g.fillAll (background); }

    juce::Image render() { return snapshot::render (*this); }

    // Uses the same layout function as the view, with the backdrop's size, so the rectangles the
    // tests check are the ones the view draws into.
    DynamicsLayout layout() const { return layoutDynamicsView ((float) getWidth(), (float) getHeight()); }
    juce::Rectangle<float> timelinePlot() const
    {
        const auto l = layout();
        // The plot is the inner rectangle of the timeline panel, inside its axis margins, where
        // curves and the read-out live.
        return layoutTimelinePanel (l.timeline, l.scale).plot;
    }
    juce::Rectangle<float> distributionPlot() const
    {
        const auto l = layout();
        return layoutDistributionPanel (l.distribution, l.scale).plot;
    }

    // Builds a mouse move at height 100 and sends it straight to the view's mouseMove, with the
    // view as both event and originating component, so no on-screen window or real mouse is
    // involved; the tests only read back the horizontal position.
    void hover (float x)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> position (x, 100.0f);
        const auto now = juce::Time::getCurrentTime();
        view.mouseMove (juce::MouseEvent (source, position, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f,
                                          0.0f, 0.0f, &view, &view, now, position, now, 0, false));
    }

    DynamicsView view;
};

// The timeline axes the view draws with for these records.
TimelineScale timelineAxes (const Backdrop& b, const DynamicsResult& mix, const DynamicsResult* ref, float offset)
{
    // Feeds the axes the same inputs the view gets: the span comes from the longer of the two
    // timelines (a missing reference counts as 0 slots), and the top loudness from both timelines
    // with the reference shifted by the offset. At 10 slots per second, a 600-slot mix and a
    // 1200-slot reference give a 120 s span.
    return TimelineScale (b.timelinePlot(),
                          timelineSpanSeconds (mix.timeline.size(), ref != nullptr ? ref->timeline.size() : 0),
                          timelineTopLoudness (mix.timeline, ref != nullptr ? &ref->timeline : nullptr, offset));
}

// True when some pixel of column x within rows y0..y1 has the colour.
bool columnHas (const juce::Image& image, int x, int y0, int y1, juce::Colour colour, int tolerance = 3)
{
    // Rows y0 to y1 inclusive, stopping at the first pixel within tolerance of the colour.
    for (int y = y0; y <= y1; ++y)
        if (snapshot::coloursMatch (image.getPixelAt (x, y), colour, tolerance))
            return true;
    return false;
}

using snapshot::countPixelsLike;

// Compares exact ARGB values; the loop bounds come from a, so b must be at least as large. A
// result of 0 means the two renders are pixel-identical.
int countDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

float brightness (juce::Colour c)
{
    return c.getPerceivedBrightness();
}

// Every timeline slot holds the same loudness; the leading numbers are fixed card values shared by
// every test that uses this record, and the histogram is a bell around bin 48.
DynamicsResult flatMix (int slots, float lufs)
{
    return record (5.0, 9.0, 11.0, -2.0, 2.0, timeline (slots, [lufs] (int) { return lufs; }),
                   bellHistogram (48.0f, 2.0f));
}

TEST (DynamicsView, StartsEmptyAndSetDataKeepsAnUnshownReference)
{
    Backdrop b;
    EXPECT_FALSE (b.view.isShowingReference());
    EXPECT_FALSE (b.view.getMixStats().valid);
    EXPECT_EQ (b.view.getHoverX(), -1.0f);
    // Before any paint the view reports a scale of 1.12.
    EXPECT_FLOAT_EQ (b.view.getScale(), 1.12f);

    const auto mix = typicalMix();
    const auto ref = typicalReference();
    b.view.setData (mix, &ref, -2.5f, 12.0, UiLanguage::english);
    EXPECT_TRUE (b.view.isShowingReference());
    EXPECT_EQ (b.view.getRefStats().timeline.size(), ref.timeline.size());

    // Passing no reference hides it, yet getRefStats still returns the previous reference's
    // values, as the next check shows.
    b.view.setData (mix, nullptr, 0.0f, 12.0, UiLanguage::english);
    EXPECT_FALSE (b.view.isShowingReference());
    EXPECT_EQ (b.view.getRefStats().loudnessRange, ref.loudnessRange);

    b.render();
    // Painting rescales from the view's width: 984 / 860 ≈ 1.1442.
    EXPECT_NEAR (b.view.getScale(), 984.0f / 860.0f, 1.0e-5f);

    b.hover (321.5f);
    EXPECT_EQ (b.view.getHoverX(), 321.5f);
    // Leaving the view sets the hover position back to -1, the same value it had before any hover.
    b.view.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, &b.view, &b.view, {}, {}, {}, 0, false));
    EXPECT_EQ (b.view.getHoverX(), -1.0f);
}

TEST (DynamicsView, PanelsSitWhereTheLayoutPutsThem)
{
    Backdrop b;
    const auto image = b.render();
    const auto l = b.layout();

    // Card 0 ends at 190.4, card 1 starts at 198.4; the cards row ends at about 178.5.
    EXPECT_PIXEL (image, 187, 120, panel);
    EXPECT_PIXEL (image, 194, 120, background);
    EXPECT_PIXEL (image, 201, 120, panel);
    EXPECT_PIXEL (image, 980, 120, panel);
    // Row 176 is just inside the cards row and 182 just below it, in the gap to the strip.
    EXPECT_PIXEL (image, 100, 176, panel);
    EXPECT_PIXEL (image, 100, 182, background);

    // Strip, timeline and distribution with their 8 px gaps.
    const int stripMiddle = juce::roundToInt (l.strip.getCentreY());
    EXPECT_PIXEL (image, 900, stripMiddle, panel);
    // Offsets of 3 or 4 px from a rounded edge land clearly inside a panel or inside an 8 px gap,
    // whichever way the edge rounds.
    EXPECT_PIXEL (image, 900, juce::roundToInt (l.strip.getBottom()) + 3, background);
    EXPECT_PIXEL (image, 700, juce::roundToInt (l.timeline.getY()) + 4, panel);
    EXPECT_PIXEL (image, 700, juce::roundToInt (l.timeline.getBottom()) - 4, panel);
    EXPECT_PIXEL (image, 700, juce::roundToInt (l.timeline.getBottom()) + 4, background);
    EXPECT_PIXEL (image, 700, juce::roundToInt (l.distribution.getY()) + 4, panel);
    EXPECT_PIXEL (image, 700, viewHeight - 4, panel);
}

TEST (DynamicsView, MixLineFollowsTheAxesAndValuesBelowTheRangeLieOnTheBottomEdge)
{
    Backdrop b;
    // 60 s at -20 LUFS, then 30 s far below the range.
    auto mix = flatMix (900, -20.0f);
    // At 10 slots per second, slot 600 is the 60 s mark, so slots 600 to 899 are the 30 s low
    // section.
    for (size_t i = 600; i < mix.timeline.size(); ++i)
        mix.timeline[i] = -60.0f;
    b.view.setData (mix, nullptr, 0.0f, 0.0, UiLanguage::english);
    const auto image = b.render();

    const auto axes = timelineAxes (b, mix, nullptr, 0.0f);
    // With a flat mix at -20 LUFS, the timeline's top loudness comes out at -18.
    EXPECT_EQ (axes.top, -18.0f);
    const int lineY = juce::roundToInt (axes.loudnessToY (-20.0f));
    // 31 s lies well inside the flat -20 section, so the cyan line must appear within 2 px of its
    // y.
    const int x = juce::roundToInt (axes.timeToX (31.0));
    EXPECT_TRUE (columnHas (image, x, lineY - 2, lineY + 2, Palette::mixCyan));

    // The low section is held on the plot's bottom edge, half of the line clipped away.
    const int lowX = juce::roundToInt (axes.timeToX (75.0));
    const int bottom = juce::roundToInt (axes.plot.getBottom());
    // The two rows just above the plot's bottom edge hold the visible half of the clamped line.
    EXPECT_TRUE (columnHas (image, lowX, bottom - 2, bottom - 1, Palette::mixCyan));
    // Below the edge there must be no cyan even at tolerance 60, showing the lower half is clipped
    // to the plot.
    EXPECT_FALSE (columnHas (image, lowX, bottom + 1, bottom + 4, Palette::mixCyan, 60));
}

TEST (DynamicsView, LongerReferenceStretchesTheSpanAndAnInvalidOneStillShapesTheTimeline)
{
    // Runs once with a valid reference and once with an invalid one: the timeline must look the
    // same both times, and only the distribution differs.
    for (const bool referenceValid : {true, false})
    {
        Backdrop b;
        const auto mix = flatMix (600, -20.0f);
        // The reference is twice as long (1200 slots, 120 s), 6 LU quieter, with its histogram
        // centred elsewhere so its distribution fill is separable from the mix's.
        auto ref = flatMix (1200, -26.0f);
        ref.histogram = bellHistogram (30.0f, 3.0f);
        ref.valid = referenceValid;
        // An offset of 3 lifts the reference from -26 to -23 on the timeline.
        b.view.setData (mix, &ref, 3.0f, 0.0, UiLanguage::english);
        const auto image = b.render();

        const auto axes = timelineAxes (b, mix, &ref, 3.0f);
        // The span follows the longer reference: 1200 slots at 10 per second is 120 s.
        EXPECT_DOUBLE_EQ (axes.spanSeconds, 120.0);

        // The mix ends half-way; the reference (at -23 after its offset) fills to the right edge.
        const int lateX = juce::roundToInt (axes.timeToX (100.0));
        const int mixY = juce::roundToInt (axes.loudnessToY (-20.0f));
        EXPECT_TRUE (columnHas (image, juce::roundToInt (axes.timeToX (50.0)), mixY - 2, mixY + 2, Palette::mixCyan));
        // At 100 s the mix has ended, so even at tolerance 40 no cyan may appear at the mix's
        // height.
        EXPECT_FALSE (columnHas (image, lateX, mixY - 2, mixY + 2, Palette::mixCyan, 40));

        const int refY = juce::roundToInt (axes.loudnessToY (-23.0f));
        // Twenty pixels below the reference line lies its filled area: refOrange at alpha 41 over
        // the panel. A red channel above the panel's confirms the tint in both the valid and the
        // invalid case.
        const auto areaBelow = image.getPixelAt (lateX, refY + 20);
        EXPECT_PIXEL (image, lateX, refY + 20, panel.overlaidWith (Palette::refOrange.withAlpha ((juce::uint8) 41)));
        EXPECT_GT (areaBelow.getRed(), panel.getRed()) << (referenceValid ? "valid" : "not valid");

        // The distribution draws the reference's staircase only from a valid record.
        const auto dist = b.distributionPlot().toNearestInt();
        // Alpha 56 differs from the timeline fill's 41, so this count only matches the
        // distribution's reference staircase.
        const auto referenceFill = panel.overlaidWith (Palette::refOrange.withAlpha ((juce::uint8) 56));
        const int orange = countPixelsLike (image, dist, referenceFill, 3);
        if (referenceValid)
            EXPECT_GT (orange, 50);
        else
            EXPECT_EQ (orange, 0);
    }
}

TEST (DynamicsView, PlayPositionOnlyInsideTheSpan)
{
    const auto mix = flatMix (600, -20.0f);
    // Each render uses a new backdrop, so no cached drawing carries over between play positions.
    const auto renderAt = [&mix] (double playhead)
    {
        Backdrop b;
        b.view.setData (mix, nullptr, 0.0f, playhead, UiLanguage::english);
        return b.render();
    };

    const auto atZero = renderAt (0.0);
    // The 600-slot mix spans 60 s; a playhead at 0, at the span's end (60) and beyond it (75)
    // gives identical images, so none of them draws a line.
    EXPECT_EQ (countDifferingPixels (atZero, renderAt (60.0)), 0);
    EXPECT_EQ (countDifferingPixels (atZero, renderAt (75.0)), 0);

    Backdrop b;
    const auto axes = timelineAxes (b, mix, nullptr, 0.0f);
    const auto playing = renderAt (45.0);
    const int x = juce::roundToInt (axes.timeToX (45.0));
    // 80 % down the plot lies well below the -20 line near the top, where the play line crosses
    // plain panel.
    const int y = juce::roundToInt (axes.plot.getY() + 0.8f * axes.plot.getHeight());
    // The play line must be clearly brighter than the panel 3 px to its right, and that neighbour
    // must be untouched by the line.
    EXPECT_GT (brightness (playing.getPixelAt (x, y)), brightness (playing.getPixelAt (x + 3, y)) + 0.1f);
    EXPECT_EQ (playing.getPixelAt (x + 3, y), atZero.getPixelAt (x + 3, y));
    // Only the line differs, and it stays inside the plot.
    const auto differing = countDifferingPixels (atZero, playing);
    // The only difference is a one-pixel-wide line down the plot's height; the ±4 allows for
    // rounding and antialiasing at its ends.
    EXPECT_GT (differing, (int) axes.plot.getHeight() - 4);
    EXPECT_LT (differing, (int) axes.plot.getHeight() + 4);
}

TEST (DynamicsView, ReadoutBoxFlipsAtTheRightEdge)
{
    Backdrop b;
    const auto mix = typicalMix();
    const auto ref = typicalReference();
    b.view.setData (mix, &ref, -3.0f, 0.0, UiLanguage::english);
    const auto plot = b.timelinePlot();
    // Probes 8 px below the plot's top, a row the read-out box covers.
    const int boxRow = juce::roundToInt (plot.getY() + 6.0f + 2.0f);

    // The read-out box is far darker than the panel, so a brightness below 0.06 identifies it.
    const auto isBox = [] (juce::Colour c) { return brightness (c) < 0.06f; };

    const float leftHover = plot.getX() + 100.0f;
    b.hover (leftHover);
    auto image = b.render();
    // Hovering near the left, the box sits to the right of the cursor and not to its left.
    EXPECT_TRUE (isBox (image.getPixelAt (juce::roundToInt (leftHover) + 20, boxRow)));
    EXPECT_FALSE (isBox (image.getPixelAt (juce::roundToInt (leftHover) - 20, boxRow)));

    const float rightHover = plot.getRight() - 5.0f;
    b.hover (rightHover);
    image = b.render();
    // Five pixels from the right edge the box flips to the cursor's left, leaving 3 px to its
    // right free.
    EXPECT_TRUE (isBox (image.getPixelAt (juce::roundToInt (rightHover) - 20, boxRow)));
    EXPECT_FALSE (isBox (image.getPixelAt (juce::roundToInt (rightHover) + 3, boxRow)));

    // Outside the plot there is no read-out at all.
    Backdrop plain;
    plain.view.setData (mix, &ref, -3.0f, 0.0, UiLanguage::english);
    // Two pixels left of the plot; the render must equal a view with the same data that was never
    // hovered.
    b.hover (plot.getX() - 2.0f);
    EXPECT_EQ (countDifferingPixels (b.render(), plain.render()), 0);
}

TEST (DynamicsView, MouseMoveRepaintsOnlyTheTimelineAndReusesItsPaths)
{
    Backdrop b;
    const auto mix = typicalMix();
    const auto ref = typicalReference();
    b.view.setData (mix, &ref, -3.0f, 20.0, UiLanguage::english);
    b.render();
    // Paths built so far; every later check compares against this count.
    const int builds = b.view.getTimelineBuildCount();

    b.hover (b.timelinePlot().getCentreX());
    const auto full = b.render();
    // A hover alone must not rebuild the timeline's paths.
    EXPECT_EQ (b.view.getTimelineBuildCount(), builds);

    // Painting only the area a mouse move repaints gives the same pixels there.
    const auto area = readoutRepaintArea (b.layout()).getSmallestIntegerContainer();
    juce::Image partial (juce::Image::ARGB, viewWidth, viewHeight, true);
    {
        juce::Graphics g (partial);
        g.reduceClipRegion (area);
        g.fillAll (background);
        b.view.paint (g);
    }
    for (int y = area.getY(); y < area.getBottom(); y += 3)
        for (int x = area.getX(); x < area.getRight(); x += 3)
            ASSERT_EQ (partial.getPixelAt (x, y), full.getPixelAt (x, y)) << x << ", " << y;

    // The same data again (as the editor's refresh hands it every 100 ms) keeps the paths.
    b.view.setData (mix, &ref, -3.0f, 20.5, UiLanguage::english);
    b.render();
    EXPECT_EQ (b.view.getTimelineBuildCount(), builds);

    // One more timeline slot is new data and must cost exactly one rebuild.
    auto grown = mix;
    grown.timeline.push_back (-14.0f);
    b.view.setData (grown, &ref, -3.0f, 20.6, UiLanguage::english);
    b.render();
    EXPECT_EQ (b.view.getTimelineBuildCount(), builds + 1);
}

// The editor hands the data every 100 ms: the same data again (the host stopped) asks for no
// repaint, and any change of what the view shows does.
TEST (DynamicsView, NewDataRepaintsOnlyWhenItDiffers)
{
    DynamicsView view;
    view.setSize (viewWidth, viewHeight);
    // Each take empties what was recorded, so handOver reports only the repaints asked for by its
    // own setData call.
    auto& recorder = RepaintRecorder::attachTo (view);
    auto mix = typicalMix();
    auto ref = typicalReference();
    float offset = -3.0f;
    double playhead = 20.0;
    int language = UiLanguage::english;
    const auto handOver = [&] (const DynamicsResult* reference)
    {
        view.setData (mix, reference, offset, playhead, language);
        return ! recorder.take().isEmpty();
    };
    // The first hand-over always differs from the empty view; the second, identical one must ask
    // for nothing.
    EXPECT_TRUE (handOver (&ref));
    EXPECT_FALSE (handOver (&ref)) << "the same again";

    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a card's value", [&] { mix.loudnessRange += 0.01; }},
        {"the duration", [&] { mix.seconds += 0.1; }},
        {"a timeline slot", [&] { mix.timeline.back() -= 0.5f; }},
        {"the distribution", [&] { mix.histogram[3] += 0.01f; }},
        {"the reference's peak", [&] { ref.truePeakDb -= 0.1; }},
        {"the playback offset", [&] { offset = -2.0f; }},
        {"the play position", [&] { playhead = 20.5; }},
        {"the language", [&] { language = UiLanguage::thai; }},
    };
    // The changes accumulate; each must ask for one repaint, and repeating the same data right
    // after must not.
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        c.change();
        EXPECT_TRUE (handOver (&ref));
        EXPECT_FALSE (handOver (&ref));
    }
    // Dropping the reference is a change too, even with everything else the same.
    EXPECT_TRUE (handOver (nullptr)) << "the reference gone";
    EXPECT_FALSE (handOver (nullptr));
}

TEST (DynamicsView, CardsAreRedrawnOnlyWhenWhatTheyShowChanges)
{
    Backdrop b;
    const auto ref = typicalReference();
    auto mix = typicalMix();
    b.view.setData (mix, &ref, -3.0f, 20.0, UiLanguage::english);
    b.render();
    // Card drawings so far; later checks count the redraws on top of this.
    const int draws = b.view.getCardsDrawCount();

    // New data whose shown values (one decimal) stay the same, as most of the editor's
    // 100 ms hand-overs are.
    mix.loudnessRange += 0.01;
    mix.crestFactor -= 0.02;
    b.view.setData (mix, &ref, -3.0f, 20.1, UiLanguage::english);
    b.render();
    // 0.01 and 0.02 do not change any value shown to one decimal, so the cards are not redrawn.
    EXPECT_EQ (b.view.getCardsDrawCount(), draws);

    const struct
    {
        const char* name;
        std::function<void (DynamicsResult&)> change;
        int language;
    } rows[] = {
        {"a shown value", [] (DynamicsResult& r) { r.loudnessRange = 5.5; }, UiLanguage::english},
        {"a verdict", [] (DynamicsResult& r) { r.truePeakDb = -3.0; }, UiLanguage::english},
        {"the comparison strip", [] (DynamicsResult& r) { r.seconds = 9.0; }, UiLanguage::english},
        {"the language", [] (DynamicsResult&) {}, UiLanguage::thai},
    };
    // Each row must cost exactly one card drawing, and the result must match a view drawing the
    // same data for the first time.
    int expectedDraws = draws;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        row.change (mix);
        b.view.setData (mix, &ref, -3.0f, 20.1, row.language);
        const auto cached = b.render();
        EXPECT_EQ (b.view.getCardsDrawCount(), ++expectedDraws);

        // The same pixels as a view that draws these data for the first time.
        Backdrop fresh;
        fresh.view.setData (mix, &ref, -3.0f, 20.1, row.language);
        EXPECT_EQ (countDifferingPixels (cached, fresh.render()), 0);
    }
}

// The view painted at a display scale, as a peer on a HiDPI screen paints it.
juce::Image renderAtScale (juce::Component& component, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, false);
    return image;
}

TEST (DynamicsView, CardsRedrawnInPartsGiveTheWholeDrawingsPixelsAtEveryScale)
{
    // Each step changes some cards or the strip and leaves the others as they were; the cached
    // image, drawn again only where something changed, must equal a first drawing of the same
    // data over the parent's background, on whole pixels (100 %, 200 %) and drawn directly
    // (150 %).
    const struct
    {
        const char* name;
        std::function<void (DynamicsResult&)> change;
    } steps[] = {
        {"the first card", [] (DynamicsResult& r) { r.integratedLufs -= 1.0; }},
        {"a middle card's verdict", [] (DynamicsResult& r) { r.truePeakDb = -3.0; }},
        {"the last card", [] (DynamicsResult& r) { r.loudestSection += 0.7; }},
        {"two cards and the strip",
         [] (DynamicsResult& r)
         {
             r.loudnessRange += 2.0;
             r.peakToLoudness -= 1.5;
         }},
        {"the strip's message alone", [] (DynamicsResult& r) { r.seconds = 9.0; }},
        {"back to a compared strip", [] (DynamicsResult& r) { r.seconds = 60.0; }},
    };
    // With a backdrop of its own (the window's colour, as the parent paints it) the view keeps
    // the cards over it in an opaque image, which must give the same pixels too.
    for (const bool ownBackdrop : {false, true})
        for (const float scale : {1.0f, 1.5f, 2.0f})
        {
            SCOPED_TRACE (juce::String (scale) + (ownBackdrop ? " with its own backdrop" : ""));
            const auto ref = typicalReference();
            auto mix = typicalMix();
            Backdrop b;
            // The backdrop painter fills the window colour, the same colour the parent paints, so
            // the results must match the case without it.
            if (ownBackdrop)
                b.view.setBackdrop ([] (juce::Graphics& g) { g.fillAll (background); });
            b.view.setData (mix, &ref, -3.0f, 20.0, UiLanguage::english);
            // A first paint primes the view's caches, so each step below redraws from kept images.
            renderAtScale (b, scale);
            for (const auto& step : steps)
            {
                SCOPED_TRACE (step.name);
                step.change (mix);
                b.view.setData (mix, &ref, -3.0f, 20.0, UiLanguage::english);
                const auto cached = renderAtScale (b, scale);

                // The next paint, with nothing changed, copies the cards from what was kept.
                const auto kept = renderAtScale (b, scale);

                Backdrop fresh;
                fresh.view.setData (mix, &ref, -3.0f, 20.0, UiLanguage::english);
                const auto expected = renderAtScale (fresh, scale);
                // Both the redraw after a change and the following unchanged paint must equal the
                // fresh view exactly.
                EXPECT_EQ (countDifferingPixels (cached, expected), 0);
                EXPECT_EQ (countDifferingPixels (kept, expected), 0);
            }
        }
}

TEST (DynamicsView, TimelineRedrawnOverItsKeptFrameGivesAFreshDrawingsPixelsAtEveryScale)
{
    // The timeline panel's frame is kept once drawn alike twice and copied under each new
    // drawing of the curves; every step must give what a first drawing of the same state gives.
    struct State
    {
        DynamicsResult mix = typicalMix();
        int language = UiLanguage::english;
        double playhead = 20.0;
        int width = viewWidth;
    };
    const struct
    {
        const char* name;
        std::function<void (State&)> change;
    } steps[] = {
        {"new data", [] (State& s) { s.mix.timeline.push_back (-13.0f); }},
        {"new data again (the frame is kept)", [] (State& s) { s.mix.timeline.push_back (-15.0f); }},
        {"new data over the kept frame", [] (State& s) { s.mix.timeline.push_back (-14.0f); }},
        {"the play position", [] (State& s) { s.playhead = 40.0; }},
        {"the language", [] (State& s) { s.language = UiLanguage::thai; }},
        {"new data in the new language", [] (State& s) { s.mix.timeline.push_back (-12.0f); }},
        {"new data over that language's kept frame", [] (State& s) { s.mix.timeline.push_back (-11.0f); }},
        {"a wider view", [] (State& s) { s.width += 1; }},
        {"new data at the new width", [] (State& s) { s.mix.timeline.push_back (-16.0f); }},
        {"new data over the new width's kept frame", [] (State& s) { s.mix.timeline.push_back (-17.0f); }},
    };
    const auto show = [] (Backdrop& b, const State& s, const DynamicsResult& ref)
    {
        // Resizing both backdrop and view keeps them coinciding, so a wider state changes the
        // layout of both.
        b.setSize (s.width, viewHeight);
        b.view.setBounds (b.getLocalBounds());
        b.view.setData (s.mix, &ref, -3.0f, s.playhead, s.language);
    };
    for (const float scale : {1.0f, 1.5f, 2.0f})
    {
        SCOPED_TRACE (scale);
        const auto ref = typicalReference();
        State state;
        Backdrop b;
        show (b, state, ref);
        // Primes the caches, so the first step already redraws over kept images.
        renderAtScale (b, scale);
        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.name);
            step.change (state);
            show (b, state, ref);
            const auto cached = renderAtScale (b, scale);

            // A new backdrop with the same state gives the expected first drawing.
            Backdrop fresh;
            show (fresh, state, ref);
            EXPECT_EQ (countDifferingPixels (cached, renderAtScale (fresh, scale)), 0);
        }
    }
}

TEST (DynamicsView, PlotOfNoWidthHasNoReadout)
{
    // 80 px wide: the plot's width is max(inner width - 46 s, 0) = 0.
    Backdrop b (80, 700);
    b.view.setData (typicalMix(), nullptr, 0.0f, 5.0, UiLanguage::english);
    const auto plot = b.timelinePlot();
    // Everything after depends on a plot of zero width, so the test stops here if the layout
    // differs.
    ASSERT_EQ (plot.getWidth(), 0.0f);
    const auto before = b.render();

    // Hovering at the plot's only x position must leave the image unchanged.
    b.hover (plot.getX());
    EXPECT_EQ (countDifferingPixels (before, b.render()), 0);
}

TEST (DynamicsView, ComparisonStripNeedsTenSecondsOfMix)
{
    // 9.9 s and 10.0 s straddle the strip's threshold.
    for (const double seconds : {9.9, 10.0})
    {
        Backdrop b;
        auto mix = typicalMix();
        mix.seconds = seconds;
        mix.peakToLoudness = 8.0; // 2.7 below the reference: red "more compressed"
        const auto ref = typicalReference();
        b.view.setData (mix, &ref, 0.0f, 0.0, UiLanguage::english);
        const auto image = b.render();

        // Counts strip pixels near the red within tolerance 30: none below 10 s, more than 20 at
        // 10 s.
        const int red = countPixelsLike (image, b.layout().strip.toNearestInt(), Palette::positiveRed, 30);
        if (seconds < 10.0)
            EXPECT_EQ (red, 0);
        else
            EXPECT_GT (red, 20);
    }
}

TEST (DynamicsView, DistributionDrawsTheMixStaircaseInsideItsPlot)
{
    Backdrop b;
    auto mix = flatMix (600, -20.0f);
    // 60 empty bins, then two filled ones: bin i spans from (i − 48) × 0.5 LU, so bin 20 covers
    // −14 to −13.5 LU.
    mix.histogram.assign (60, 0.0f);
    mix.histogram[48] = 0.6f; // 0 to +0.5 LU; the maximum becomes 0.6
    mix.histogram[20] = 0.3f;
    b.view.setData (mix, nullptr, 0.0f, 0.0, UiLanguage::english);
    const auto image = b.render();

    // The share axis tops out at the tallest bin, 0.6.
    const DistributionScale axes{b.distributionPlot(), 0.6f};
    // Share 0.4 is below the tall bin's top (0.6) and above the short bin's (0.3).
    const int y = juce::roundToInt (axes.shareToY (0.4f));
    const auto fill = panel.overlaidWith (Palette::mixCyan.withAlpha ((juce::uint8) 46));
    // 0.25 LU is the centre of bin 48, so the point is filled; −5.25 LU is the centre of the empty
    // bin 37 and shows bare panel.
    EXPECT_PIXEL (image, juce::roundToInt (axes.luToX (0.25f)), y, fill);
    EXPECT_PIXEL (image, juce::roundToInt (axes.luToX (-5.25f)), y, panel);
    // Bin 20's centre is −13.75 LU: filled at share 0.2, bare panel at 0.4, above its 0.3 top.
    EXPECT_PIXEL (image, juce::roundToInt (axes.luToX (-13.75f)), juce::roundToInt (axes.shareToY (0.2f)), fill);
    EXPECT_PIXEL (image, juce::roundToInt (axes.luToX (-13.75f)), juce::roundToInt (axes.shareToY (0.4f)), panel);
    // The top of the tall bin is its outline.
    EXPECT_TRUE (columnHas (image, juce::roundToInt (axes.luToX (0.25f)), juce::roundToInt (axes.shareToY (0.6f)) - 1,
                            juce::roundToInt (axes.shareToY (0.6f)) + 1, Palette::mixCyan));
}

// Areas drawn in JUCE's monospaced face, which differs between machines: the axis labels.
std::vector<juce::Rectangle<int>> monospacedLabelAreas (const Backdrop& b)
{
    // Offsets are scaled by the layout's scale, except the 3 px gap below each plot; every area is
    // grown by 2 px on each side.
    const float s = b.layout().scale;
    const auto widen = [] (juce::Rectangle<float> r) { return r.getSmallestIntegerContainer().expanded (2); };
    std::vector<juce::Rectangle<int>> areas;
    for (const auto& plot : {b.timelinePlot(), b.distributionPlot()})
    {
        // The y-axis labels: a 44-unit-wide column left of the plot, reaching 9 units above and
        // below it.
        areas.push_back (
            widen ({plot.getX() - 48.0f * s, plot.getY() - 9.0f * s, 44.0f * s, plot.getHeight() + 18.0f * s}));
        // The x-axis labels: an 18-unit-tall row under the plot, 34 units wider on the left and 34
        // on the right.
        areas.push_back (
            widen ({plot.getX() - 34.0f * s, plot.getBottom() + 3.0f, plot.getWidth() + 68.0f * s, 18.0f * s}));
    }
    return areas;
}

TEST (DynamicsView, SnapshotsMatchTheirReferenceImages)
{
    const struct
    {
        const char* name;
        std::function<void (DynamicsView&)> setUp;
        float hoverAt; // share of the timeline plot's width, negative for none
    } cases[] = {
        {"dynamics-empty", [] (DynamicsView&) {}, -1.0f},
        {"dynamics-mix-only",
         [] (DynamicsView& v) { v.setData (typicalMix(), nullptr, 0.0f, 64.0, UiLanguage::english); }, -1.0f},
        {"dynamics-mix-and-reference",
         [] (DynamicsView& v)
         {
             const auto ref = typicalReference();
             v.setData (typicalMix(), &ref, -3.0f, 64.0, UiLanguage::english);
         },
         -1.0f},
        {"dynamics-reference-not-valid",
         [] (DynamicsView& v)
         {
             auto ref = typicalReference();
             ref.valid = false;
             v.setData (typicalMix(), &ref, -3.0f, 64.0, UiLanguage::english);
         },
         -1.0f},
        {"dynamics-hovered",
         [] (DynamicsView& v)
         {
             const auto ref = typicalReference();
             v.setData (typicalMix(), &ref, -3.0f, 64.0, UiLanguage::english);
         },
         0.4f},
        {"dynamics-thai",
         [] (DynamicsView& v)
         {
             const auto ref = typicalReference();
             v.setData (typicalMix(), &ref, -3.0f, 64.0, UiLanguage::thai);
         },
         0.9f},
    };

    // Each case starts from a new backdrop; a hover share is turned into a position across the
    // timeline plot before rendering.
    for (const auto& c : cases)
    {
        Backdrop b;
        c.setUp (b.view);
        if (c.hoverAt >= 0.0f)
            b.hover (b.timelinePlot().getX() + c.hoverAt * b.timelinePlot().getWidth());

        snapshot::ImageTolerance tolerance;
        // The axis labels use a monospaced face that renders differently between machines, so
        // their areas are left out of the comparison.
        tolerance.ignoredAreas = monospacedLabelAreas (b);
        EXPECT_TRUE (snapshot::matchesReferenceImage (b.render(), c.name, tolerance)) << c.name;
    }
}
} // namespace
} // namespace dynamicsViewTest
