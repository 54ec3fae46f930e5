/*
 * Checks the spectrum view's model and its helpers without painting: the default state, the plot
 * layout and the frequency/gain mappings, the ranging of the scale's top, repaint decisions per
 * tick, scale levels, text formatters and read-out placement. Fixture tests share one view, so
 * table rows run in order on it and each row's result builds on the rows before. Free functions
 * such as rangeTopDb are called directly on fixed curves.
 */
#include "SpectrumViewFixture.h"
#include "common/RepaintRecorder.h"

#include "ui/spectrum/SpectrumFormatters.h"
#include "ui/spectrum/SpectrumReadout.h"
#include "ui/spectrum/SpectrumScales.h"

#include <functional>
#include <limits>

namespace spectrumModelTest
{
namespace
{
using namespace spectrumtest;
using SpectrumScales::rangeTopDb;

// Non-finite values are fed in to check that they never set the scale's top.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// With the defaults, curveWithMaximum (-10) is all -60 except -10 at index 200. That index lies
// inside the 480 display frequencies.
std::vector<float> curveWithMaximum (float maximumDb, float elsewhereDb = -60.0f)
{
    std::vector<float> curve ((size_t) SpectrumScales::numDisplayFrequencies, elsewhereDb);
    curve[200] = maximumDb;
    return curve;
}

TEST_F (SpectrumViewTest, NewViewStartsWithItsDefaults)
{
    // 480 strictly rising frequencies from 20 Hz to 20 kHz; the loop's message names the first
    // index out of order.
    ASSERT_EQ (view.frequencies.size(), 480u);
    EXPECT_EQ (view.frequencies.front(), 20.0f);
    EXPECT_EQ (view.frequencies.back(), 20000.0f);
    for (size_t i = 1; i < view.frequencies.size(); ++i)
        ASSERT_LT (view.frequencies[i - 1], view.frequencies[i]) << i;

    EXPECT_EQ (view.getEqCurve(), std::vector<float> (480, 0.0f));
    EXPECT_EQ (view.selectedIndex, 2);
    EXPECT_EQ (view.getTopDb(), 0.0f);
    EXPECT_EQ (view.getTitle(), "DIFFERENCE  (Mix - Ref)");
    EXPECT_EQ (view.getHoverIndex(), -1);
    EXPECT_EQ (view.getDragIndex(), -1);
    // The fresh view reports -1 for hover and drag indices and for both mouse coordinates.
    EXPECT_EQ (view.getMousePosition(), juce::Point<float> (-1.0f, -1.0f));
}

TEST (SpectrumScales, PlotAreasOfNormalAndTooSmallViews)
{
    // Each row gives a component size and the two plot rectangles expected for it.
    const struct
    {
        int width, height;
        juce::Rectangle<float> main, diff;
    } cases[] = {
        // The editor's default layout: 16 px margins, 38 px axis column, 30 px EQ column, the main
        // plot over 64 % of the inner height, 52 px between the plots.
        {984,
         586,
         {54.0f, 16.0f, 884.0f, 0.64f * 554.0f},
         {54.0f, 16.0f + 0.64f * 554.0f + 52.0f, 884.0f, 570.0f - (16.0f + 0.64f * 554.0f + 52.0f)}},
        // Too narrow for a plot: the axis column takes what there is.
        {100,
         300,
         {54.0f, 16.0f, 0.0f, 0.64f * 268.0f},
         {54.0f, 16.0f + 0.64f * 268.0f + 52.0f, 0.0f, 284.0f - (16.0f + 0.64f * 268.0f + 52.0f)}},
        {50,
         300,
         {34.0f, 16.0f, 0.0f, 0.64f * 268.0f},
         {34.0f, 16.0f + 0.64f * 268.0f + 52.0f, 0.0f, 284.0f - (16.0f + 0.64f * 268.0f + 52.0f)}},
        // Too low: no main plot and a difference plot squeezed to nothing at the bottom margin.
        {300, 20, {54.0f, 16.0f, 200.0f, 0.0f}, {54.0f, 4.0f, 200.0f, 0.0f}},
        {0, 0, {16.0f, 16.0f, 0.0f, 0.0f}, {16.0f, -16.0f, 0.0f, 0.0f}},
    };

    for (const auto& c : cases)
    {
        // Names the size in any failure message, since the rows share one loop.
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        EXPECT_EQ (SpectrumScales::mainPlotArea (c.width, c.height), c.main);
        EXPECT_EQ (SpectrumScales::differencePlotArea (c.width, c.height), c.diff);
    }
}

TEST (SpectrumScales, FrequencyAndGainMappings)
{
    // This rectangle is the main plot at the default 984 x 586 size.
    const juce::Rectangle<float> main{54.0f, 16.0f, 884.0f, 354.56f};

    EXPECT_FLOAT_EQ (SpectrumScales::freqToX (20.0f, main), main.getX());
    EXPECT_FLOAT_EQ (SpectrumScales::freqToX (20000.0f, main), main.getRight());
    // The frequency axis is logarithmic: the geometric mean of 20 Hz and 20 kHz, sqrt (20 * 20000)
    // = 632.46 Hz, lands on the centre.
    EXPECT_FLOAT_EQ (SpectrumScales::freqToX (632.455532f, main), main.getCentreX());
    EXPECT_LT (SpectrumScales::freqToX (10.0f, main), main.getX()); // not clamped

    // Unlike freqToX, xToFreq clamps to 20 Hz to 20 kHz.
    EXPECT_FLOAT_EQ (SpectrumScales::xToFreq (main.getX() - 100.0f, main), 20.0f);
    EXPECT_FLOAT_EQ (SpectrumScales::xToFreq (main.getRight() + 100.0f, main), 20000.0f);
    EXPECT_NEAR (SpectrumScales::xToFreq (main.getCentreX(), main), 632.4555f, 0.01f);

    // The main plot spans +18 dB at the top to -18 dB at the bottom; yToGain clamps to that range.
    EXPECT_FLOAT_EQ (SpectrumScales::gainToY (18.0f, main), main.getY());
    EXPECT_FLOAT_EQ (SpectrumScales::gainToY (0.0f, main), main.getCentreY());
    EXPECT_FLOAT_EQ (SpectrumScales::gainToY (-18.0f, main), main.getBottom());
    EXPECT_FLOAT_EQ (SpectrumScales::yToGain (main.getY() - 50.0f, main), 18.0f);
    EXPECT_FLOAT_EQ (SpectrumScales::yToGain (main.getBottom() + 50.0f, main), -18.0f);

    EXPECT_TRUE (SpectrumScales::canMapPositions (main));
    // At width 100 the plot is 0 wide; at height 32 the inner height is 0. At 101 x 33 the plot is
    // 1 by 0.64, which is enough to map.
    EXPECT_FALSE (SpectrumScales::canMapPositions (SpectrumScales::mainPlotArea (100, 586)));
    EXPECT_FALSE (SpectrumScales::canMapPositions (SpectrumScales::mainPlotArea (984, 32)));
    EXPECT_TRUE (SpectrumScales::canMapPositions (SpectrumScales::mainPlotArea (101, 33)));
}

// Each row hands the view one tick's curves and checks where the top of the scale ends up; the
// rows run in order on one view, as the editor's ticks would.
TEST_F (SpectrumViewTest, TopDbRangesWithHysteresisOverFiniteValuesOnly)
{
    const std::vector<float> eq (480, 0.0f);
    const struct
    {
        const char* what;
        std::vector<float> mix;
        float expectedTopDb;
    } ticks[] = {
        {"loudest -10 from unranged: the 6 dB step 4 dB above", curveWithMaximum (-10.0f), -6.0f},
        {"loudest -20 (T -12): within the hysteresis", curveWithMaximum (-20.0f), -6.0f},
        {"loudest -28.1 (T -24): more than 12 dB lower", curveWithMaximum (-28.1f), -24.0f},
        {"loudest -27 (T -18): rises at once", curveWithMaximum (-27.0f), -18.0f},
        {"loudest -5 (T 0): rises to 0, which reads as unranged", curveWithMaximum (-5.0f), 0.0f},
        {"after T 0 any T is taken, even within 12 dB", curveWithMaximum (-20.0f), -12.0f},
        {"loudest -2.5: scale up to +6", curveWithMaximum (-2.5f), 6.0f},
        {"all at or below -999: no curve to range on", std::vector<float> (480, -999.0f), 6.0f},
        {"+inf never wins", curveWithMaximum (inf, -40.0f), -36.0f},
        {"NaN never wins", curveWithMaximum (nan, -10.0f), -6.0f},
        {"only non-finite values: unchanged", std::vector<float> (480, nan), -6.0f},
        {"-inf only: unchanged", std::vector<float> (480, -inf), -6.0f},
    };

    // The same view takes every row, so each expected top depends on the previous one. The rows'
    // targets fit the smallest multiple of 6 more than 3 dB above the loudest finite value: -27
    // gives -18 because -24 is only 3 dB above.
    for (const auto& tick : ticks)
    {
        SCOPED_TRACE (tick.what);
        // Only the mix is given; reference and difference are null and the EQ is on.
        view.setCurves (&tick.mix, nullptr, nullptr, eq, true);
        EXPECT_EQ (view.getTopDb(), tick.expectedTopDb);
    }
}

// rangeTopDb takes the current top and the mix and reference curves and returns the new top; a
// null curve takes no part.
TEST (SpectrumScales, RangingTakesMixAndReferenceButNeverAnAbsentCurve)
{
    const auto quiet = curveWithMaximum (-40.0f);
    const auto loud = curveWithMaximum (-3.0f);
    EXPECT_EQ (rangeTopDb (-36.0f, &quiet, &loud), 6.0f);
    EXPECT_EQ (rangeTopDb (-36.0f, &loud, &quiet), 6.0f);
    EXPECT_EQ (rangeTopDb (-36.0f, &quiet, nullptr), -36.0f);
    // With no curve at all the current top comes back unchanged.
    EXPECT_EQ (rangeTopDb (-36.0f, nullptr, nullptr), -36.0f);
    EXPECT_EQ (rangeTopDb (0.0f, nullptr, nullptr), 0.0f);
    // From -6 the target -36 is 30 dB lower, beyond the 12 dB hysteresis, so the scale falls.
    EXPECT_EQ (rangeTopDb (-6.0f, &quiet, nullptr), -36.0f);
    const auto minus10 = curveWithMaximum (-10.0f);
    EXPECT_EQ (rangeTopDb (0.0f, &minus10, nullptr), -6.0f);
    // Infinite values everywhere but index 200 are skipped; the finite -10 alone gives -6.
    const auto minus10WithInf = curveWithMaximum (-10.0f, inf);
    EXPECT_EQ (rangeTopDb (0.0f, nullptr, &minus10WithInf), -6.0f);
}

TEST_F (SpectrumViewTest, DifferenceAndEqNeverRangeAndAnAbsentCurveKeepsItsContents)
{
    const auto mix = curveWithMaximum (-10.0f);
    const auto loud = curveWithMaximum (40.0f);
    // Difference and EQ peak at +40 dB, yet the top follows only the -10 dB mix.
    view.setCurves (&mix, nullptr, &loud, loud, true);
    EXPECT_EQ (view.getTopDb(), -6.0f);
    EXPECT_TRUE (view.isMixPresent());

    // The next tick has no mix (and so no ranging): the old curve stays, marked absent.
    const std::vector<float> eq (480, 0.0f);
    // A null mix leaves the stored mix and the top as they were, while the EQ curve is always
    // replaced.
    view.setCurves (nullptr, nullptr, nullptr, eq, false);
    EXPECT_FALSE (view.isMixPresent());
    EXPECT_EQ (view.getMixCurve(), mix);
    EXPECT_EQ (view.getTopDb(), -6.0f);
    EXPECT_EQ (view.getEqCurve(), eq);
}

// A tick that changes nothing shown asks for no repaint; a change of any curve, of a text the
// editor sets before the tick, or of the EQ's switch does.
TEST_F (SpectrumViewTest, ATickRepaintsOnlyWhenSomethingShownChanged)
{
    // The view is given a real size so that repaint requests are made for an area.
    view.setSize (984, 586);
    auto& recorder = RepaintRecorder::attachTo (view);
    const auto mix = curveWithMaximum (-20.0f), ref = curveWithMaximum (-25.0f);
    std::vector<float> diff (480, 5.0f), eq (480, 0.0f);
    // Runs one tick with the given mix and returns whether that tick asked for any repaint.
    const auto tick = [&] (const std::vector<float>* mixNow)
    {
        view.setCurves (mixNow, &ref, &diff, eq, true);
        return ! recorder.take().isEmpty();
    };
    // The first tick differs from the empty defaults, so it repaints.
    EXPECT_TRUE (tick (&mix));
    EXPECT_FALSE (tick (&mix)) << "the same tick again";

    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"the difference", [&] { diff[100] += 0.1f; }},
        {"the EQ curve", [&] { eq[3] = 1.0f; }},
        {"the message", [&] { view.message = "Drop a reference"; }},
        {"the cutoff", [&] { view.refCutoffHz = 15800.0f; }},
        {"the cutoff's text", [&] { view.cutoffMessage = "cut above 15.8 kHz"; }},
        {"a value that is not a number", [&] { diff[7] = std::numeric_limits<float>::quiet_NaN(); }},
    };
    // Each change stays in place for the later rows, so every tick is compared with the state the
    // previous tick left.
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        c.change();
        EXPECT_TRUE (tick (&mix));
    }
    // diff[7] is still NaN, and a NaN never compares equal to the one before, so this identical
    // tick repaints again.
    EXPECT_TRUE (tick (&mix)) << "NaN never equals itself: drawn again";
    diff[7] = 0.0f;
    // Returning to a number is a change once; the tick after it is quiet.
    EXPECT_TRUE (tick (&mix));
    EXPECT_FALSE (tick (&mix));
    EXPECT_TRUE (tick (nullptr)) << "the mix gone";
    EXPECT_FALSE (tick (nullptr));
    // Called directly because the tick helper always passes the EQ as on.
    view.setCurves (nullptr, &ref, &diff, eq, false);
    EXPECT_FALSE (recorder.take().isEmpty()) << "the EQ switched off";
}

