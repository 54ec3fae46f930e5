#include "SnapshotTesting.h"
#include "SpectrumViewFixture.h"

#include "analysis/EqBandTable.h"
#include "ui/style/FourByteRgbImage.h"
#include "ui/style/Palette.h"
#include "ui/spectrum/SpectrumScales.h"

#include <functional>
#include <limits>

namespace spectrumPaintTest
{
namespace
{
using namespace spectrumtest;

// The view renders on its own over black (an opaque component's snapshot starts black), so the
// colour under everything it draws is known: its panel over black.
const juce::Colour base = juce::Colours::black.overlaidWith (Palette::panelFill);

std::vector<float> flat (float db)
{
    return std::vector<float> ((size_t) SpectrumScales::numDisplayFrequencies, db);
}

// Between the 1 kHz and 2 kHz grid lines and clear of the band points at 600 Hz and 1.5 kHz.
constexpr float clearHz = 1200.0f;

int brightness (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}

// The areas drawn in JUCE's default monospaced face, which differs between machines: the
// scale labels left and right of the plots and the frequency labels under the main plot. The
// probes check those scales' lines instead.
snapshot::ImageTolerance ignoringMonospacedLabels (const SpectrumView& view)
{
    const auto main = view.getMainPlotArea().toNearestInt();
    snapshot::ImageTolerance tolerance;
    tolerance.ignoredAreas = {{0, 0, main.getX(), view.getHeight()},
                              {main.getRight() + 1, 0, view.getWidth() - main.getRight() - 1, main.getBottom() + 12},
                              {0, main.getBottom() + 2, view.getWidth(), 26}};
    return tolerance;
}

class SpectrumPaintTest : public SpectrumViewTest
{
protected:
    juce::Image render() { return snapshot::render (view); }

    juce::Rectangle<float> main() const { return view.getMainPlotArea(); }
    juce::Rectangle<float> diff() const { return view.getDifferencePlotArea(); }

    // x of a frequency in the main plot, as the pixel column that holds it.
    int columnOf (float hz) const { return (int) std::floor (view.freqToX (hz, main())); }

    void setCurves (const std::vector<float>* mix, const std::vector<float>* ref, const std::vector<float>* diffCurve,
                    bool eqOn = true)
    {
        view.setCurves (mix, ref, diffCurve, eq, eqOn);
    }

    std::vector<float> eq = flat (0.0f);

    // The editor's window at its default size, painting its background gradient.
    struct GradientWindow : juce::Component
    {
        GradientWindow() { setBounds (0, 0, 1300, 880); }
        void paint (juce::Graphics& g) override { fillBackgroundGradient (g, getLocalBounds().toFloat()); }
    };

    // How many pixels of the view, painted at scale in window, differ from those of a view that
    // never drew before, with the same place, caption and mix curve.
    int differencesFromAFreshView (juce::Component& window, const std::vector<float>* mix, float scale)
    {
        const auto drawn = window.createComponentSnapshot (view.getBounds(), true, scale);

        GradientWindow freshWindow;
        SpectrumView fresh{processor.parameters};
        freshWindow.addAndMakeVisible (fresh);
        fresh.setBounds (view.getBounds());
        fresh.setTitle (view.getTitle());
        fresh.setCurves (mix, nullptr, nullptr, eq, true);
        const auto expected = freshWindow.createComponentSnapshot (view.getBounds(), true, scale);
        freshWindow.removeChildComponent (&fresh);

        EXPECT_EQ (drawn.getBounds(), expected.getBounds());
        int differing = 0;
        for (int y = 0; y < juce::jmin (drawn.getHeight(), expected.getHeight()); ++y)
            for (int x = 0; x < juce::jmin (drawn.getWidth(), expected.getWidth()); ++x)
                differing += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        return differing;
    }
};

TEST_F (SpectrumPaintTest, EmptyViewDrawsPlotEdgesScalesTheFlatEqAndThePoints)
{
    view.message = "Drag a reference track here";
    const auto image = render();
    const int y = 100;                // between two spectrum scale lines
    const int x = columnOf (clearHz); // between two frequency grid lines

    // The 20 Hz and 20 kHz grid lines are the main plot's left and right edges.
    EXPECT_PIXEL (image, 54, y, base.overlaidWith (Palette::gridMajor));
    EXPECT_PIXEL (image, 53, y, base);
    EXPECT_PIXEL (image, 938, y, base.overlaidWith (Palette::gridMajor));
    EXPECT_PIXEL (image, 939, y, base);

    // Unranged scale: 12 lines from 0 dB at the top to -66 at the bottom edge.
    EXPECT_PIXEL (image, x, 16, base.overlaidWith (Palette::gridMajor));
    EXPECT_PIXEL (image, x, juce::roundToInt (main().getBottom()), base.overlaidWith (Palette::gridMajor));
    EXPECT_PIXEL (image, x, juce::roundToInt (16.0f + main().getHeight() * 6.0f / 66.0f),
                  base.overlaidWith (Palette::gridMajor));

    // The flat EQ response on its 0 dB line at the middle of the main plot.
    const int zeroRow = (int) std::floor (view.gainToY (0.0f));
    EXPECT_PIXEL (
        image, x, zeroRow,
        base.overlaidWith (Palette::eqGreen.withAlpha (0.18f)).overlaidWith (Palette::eqGreen.withAlpha (0.95f)));

    // The difference plot: its 0 dB line in textDim, its +12 edge in gridMajor.
    const int diffZeroRow = juce::roundToInt (diff().getCentreY());
    EXPECT_PIXEL (image, x, diffZeroRow, base.overlaidWith (Palette::textDim));
    EXPECT_PIXEL (image, x, juce::roundToInt (diff().getY()), base.overlaidWith (Palette::gridMajor));

    // No mouse read-out without a curve.
    EXPECT_TRUE (snapshot::matchesReferenceImage (image, "spectrum-empty", ignoringMonospacedLabels (view)));
}

// The pixel dy above a band point's centre: clear of the band number, and of grid lines as
// long as the band's frequency is not a grid frequency.
juce::Colour dotPixel (const juce::Image& image, juce::Point<float> centre, float dy)
{
    return image.getPixelAt ((int) std::floor (centre.x), (int) std::floor (centre.y - dy));
}

TEST_F (SpectrumPaintTest, PointsShowSelectionGlowHoverAndSwitchedOffBands)
{
    view.selectedIndex = 3;
    set (bandParameterId (4, BandParameter::gain), 9.0f);
    set (bandParameterId (1, BandParameter::on), 0.0f);
    view.mouseMove (mouseEvent (view, view.getPointPosition (5)));
    const auto image = render();

    const struct
    {
        const char* what;
        int band;
        float dy;
        juce::Colour expected;
    } probes[] = {
        {"selected (3): radius 11", 3, 10.0f, bandColour (3)},
        {"selected (3): glow to radius 16", 3, 13.5f, base.overlaidWith (bandColour (3).withAlpha (0.25f))},
        {"selected (3): nothing beyond 16", 3, 17.0f, base},
        {"plain (4): radius 9", 4, 7.0f, bandColour (4)},
        {"plain (4): nothing beyond 9", 4, 10.0f, base},
        {"hovered (5): radius 11", 5, 10.0f, bandColour (5)},
        {"hovered (5): no glow", 5, 13.5f, base},
        {"band 2 switched off: at 0.35", 1, 7.0f, base.overlaidWith (bandColour (1).withAlpha (0.35f))},
    };
    for (const auto& probe : probes)
    {
        SCOPED_TRACE (probe.what);
        const auto actual = dotPixel (image, view.getPointPosition (probe.band), probe.dy);
        EXPECT_TRUE (snapshot::coloursMatch (actual, probe.expected))
            << actual.toDisplayString (true) << " vs " << probe.expected.toDisplayString (true);
    }
}

TEST_F (SpectrumPaintTest, EqOffDimsTheResponseThePointsAndTheLegend)
{
    setCurves (nullptr, nullptr, nullptr, false);
    const auto image = render();

    const int x = columnOf (clearHz);
    EXPECT_PIXEL (
        image, x, (int) std::floor (view.gainToY (0.0f)),
        base.overlaidWith (Palette::eqGreen.withAlpha (0.18f)).overlaidWith (Palette::textDim.withAlpha (0.5f)));
    EXPECT_TRUE (snapshot::coloursMatch (dotPixel (image, view.getPointPosition (4), 7.0f),
                                         base.overlaidWith (bandColour (4).withAlpha (0.35f))));
    EXPECT_TRUE (snapshot::matchesReferenceImage (image, "spectrum-eq-off", ignoringMonospacedLabels (view)));
}

TEST_F (SpectrumPaintTest, SpectraDrawOnTheRangedScaleWithTheReferenceFilled)
{
    const auto mix = flat (-30.0f), ref = flat (-50.0f);
    setCurves (&mix, &ref, nullptr);
    ASSERT_EQ (view.getTopDb(), -24.0f);
    const auto image = render();
    const int x = columnOf (clearHz);
    const auto rowOf = [this] (float db)
    { return (int) std::floor (16.0f + (db + 24.0f) * main().getHeight() / -66.0f); };

    EXPECT_PIXEL (image, x, rowOf (-30.0f), Palette::mixCyan);
    EXPECT_PIXEL (image, x, rowOf (-50.0f), Palette::refOrange);
    EXPECT_PIXEL (image, x, 250, base.overlaidWith (Palette::refOrange.withAlpha (0.1f)));
    EXPECT_PIXEL (image, x, 100, base); // above the reference: no fill
}

TEST_F (SpectrumPaintTest, DifferenceIsRedAboveZeroPurpleBelowAndClampedToThePlot)
{
    const struct
    {
        float db;
        float probeDb;
        juce::Colour fill;
    } cases[] = {
        {6.0f, 3.0f, Palette::positiveRed},
        {-6.0f, -3.0f, Palette::negativePurple},
        {20.0f, 11.5f, Palette::positiveRed}, // beyond the plot: filled to its edge
        {-20.0f, -11.5f, Palette::negativePurple},
    };
    const auto mix = flat (-30.0f);
    const int x = columnOf (clearHz);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.db);
        const auto difference = flat (c.db);
        setCurves (&mix, nullptr, &difference);
        const auto image = render();
        const auto rowOf = [this] (float db)
        { return (int) std::floor (diff().getY() + diff().getHeight() * (12.0f - db) / 24.0f); };