TEST (SpectrumScales, ScaleLevelsAreBoundedForAnyTop)
{
    // The buffer holds the most lines spectrumScaleLevels may ever write.
    float levels[SpectrumScales::maxSpectrumScaleLines];

    // Lines sit every 6 dB over 66 dB below the top, so 66 / 6 + 1 = 12 lines, lowest first.
    ASSERT_EQ (SpectrumScales::spectrumScaleLevels (0.0f, levels), 12);
    EXPECT_EQ (levels[0], -66.0f);
    EXPECT_EQ (levels[11], 0.0f);

    ASSERT_EQ (SpectrumScales::spectrumScaleLevels (6.0f, levels), 12);
    EXPECT_EQ (levels[0], -60.0f);
    EXPECT_EQ (levels[11], 6.0f);
    EXPECT_EQ (SpectrumScales::scaleLevelText (6.0f), "6");
    EXPECT_EQ (SpectrumScales::scaleLevelText (-66.0f), "-66");

    // So large that adding 6 changes nothing: the loop still ends.
    EXPECT_LE (SpectrumScales::spectrumScaleLevels (3.0e38f, levels), SpectrumScales::maxSpectrumScaleLines);
    EXPECT_TRUE (SpectrumScales::scaleLevelText (3.0e38f).isNotEmpty());
}