        EXPECT_PIXEL (image, x, rowOf (c.probeDb), base.overlaidWith (c.fill.withAlpha (0.3f)));
        EXPECT_PIXEL (image, x, rowOf (-c.probeDb), base); // the other side of 0 dB stays clear
    }
}

TEST_F (SpectrumPaintTest, CutoffShadesFromTheCutoffAndEndsTheDifferenceAt97Percent)
{
    const auto mix = flat (-30.0f), ref = flat (-50.0f), difference = flat (6.0f);
    view.refCutoffHz = 10000.0f;
    view.cutoffMessage = "Reference is cut above 10.0 kHz (lossy MP3 / streaming file?). The shaded range is ignored.";
    setCurves (&mix, &ref, &difference);
    const auto image = render();

    const int mixRow = (int) std::floor (16.0f + (-30.0f + 24.0f) * main().getHeight() / -66.0f);
    const int cutoffColumn = juce::roundToInt (view.freqToX (10000.0f, main()));
    const int diffRow = (int) std::floor (diff().getY() + diff().getHeight() * 9.0f / 24.0f);

    // The mix line is darkened from the cutoff on, untouched left of it; the orange cutoff line.
    EXPECT_PIXEL (image, cutoffColumn - 5, mixRow, Palette::mixCyan);
    EXPECT_LT (brightness (image.getPixelAt (cutoffColumn + 5, mixRow)), brightness (Palette::mixCyan) * 8 / 10);
    EXPECT_GT (image.getPixelAt (cutoffColumn, 200).getRed(), 150);
    EXPECT_GT (
        image.getPixelAt (juce::roundToInt (view.freqToX (10000.0f, diff())), juce::roundToInt (diff().getY()) + 5)
            .getRed(),
        150);

    // The difference fill stops at 97 % of the cutoff, before the shading starts.
    EXPECT_PIXEL (image, (int) std::floor (view.freqToX (9000.0f, diff())), diffRow,
                  base.overlaidWith (Palette::positiveRed.withAlpha (0.3f)));
    EXPECT_PIXEL (image, (int) std::floor (view.freqToX (9850.0f, diff())), diffRow, base);

    EXPECT_TRUE (snapshot::matchesReferenceImage (image, "spectrum-cutoff", ignoringMonospacedLabels (view)));
}

TEST_F (SpectrumPaintTest, APointUnderTheLegendOrTheCutoffBoxIsDrawnOverThemAndGrabbed)
{
    const auto mix = flat (-30.0f), ref = flat (-50.0f);
    view.refCutoffHz = 10000.0f;
    view.cutoffMessage = "Reference is cut above 10.0 kHz (lossy MP3 / streaming file?). The shaded range is ignored.";
    setCurves (&mix, &ref, nullptr);

    // Places band's point at (x, y) of the view, as a drag would.
    const auto placeAt = [this] (int band, float x, float y)
    {
        const auto plot = main();
        set (bandParameterId (band, BandParameter::frequency), SpectrumScales::xToFreq (x, plot));
        set (bandParameterId (band, BandParameter::gain), SpectrumScales::yToGain (y, plot));
    };

    const struct
    {
        const char* where;
        int band;
        juce::Point<float> position;
    } cases[] = {
        {"under the legend's REF", 5, {main().getRight() - 160.0f, main().getY() + 18.0f}},
        {"under the legend's EQ", 4, {main().getRight() - 60.0f, main().getY() + 18.0f}},
        {"under the cutoff box", 6, {main().getRight() - 60.0f, main().getBottom() - 21.0f}},
    };
    for (const auto& c : cases)
        placeAt (c.band, c.position.x, c.position.y);

    const auto image = render();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        const auto point = view.getPointPosition (c.band);
        ASSERT_LT (point.getDistanceFrom (c.position), 2.0f);
        // Beside the band's number, the dot shows in its own colour, over the legend or the box.
        EXPECT_PIXEL (image, juce::roundToInt (point.x) - 6, juce::roundToInt (point.y), bandColour (c.band));

        view.mouseDown (mouseEvent (view, point));
        EXPECT_EQ (view.getDragIndex(), c.band);
        view.mouseUp (mouseEvent (view, point));
    }
}

TEST_F (SpectrumPaintTest, CutoffWithoutAReferenceNeitherShadesNorCuts)
{
    const auto mix = flat (-30.0f), difference = flat (6.0f);
    view.refCutoffHz = 10000.0f;
    view.cutoffMessage = "cut";
    setCurves (&mix, nullptr, &difference);
    const auto image = render();

    const int mixRow = (int) std::floor (16.0f + (-30.0f + 24.0f) * main().getHeight() / -66.0f);
    const int diffRow = (int) std::floor (diff().getY() + diff().getHeight() * 9.0f / 24.0f);
    EXPECT_PIXEL (image, columnOf (14142.0f), mixRow, Palette::mixCyan);
    EXPECT_PIXEL (image, (int) std::floor (view.freqToX (14142.0f, diff())), diffRow,
                  base.overlaidWith (Palette::positiveRed.withAlpha (0.3f)));
}