// Each row formats a value and names the exact text expected.
TEST (SpectrumFormatters, Examples)
{
    const struct
    {
        juce::String actual, expected;
    } cases[] = {
        {formatSignedDb (12.0f, 0), "+12"},
        {formatSignedDb (0.0f, 0), "+0"},
        {formatSignedDb (-6.0f, 0), "-6"},
        {formatSignedDb (-0.04f, 1), "-0.0"},
        {formatSignedDb (2.46f, 1), "+2.5"},
        {formatFrequency (80.0f), "80 Hz"},
        {formatFrequency (999.4f), "999 Hz"},
        {formatFrequency (999.6f), "1000 Hz"},
        {formatFrequency (1000.0f), "1.00 kHz"},
        {formatFrequency (9999.0f), "10.00 kHz"},
        {formatFrequency (10000.0f), "10.0 kHz"},
        {formatFrequency (20000.0f), "20.0 kHz"},
        {formatOrDash (-std::numeric_limits<double>::infinity()), "--"},
        {formatOrDash (std::numeric_limits<double>::infinity()), "--"},
        {formatOrDash (std::numeric_limits<double>::quiet_NaN()), "--"},
        {formatOrDash (-14.26), "-14.3"},
        // A value that is not a number never prints as "nan" or "inf".
        {formatSignedDb (std::numeric_limits<float>::quiet_NaN(), 1), "--"},
        {formatSignedDb (-std::numeric_limits<float>::infinity(), 0), "--"},
        {formatFrequency (std::numeric_limits<float>::infinity()), "--"},
        {formatFrequency (std::numeric_limits<float>::quiet_NaN()), "--"},
        {formatFixed (std::numeric_limits<double>::quiet_NaN(), 2), "--"},
        {formatFixed (0.714, 2), "0.71"},
        {SpectrumScales::scaleLevelText (std::numeric_limits<float>::quiet_NaN()), "--"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected);
}

TEST (SpectrumReadout, TextsAndBoxPlacement)
{
    // The band index counts from 0 but is shown from 1; indexes 0, 2 and 6 name the low shelf,
    // bell and high shelf types.
    EXPECT_EQ (SpectrumReadout::pointText (0, 80.0f, 0.0f, 0.71f), "EQ 1  Low Shelf   80 Hz   +0.0 dB   Q 0.71");
    EXPECT_EQ (SpectrumReadout::pointText (2, 600.0f, -2.5f, 1.0f), "EQ 3  Bell   600 Hz   -2.5 dB   Q 1.00");
    EXPECT_EQ (SpectrumReadout::pointText (6, 12000.0f, 3.0f, 10.0f),
               "EQ 7  High Shelf   12.0 kHz   +3.0 dB   Q 10.00");

    const float mix = -20.26f, ref = -22.0f, diff = 1.74f, bad = nan, infinite = inf;
    EXPECT_EQ (SpectrumReadout::mouseText (1000.0f, {&mix, &ref, &diff}),
               juce::String::fromUTF8 ("1.00 kHz   Mix -20.3   Ref -22.0   Δ +1.7 dB"));
    // A null value leaves its part out of the read-out; a non-finite one prints as --.
    EXPECT_EQ (SpectrumReadout::mouseText (50.0f, {nullptr, &ref, nullptr}), "50 Hz   Ref -22.0");
    EXPECT_EQ (SpectrumReadout::mouseText (50.0f, {&bad, &infinite, &bad}),
               juce::String::fromUTF8 ("50 Hz   Mix --   Ref --   Δ -- dB"));

    const juce::Rectangle<float> main{54.0f, 16.0f, 884.0f, 354.56f};
    EXPECT_EQ (SpectrumReadout::frequencyIndexAt (main.getX(), main, 480), 0);
    EXPECT_EQ (SpectrumReadout::frequencyIndexAt (main.getRight(), main, 480), 479);
    // x maps linearly onto indexes 0 to 479 over the plot's width: 100.4 steps in gives index 100.
    EXPECT_EQ (SpectrumReadout::frequencyIndexAt (main.getX() + 884.0f * 100.4f / 479.0f, main, 480), 100);
    // A plot of zero width still gives index 0.
    EXPECT_EQ (SpectrumReadout::frequencyIndexAt (54.0f, {54.0f, 16.0f, 0.0f, 10.0f}, 480), 0);

    // The box sits 14 px right of the mouse: 500 + 14 = 514. At 724, 738 + 200 ends exactly at 938
    // and stays; at 725 it would pass the edge, so it goes left: 725 - 14 - 200 = 511.
    EXPECT_EQ (SpectrumReadout::boxX (500.0f, 200.0f, 938.0f), 514.0f);
    EXPECT_EQ (SpectrumReadout::boxX (724.0f, 200.0f, 938.0f), 738.0f); // ends exactly at the edge
    EXPECT_EQ (SpectrumReadout::boxX (725.0f, 200.0f, 938.0f), 511.0f); // would pass it: flips left
}
} // namespace
} // namespace spectrumModelTest