TEST_F (SpectrumPaintTest, MouseReadoutBoxFlipsLeftNearTheRightEdge)
{
    const auto mix = flat (-30.0f);
    setCurves (&mix, nullptr, nullptr);
    const auto boxRow = juce::roundToInt (main().getY() + 36.0f + 13.0f);
    view.mouseExit (mouseEvent (view, {}));
    const auto without = render();

    const struct
    {
        float mouseX;
        int boxSide; // +1: box right of the mouse, -1: left of it
    } cases[] = {{main().getX() + 100.0f, 1}, {main().getRight() - 30.0f, -1}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mouseX);
        view.mouseMove (mouseEvent (view, {c.mouseX, 300.0f}));
        const auto image = render();
        const int inBox = (int) c.mouseX + c.boxSide * 18;
        const int otherSide = (int) c.mouseX - c.boxSide * 18;
        EXPECT_PIXEL (image, inBox, boxRow,
                      without.getPixelAt (inBox, boxRow).overlaidWith (juce::Colours::black.withAlpha (0.8f)));
        EXPECT_PIXEL (image, otherSide, boxRow, without.getPixelAt (otherSide, boxRow));
        // The cursor line runs through both plots.
        EXPECT_PIXEL (
            image, juce::roundToInt (c.mouseX), 250,
            without.getPixelAt (juce::roundToInt (c.mouseX), 250).overlaidWith (Palette::textLight.withAlpha (0.35f)));
    }

    // Left of the main plot: no read-out at all.
    view.mouseMove (mouseEvent (view, {main().getX() - 2.0f, 300.0f}));
    EXPECT_TRUE (
        snapshot::matchesReferenceImage (render(), "spectrum-empty-with-mix", ignoringMonospacedLabels (view)));
    const auto rightOfPlot = render();
    view.mouseExit (mouseEvent (view, {}));
    EXPECT_EQ (render().getPixelAt (20, boxRow), rightOfPlot.getPixelAt (20, boxRow));
}

TEST_F (SpectrumPaintTest, FullSceneMatchesItsReferenceImage)
{
    std::vector<float> mix, ref, difference, eqResponse;
    for (const float hz : view.frequencies)
    {
        const float octaves = std::log2 (hz / 20.0f);
        mix.push_back (-20.0f - 3.0f * octaves + 3.0f * std::sin (octaves * 3.0f));
        ref.push_back (-18.0f - 2.8f * octaves + 2.0f * std::sin (octaves * 2.3f + 1.0f) -
                       (hz > 16000.0f ? 40.0f : 0.0f));
        difference.push_back (mix.back() - ref.back());
        eqResponse.push_back (5.0f * std::exp (-std::pow (octaves - 3.5f, 2.0f)));
    }
    set (bandParameterId (1, BandParameter::gain), 5.0f);
    view.refCutoffHz = 16000.0f;
    view.cutoffMessage = "Reference is cut above 16.0 kHz (lossy MP3 / streaming file?). The shaded range is ignored.";
    view.setCurves (&mix, &ref, &difference, eqResponse, true);
    view.mouseMove (mouseEvent (view, view.getPointPosition (4)));

    EXPECT_TRUE (snapshot::matchesReferenceImage (render(), "spectrum-full", ignoringMonospacedLabels (view)));
}

// Infinite and NaN values break the curves instead of reaching JUCE's paths (which assert on
// them, failing this test through the assertion check) and read out as "--".
TEST_F (SpectrumPaintTest, NonFiniteValuesBreakTheCurves)
{
    auto mix = flat (-30.0f), ref = flat (-50.0f), difference = flat (6.0f), eqResponse = flat (0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (size_t i = 200; i < 260; ++i)
    {
        mix[i] = i % 2 == 0 ? nan : inf;
        ref[i] = -inf;
        difference[i] = nan;
        eqResponse[i] = nan;
    }
    mix[0] = nan; // a gap at the very start too
    view.setCurves (&mix, &ref, &difference, eqResponse, true);
    EXPECT_EQ (view.getTopDb(), -24.0f);

    const float gapHz = view.frequencies[230];
    view.mouseMove (mouseEvent (view, {view.freqToX (gapHz, main()), 300.0f}));
    const auto image = render();

    const int mixRow = (int) std::floor (16.0f + (-30.0f + 24.0f) * main().getHeight() / -66.0f);
    EXPECT_PIXEL (image, columnOf (view.frequencies[100]), mixRow, Palette::mixCyan);
    EXPECT_PIXEL (image, columnOf (view.frequencies[300]), mixRow, Palette::mixCyan);
    EXPECT_NE (image.getPixelAt (columnOf (view.frequencies[220]), mixRow), Palette::mixCyan);
    EXPECT_TRUE (snapshot::matchesReferenceImage (image, "spectrum-non-finite", ignoringMonospacedLabels (view)));
}

// A top so far out that the scale has no span any more: painting still ends, and draws no
// coordinate that is not a number.
TEST_F (SpectrumPaintTest, AnAbsurdScaleStillPaints)
{
    const auto huge = flat (1.0e30f);
    setCurves (&huge, nullptr, nullptr);
    EXPECT_GT (view.getTopDb(), 1.0e29f);
    render();
}

TEST_F (SpectrumPaintTest, CachedLayerFollowsTheCaptionTheScaleAndTheSize)
{
    const auto before = render();
    const juce::Rectangle<int> caption (juce::roundToInt (main().getX()), juce::roundToInt (diff().getY() - 22.0f), 200,
                                        18);
    const auto differs = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    };

    view.setTitle (juce::String::fromUTF8 ("ความต่าง"));
    const auto retitled = render();
    EXPECT_TRUE (differs (before, retitled, caption));

    const auto mix = flat (-40.0f);
    setCurves (&mix, nullptr, nullptr);
    ASSERT_EQ (view.getTopDb(), -36.0f);
    EXPECT_TRUE (differs (retitled, render(), {0, 0, 50, 380})); // the scale's labels changed

    view.setSize (700, 400);
    const auto resized = render();
    EXPECT_EQ (resized.getWidth(), 700);
    EXPECT_PIXEL (resized, juce::roundToInt (view.getMainPlotArea().getRight()), 100,
                  base.overlaidWith (Palette::gridMajor));
}

// Inside the window the view is opaque: it draws the window's own background gradient under its
// panel, so what shows around its rounded corners matches the window around it.
TEST_F (SpectrumPaintTest, InsideTheWindowTheViewDrawsTheWindowBackgroundBeneathIt)
{
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { fillBackgroundGradient (g, getLocalBounds().toFloat()); }
    } window, bare;
    window.setBounds (0, 0, 1300, 880);
    bare.setBounds (0, 0, 1300, 880);
    window.addAndMakeVisible (view);
    view.setBounds (14, 128, viewWidth, viewHeight);
    EXPECT_TRUE (view.isOpaque());

    const auto withView = snapshot::render (window);
    const auto background = snapshot::render (bare);
    for (const auto& corner : {juce::Point<int> (14, 128), juce::Point<int> (14 + viewWidth - 1, 128 + viewHeight - 1)})
        EXPECT_PIXEL (withView, corner.x, corner.y, background.getPixelAt (corner.x, corner.y));
    // Inside, the panel lies over that background.
    EXPECT_PIXEL (withView, 14 + 30, 128 + 100,
                  background.getPixelAt (14 + 30, 128 + 100).overlaidWith (Palette::panelFill));

    window.removeChildComponent (&view);
}

// The cached layers redraw only what changed: after each change the view in the window draws
// exactly what a view that never drew before draws, at whole and fractional pixel scales, with
// its opaque layers in three-byte pixels and in four.
TEST_F (SpectrumPaintTest, CachedLayersDrawWhatAFreshViewDraws)
{
    GradientWindow window;
    window.addAndMakeVisible (view);
    view.setBounds (14, 128, viewWidth, viewHeight);

    const auto quiet = flat (-40.0f), loud = flat (-10.0f);
    const std::vector<float>* shown = nullptr;
    const auto show = [&] (const std::vector<float>& mix)
    {
        shown = &mix;
        setCurves (shown, nullptr, nullptr);
    };
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"first", [&] { show (quiet); }},
        {"scale up", [&] { show (loud); }},
        {"scale down", [&] { show (quiet); }},
        {"caption", [&] { view.setTitle (juce::String::fromUTF8 ("ความต่าง")); }},
        {"scale up after the caption", [&] { show (loud); }},
        {"size", [&] { view.setBounds (14, 128, viewWidth - 41, viewHeight - 30); }},
        {"scale down after the size", [&] { show (quiet); }},
        {"size back", [&] { view.setBounds (14, 128, viewWidth, viewHeight); }},
    };

    // Opaque layers in three-byte pixels and in four, as on Windows.
    for (const bool fourBytes : {false, true})
    {
        setOpaqueLayersUseFourBytePixels (fourBytes);
        for (const float scale : {1.0f, 2.0f, 1.5f})
        {
            for (const auto& c : changes)
            {
                SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (scale) +
                              (fourBytes ? " in four-byte layers" : ""));
                c.change();
                EXPECT_EQ (differencesFromAFreshView (window, shown, scale), 0);
            }
        }
    }
    setOpaqueLayersUseFourBytePixels (std::nullopt);

    window.removeChildComponent (&view);
}

// The parent may start the view's background ahead of its paint, on another thread: after a
// resize, a move or a new scale, after a start the paint did not follow (a size changed again
// first), and when nothing changed, the view draws what a view that never drew draws.
TEST_F (SpectrumPaintTest, BackgroundStartedAheadDrawsWhatAFreshViewDraws)
{
    GradientWindow window;
    window.addAndMakeVisible (view);
    view.setBounds (14, 128, viewWidth, viewHeight);
    const auto quiet = flat (-40.0f);
    setCurves (&quiet, nullptr, nullptr);

    const struct
    {
        const char* name;
        float scale;
        std::function<void()> change;
        bool startAhead;
    } steps[] = {
        {"first", 2.0f, [] {}, true},
        {"resized", 2.0f, [&] { view.setBounds (14, 128, viewWidth - 41, viewHeight - 30); }, true},
        {"unchanged", 2.0f, [] {}, true},
        {"moved", 2.0f, [&] { view.setBounds (20, 130, viewWidth - 41, viewHeight - 30); }, true},
        {"resized after a start", 2.0f,
         [&]
         {
             view.setBounds (20, 130, viewWidth, viewHeight);
             view.startDrawingBeneath (2.0f);
             view.setBounds (14, 128, viewWidth - 3, viewHeight);
         },
         true},
        {"new scale", 3.0f, [] {}, true},
        {"started at another scale", 1.0f, [] {}, false},
        {"fractional scale", 1.5f, [] {}, true},
        {"back", 2.0f, [&] { view.setBounds (14, 128, viewWidth, viewHeight); }, true},
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.change();
        view.startDrawingBeneath (step.startAhead ? step.scale : 2.0f);
        EXPECT_EQ (differencesFromAFreshView (window, &quiet, step.scale), 0);
    }

    window.removeChildComponent (&view);
}
} // namespace

namespace
{
// At 2× the cached layer is drawn at twice the resolution; at 1.5× it is drawn directly (an image
// placed at a fractional pixel scale would be resampled and blurred). Either way the top scale
// line lands on its physical row, sharp.
TEST_F (SpectrumPaintTest, PaintsSharplyAtIntegerAndFractionalPixelScales)
{
    for (const float scale : {2.0f, 1.5f, 2.0f})
    {
        SCOPED_TRACE (scale);
        const auto image =
            view.createComponentSnapshot (view.getLocalBounds(), true, scale).convertedToFormat (juce::Image::ARGB);
        ASSERT_EQ (image.getWidth(), juce::roundToInt (viewWidth * scale));
        const int x = (int) std::floor (view.freqToX (clearHz, main()) * scale);
        EXPECT_PIXEL (image, x, juce::roundToInt (16.0f * scale), base.overlaidWith (Palette::gridMajor));
        EXPECT_PIXEL (image, x, (int) std::ceil (17.0f * scale), base);
    }
}

// In the window at 125 % the view starts at a fractional physical x (14 × 1.25 = 17.5); its
// 20 Hz grid line must still fill its physical column fully rather than be smeared over two.
TEST_F (SpectrumPaintTest, StaysSharpAtAFractionalOffsetInTheWindow)
{
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { fillBackgroundGradient (g, getLocalBounds().toFloat()); }
    } window;
    window.setBounds (0, 0, 1300, 880);
    window.addAndMakeVisible (view);
    view.setBounds (14, 128, viewWidth, viewHeight);

    const float scale = 1.25f;
    const auto image =
        window.createComponentSnapshot (window.getLocalBounds(), true, scale).convertedToFormat (juce::Image::ARGB);
    const int column = (int) std::floor ((14.0f + 54.0f) * scale); // 85: the line covers 85 to 86.25
    const int row = (int) std::floor ((128.0f + 100.0f) * scale);
    const auto beside = image.getPixelAt (column + 4, row);
    EXPECT_PIXEL (image, column, row, beside.overlaidWith (Palette::gridMajor));
    window.removeChildComponent (&view);
}
} // namespace
} // namespace spectrumPaintTest
