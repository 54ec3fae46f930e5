/*
 * Tests the dynamics view's model and geometry without drawing a window: the card and bar
 * verdicts, the value formats, the layout rule, the timeline and distribution scales, the builders
 * of timeline and histogram paths, and the timeline cache. Records and timelines come from
 * DynamicsFixtures, so every expected number can be worked out by hand. Most tests are tables
 * whose rows carry a name or input that is streamed into the failure message, so a failing row
 * identifies itself. Path tests read a path's structure through shapeOf, and cache tests count
 * builds through getBuildCount.
 */
#include "DynamicsFixtures.h"

#include "ui/dynamics/DistributionScale.h"
#include "ui/dynamics/DynamicsFormat.h"
#include "ui/dynamics/DynamicsLayout.h"
#include "ui/dynamics/DynamicsTimelineCache.h"
#include "ui/dynamics/DynamicsVerdict.h"
#include "ui/editor/EditorLayout.h"
#include "ui/style/Fonts.h"
#include "ui/style/Palette.h"
#include "ui/dynamics/TimelinePath.h"
#include "ui/dynamics/TimelineScale.h"
#include "ui/text/UiText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dynamicsModelTest
{
namespace
{
using namespace DynamicsFixtures;

// Double non-finite inputs for card values and differences; timeline slots use the float noValue
// from the fixtures instead.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST (DynamicsVerdict, TableRowsAndTheirExactBoundaries)
{
    using K = MetricKind;
    using T = TextId;
    // Verdict::noText in the text column always goes with Palette::textDim, the colour the table
    // expects when no verdict can be given.
    const struct
    {
        const char* name;
        K kind;
        bool mixValid, refValid;
        double mix, ref;
        std::optional<TextId> text;
        juce::Colour colour;
    } rows[] = {
        {"LRA 4.0 vs 5.0: exactly -1 is similar", K::dynamicsDifference, true, true, 4.0, 5.0, T::similar,
         Palette::eqGreen},
        {"LRA 3.8 vs 5.0: more compressed", K::dynamicsDifference, true, true, 3.8, 5.0, T::moreCompressed,
         Palette::positiveRed},
        {"PLR 9 vs 8: exactly +1 is similar", K::dynamicsDifference, true, true, 9.0, 8.0, T::similar,
         Palette::eqGreen},
        {"PLR 9.2 vs 8: more dynamic", K::dynamicsDifference, true, true, 9.2, 8.0, T::moreDynamic,
         Palette::negativePurple},
        {"crest NaN in a valid record", K::dynamicsDifference, true, true, nan, 8.0, Verdict::noText, Palette::textDim},
        {"crest, reference not valid", K::dynamicsDifference, true, false, 3.0, 9.0, Verdict::noText, Palette::textDim},
        {"crest, mix not valid", K::dynamicsDifference, false, true, 3.0, 9.0, Verdict::noText, Palette::textDim},
        {"true peak -0.5: over", K::truePeakLimit, true, false, -0.5, nan, T::overTruePeakLimit, Palette::positiveRed},
        {"true peak exactly -1.0: OK", K::truePeakLimit, true, false, -1.0, nan, T::truePeakOk, Palette::eqGreen},
        {"true peak -inf (silence)", K::truePeakLimit, true, true, -inf, -3.0, Verdict::noText, Palette::textDim},
        {"true peak NaN", K::truePeakLimit, true, true, nan, -3.0, Verdict::noText, Palette::textDim},
        {"true peak, mix not valid", K::truePeakLimit, false, true, -0.5, -3.0, Verdict::noText, Palette::textDim},
        {"loudest 3.2 vs 1.0: punchier", K::loudestSectionDifference, true, true, 3.2, 1.0, T::punchierPeaks,
         Palette::negativePurple},
        {"loudest 1.0 vs 3.2: flatter", K::loudestSectionDifference, true, true, 1.0, 3.2, T::flatter,
         Palette::positiveRed},
        {"loudest exactly +1: similar", K::loudestSectionDifference, true, true, 2.0, 1.0, T::similar,
         Palette::eqGreen},
        {"loudest exactly -1: similar", K::loudestSectionDifference, true, true, 1.0, 2.0, T::similar,
         Palette::eqGreen},
        {"loudest NaN: similar", K::loudestSectionDifference, true, true, nan, 1.0, T::similar, Palette::eqGreen},
        {"loudest, reference not valid", K::loudestSectionDifference, true, false, 3.2, 1.0, Verdict::noText,
         Palette::textDim},
    };

    // Only kind and the two values are set on the card; validity is passed separately, so one card
    // can be judged as valid or not.
    for (const auto& row : rows)
    {
        MetricCard card;
        card.kind = row.kind;
        card.mixValue = row.mix;
        card.refValue = row.ref;
        // The NaN loudest-section row expects similar, not noText: that kind treats a non-finite
        // value differently from the other two kinds.
        const auto verdict = getCardVerdict (card, row.mixValid, row.refValid);
        EXPECT_EQ (verdict.text, row.text) << row.name;
        EXPECT_EQ (verdict.colour, row.colour) << row.name;
    }
}

// getVerdict judges a bare difference, as the comparison bars use it; the band is closed at both
// ends, so 1.0 is similar and 1.0000001 already more dynamic.
TEST (DynamicsVerdict, DifferenceVerdictOfTheComparisonBars)
{
    const struct
    {
        double difference;
        std::optional<TextId> text;
        juce::Colour colour;
    } rows[] = {
        {-2.4, TextId::moreCompressed, Palette::positiveRed},
        {-1.0, TextId::similar, Palette::eqGreen},
        {0.0, TextId::similar, Palette::eqGreen},
        {1.0, TextId::similar, Palette::eqGreen},
        {1.0000001, TextId::moreDynamic, Palette::negativePurple},
        {-inf, Verdict::noText, Palette::textDim},
        {nan, Verdict::noText, Palette::textDim},
    };
    // Non-finite differences, -inf as well as NaN, give no text in the dim colour.
    for (const auto& row : rows)
    {
        EXPECT_EQ (getVerdict (row.difference).text, row.text) << row.difference;
        EXPECT_EQ (getVerdict (row.difference).colour, row.colour) << row.difference;
    }
}

// makeMetricCards must give the five cards in this order, each carrying the fixture record's value
// unchanged, so EXPECT_EQ on doubles is exact.
TEST (DynamicsVerdict, FiveCardsInOrderWithTheirTextsUnitsAndValues)
{
    auto mix = typicalMix();
    auto ref = typicalReference();
    const auto& en = getUiText (UiLanguage::english);
    // English texts, so the titles can be compared as literal strings.
    const auto cards = makeMetricCards (mix, ref, en);

    const struct
    {
        const char* title;
        TextId subtitle;
        const char* unit;
        MetricKind kind;
        double mix, ref;
    } expected[] = {
        {"LOUDNESS RANGE", TextId::loudnessRangeSubtitle, "LU", MetricKind::dynamicsDifference, mix.loudnessRange,
         ref.loudnessRange},
        {"PEAK TO LOUDNESS", TextId::peakToLoudnessSubtitle, "dB", MetricKind::dynamicsDifference, mix.peakToLoudness,
         ref.peakToLoudness},
        {"CREST FACTOR", TextId::crestFactorSubtitle, "dB", MetricKind::dynamicsDifference, mix.crestFactor,
         ref.crestFactor},
        {"TRUE PEAK", TextId::truePeakSubtitle, "dBTP", MetricKind::truePeakLimit, mix.truePeakDb, ref.truePeakDb},
        {"LOUDEST SECTION", TextId::loudestSectionSubtitle, "LU", MetricKind::loudestSectionDifference,
         mix.loudestSection, ref.loudestSection},
    };
    for (size_t i = 0; i < cards.size(); ++i)
    {
        EXPECT_EQ (cards[i].title, expected[i].title);
        // The subtitle is looked up through the text table by its TextId, so it follows the
        // language rather than being fixed.
        EXPECT_EQ (cards[i].subtitle, en[expected[i].subtitle]);
        EXPECT_EQ (cards[i].unit, expected[i].unit);
        EXPECT_EQ (cards[i].kind, expected[i].kind);
        EXPECT_EQ (cards[i].mixValue, expected[i].mix);
        EXPECT_EQ (cards[i].refValue, expected[i].ref);
    }
    // The same cards built with the Thai table take their title from that table, which shows
    // titles are not hard-coded English.
    EXPECT_EQ (makeMetricCards (mix, ref, getUiText (UiLanguage::thai))[0].title,
               getUiText (UiLanguage::thai)[TextId::loudnessRangeTitle]);
}

// formatSignedValue always writes a sign: 0.0 becomes +0.0, and -0.04 rounds to -0.0 but keeps its
// minus. Non-finite values become "--".
TEST (DynamicsFormat, SignedValuesMinutesAndCardValues)
{
    const struct
    {
        double value;
        int decimals;
        const char* text;
    } signedCases[] = {{1.3, 1, "+1.3"}, {-0.4, 1, "-0.4"}, {0.0, 1, "+0.0"}, {2.2, 1, "+2.2"}, {-0.04, 1, "-0.0"},
                       {12.0, 0, "+12"}, {nan, 1, "--"},    {inf, 1, "--"},   {-inf, 1, "--"}};
    for (const auto& c : signedCases)
        EXPECT_EQ (formatSignedValue (c.value, c.decimals), c.text) << c.value;

    // formatMinutesSeconds truncates rather than rounds (75.9 s gives 1:15, 9.99 s gives 0:09) and
    // never wraps into hours (3600 s gives 60:00); negative and NaN input give 0:00.
    const struct
    {
        double seconds;
        const char* text;
    } timeCases[] = {{75.9, "1:15"},   {3600.0, "60:00"}, {0.0, "0:00"}, {9.99, "0:09"},
                     {600.0, "10:00"}, {-5.0, "0:00"},    {nan, "0:00"}, {7199.9, "119:59"}};
    for (const auto& c : timeCases)
        EXPECT_EQ (formatMinutesSeconds (c.seconds), c.text) << c.seconds;

    // The second argument is validity: an invalid card shows "--" even for a finite value. The
    // third asks for a sign, as formatSignedValue gives.
    EXPECT_EQ (formatMetricValue (4.25, false, false), "--");
    EXPECT_EQ (formatMetricValue (4.26, true, false), "4.3");
    EXPECT_EQ (formatMetricValue (-0.4, true, false), "-0.4");
    EXPECT_EQ (formatMetricValue (nan, true, false), "--");
    EXPECT_EQ (formatMetricValue (-inf, true, false), "--");
    EXPECT_EQ (formatMetricValue (3.2, true, true), "+3.2");
    EXPECT_EQ (formatMetricValue (1.0, true, true), "+1.0");
    EXPECT_EQ (formatMetricValue (nan, true, true), "--");
}

// Below and above two widths the scale is clamped to 1.12 and 1.6. The expectations fit width /
// 860 within those bounds: 1000 / 860 ≈ 1.1628, 1376 / 860 = 1.6, and 963 / 860 falls just under
// 1.12, so it clamps.
TEST (DynamicsLayout, ScaleRuleFollowsTheWidthWithinItsBounds)
{
    EXPECT_FLOAT_EQ (dynamicsScaleFor (400.0f), 1.12f);
    EXPECT_FLOAT_EQ (dynamicsScaleFor (963.0f), 1.12f);
    EXPECT_NEAR (dynamicsScaleFor (1000.0f), 1.1628f, 1.0e-4f);
    EXPECT_FLOAT_EQ (dynamicsScaleFor (1376.0f), 1.6f);
    EXPECT_FLOAT_EQ (dynamicsScaleFor (3000.0f), 1.6f);
}

// At 984 x 738 the scale is 984 / 860 ≈ 1.1442, and the five cards fill the width with 8 px gaps:
// 5 x 190.4 + 4 x 8 = 984.
TEST (DynamicsLayout, FirstEditorSizeGivesCardsStripAndTheSplitBelow)
{
    const auto layout = layoutDynamicsView (984.0f, 738.0f);
    EXPECT_NEAR (layout.scale, 1.1442f, 1.0e-4f);

    for (int i = 0; i < 5; ++i)
    {
        const auto& card = layout.cards[(size_t) i];
        EXPECT_NEAR (card.getX(), 198.4f * (float) i, 1.0e-3f) << i;
        EXPECT_NEAR (card.getWidth(), 190.4f, 1.0e-3f) << i;
        // 178.5 is about 156 x 1.1442; the looser tolerance allows for rounding of the scaled
        // height.
        EXPECT_NEAR (card.getHeight(), 178.5f, 0.05f) << i;
        EXPECT_EQ (card.getY(), 0.0f);
    }
    EXPECT_NEAR (layout.cards[4].getRight(), 984.0f, 1.0e-3f);

    const float cardsBottom = layout.cards[0].getBottom();
    // The strip follows the cards after an 8 px gap and is 52 px scaled, about 59.5 px tall.
    EXPECT_NEAR (layout.strip.getY(), cardsBottom + 8.0f, 1.0e-3f);
    EXPECT_NEAR (layout.strip.getHeight(), 52.0f * layout.scale, 1.0e-3f);
    EXPECT_EQ (layout.strip.getWidth(), 984.0f);

    const float below = layout.strip.getBottom() + 8.0f;
    // r is what is left below the strip; worked through, cards end at 178.5, the strip at 246.0,
    // so below is 254.0 and r is 484.
    const float r = 738.0f - below;
    EXPECT_NEAR (layout.timeline.getY(), below, 1.0e-3f);
    // The timeline takes 60 % of r less the 8 px gap (282.4 px here) and the distribution the
    // remaining 40 % down to the bottom edge, 544.4 to 738.
    EXPECT_NEAR (layout.timeline.getHeight(), 0.6f * r - 8.0f, 1.0e-3f);
    EXPECT_NEAR (layout.distribution.getY(), below + 0.6f * r, 1.0e-3f);
    EXPECT_NEAR (layout.distribution.getBottom(), 738.0f, 1.0e-3f);
    EXPECT_NEAR (layout.distribution.getY() - layout.timeline.getBottom(), 8.0f, 1.0e-3f);
}

TEST (DynamicsLayout, ViewLowerThanTheCardsRowGivesTheCardsEverything)
{
    // A view only 120 px tall is all cards: strip, timeline and distribution get zero height
    // rather than a negative one.
    const auto layout = layoutDynamicsView (984.0f, 120.0f);
    EXPECT_EQ (layout.cards[0].getHeight(), 120.0f);
    EXPECT_EQ (layout.strip.getHeight(), 0.0f);
    EXPECT_EQ (layout.timeline.getHeight(), 0.0f);
    EXPECT_EQ (layout.distribution.getHeight(), 0.0f);

    // Laying out a zero-height timeline panel must also give a zero-height plot, not one with
    // negative size.
    const auto narrow = layoutTimelinePanel (layout.timeline, layout.scale);
    EXPECT_EQ (narrow.plot.getHeight(), 0.0f);
}

TEST (TimelineScale, SpanStepAndLoudnessRange)
{
    // The span is the longer of the two timelines at 0.1 s per slot, with 10 s as the shortest: no
    // slots still gives 10 s, and 600 mix slots with 33000 reference slots give 3300 s.
    EXPECT_EQ (timelineSpanSeconds (0, 0), 10.0);
    EXPECT_DOUBLE_EQ (timelineSpanSeconds (950, 0), 95.0);
    EXPECT_DOUBLE_EQ (timelineSpanSeconds (1010, 0), 101.0);
    EXPECT_DOUBLE_EQ (timelineSpanSeconds (600, 33000), 3300.0); // a reference longer than the mix

    // Each step holds up to and including its upper span: 100 s still steps by 10, 101 s by 15;
    // 3000 by 300, 3001 by 600; past 18000 s the step stays at 3600.
    const struct
    {
        double span, step;
    } steps[] = {{10.0, 10.0},    {95.0, 10.0},    {100.0, 10.0},    {101.0, 15.0},     {150.0, 15.0},
                 {151.0, 30.0},   {3000.0, 300.0}, {3001.0, 600.0},  {3300.0, 600.0},   {5400.0, 600.0},
                 {6001.0, 900.0}, {7200.0, 900.0}, {9001.0, 1200.0}, {18001.0, 3600.0}, {1.0e6, 3600.0}};
    for (const auto& s : steps)
        EXPECT_EQ (timelineTimeStep (s.span), s.step) << s.span;

    const std::vector<float> none;
    // The top of the loudness axis from the loudest drawable value. Slots at or below -70, NaN and
    // an empty timeline leave the default -6.
    const struct
    {
        const char* name;
        std::vector<float> mix;
        std::vector<float> reference;
        bool withReference;
        float offset;
        float top;
    } ranges[] = {
        {"no data", {}, {}, false, 0.0f, -6.0f},
        {"only gaps and -70 exactly", {noValue, -100.0f, -70.0f}, {}, false, 0.0f, -6.0f},
        {"loudest -8.3", {-20.0f, -8.3f, -30.0f}, {}, false, 0.0f, -6.0f},
        {"loudest -14.0", {-14.0f, -20.0f}, {}, false, 0.0f, -12.0f},
        {"reference raised by its offset", {-20.0f}, {-30.0f}, true, 12.0f, -15.0f},
        {"reference not shown", {-20.0f}, {-3.0f}, false, 0.0f, -18.0f},
        {"reference alone", {}, {-14.0f}, true, 0.0f, -12.0f},
        {"absurd loudness stays finite", {1.0e30f}, {}, false, 0.0f, 999.0f},
    };
    for (const auto& c : ranges)
    {
        // The reference pointer is passed only when the row shows it, as the view does.
        const float top = timelineTopLoudness (c.mix, c.withReference ? &c.reference : nullptr, c.offset);
        EXPECT_EQ (top, c.top) << c.name;
    }
}

// Runs the label layout over every span at the smallest, opening and largest window, checking
// placement rather than exact positions.
TEST (TimelineScale, TimeLabelsNeverOverlapAndStayInsideThePanelAtEverySpan)
{
    // From one second (shown as the shortest span) to the longest timeline (two hours of slots)
    // and past it, at the smallest, the opening and the largest window.
    const double spans[] = {1.0,    10.0,   59.9,   95.0,   101.0,  599.0, 1500.0,
                            1800.0, 3300.0, 5400.0, 5999.0, 7200.0, 9000.0};
    const juce::Point<int> windows[] = {{EditorLayout::minWidth, EditorLayout::minHeight},
                                        {EditorLayout::openingWidth, EditorLayout::openingHeight},
                                        {EditorLayout::maxWidth, EditorLayout::maxHeight}};

    for (const auto& window : windows)
    {
        // The page view of the editor layout at that window size, so the dynamics view is laid out
        // as in the editor.
        const auto view = EditorLayout::compute (window.x, window.y, 1, UiLanguage::english, 100).pageView;
        const auto layout = layoutDynamicsView ((float) view.getWidth(), (float) view.getHeight());
        const auto panel = layout.timeline;
        const auto plot = layoutTimelinePanel (panel, layout.scale).plot;
        const auto font = makeFont (12.5f * layout.scale);
        // inner is the panel less its scaled horizontal inset; labels may reach its edges but not
        // beyond.
        const auto inner = panel.reduced (DynamicsGeometry::panelInsetXScaled * layout.scale, 0.0f);

        for (const double span : spans)
        {
            // jmax applies the same 10 s minimum that timelineSpanSeconds gives, so a 1 s span is
            // drawn as 10 s.
            const TimelineScale axes (plot, juce::jmax (10.0, span), -12.0f);
            const auto labels = layoutTimelineTimeLabels (axes, timelineTimeLabelRow (panel, layout.scale), font);
            const auto where =
                juce::String (window.x) + "x" + juce::String (window.y) + ", span " + juce::String (span);

            // Every grid line has its label, the first at 0:00.
            const double step = timelineTimeStep (axes.spanSeconds);
            // One label per grid line from 0 up to the span. The 0.01 / step term keeps a span
            // that is an exact multiple of the step counting its last line despite rounding: 100 s
            // at step 10 gives floor(10.001) + 1 = 11 labels.
            ASSERT_EQ (labels.size(), (size_t) std::floor (axes.spanSeconds / step + 0.01 / step) + 1) << where;
            EXPECT_EQ (labels.front().text, "0:00") << where;

            for (size_t i = 0; i < labels.size(); ++i)
            {
                const auto& label = labels[i];
                // Each label must straddle the x of its own grid line, within 0.01 px.
                const float x = axes.timeToX (label.seconds);
                EXPECT_TRUE (label.bounds.getX() <= x + 0.01f && x <= label.bounds.getRight() + 0.01f)
                    << where << ": " << label.text << " under its line at " << x << ", " << label.bounds.toString();
                // The bounds must be at least as wide as the text in that font, so no label is
                // clipped.
                EXPECT_GE (label.bounds.getWidth(), font.getStringWidthFloat (label.text)) << where << ": not cut";
                EXPECT_GE (label.bounds.getX(), inner.getX() - 0.01f) << where << ": " << label.text;
                EXPECT_LE (label.bounds.getRight(), inner.getRight() + 0.01f) << where << ": " << label.text;
                // Labels sit in the row between the plot's bottom and the panel's bottom.
                EXPECT_GE (label.bounds.getY(), plot.getBottom()) << where;
                EXPECT_LE (label.bounds.getBottom(), panel.getBottom()) << where;
                if (i > 0)
                {
                    // Neighbouring labels keep at least 6 px between them.
                    EXPECT_GE (label.bounds.getX() - labels[i - 1].bounds.getRight(), 6.0f)
                        << where << ": " << labels[i - 1].text << " and " << label.text;
                }
            }
        }
    }
}

// A 120 px plot spanning 100 s has 11 grid lines at step 10, too close for 14 pt labels; some are
// dropped but at least two stay, none closer than 6 px, and all inside the 150 px row.
TEST (TimelineScale, ATooNarrowPlotDropsTheLabelsThatWouldTouch)
{
    // Far narrower than any window: every grid line cannot have its label, but none overlap.
    const TimelineScale axes ({20.0f, 0.0f, 120.0f, 50.0f}, 100.0, -12.0f);
    const auto labels = layoutTimelineTimeLabels (axes, {0.0f, 53.0f, 150.0f, 18.0f}, makeFont (14.0f));
    ASSERT_GE (labels.size(), 2u);
    EXPECT_LT (labels.size(), 11u);
    for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_GE (labels[i].bounds.getX() - labels[i - 1].bounds.getRight(), 6.0f);
    EXPECT_LE (labels.back().bounds.getRight(), 150.0f);
}

// With top -12 the bottom is -42, a 30 LU range over 300 px: -27 lies halfway down at 170, and 30
// s of 60 lies halfway across at 350.
TEST (TimelineScale, MappingsAndValueLookup)
{
    const TimelineScale axes ({50.0f, 20.0f, 600.0f, 300.0f}, 60.0, -12.0f);
    EXPECT_EQ (axes.bottom, -42.0f);
    EXPECT_FLOAT_EQ (axes.timeToX (0.0), 50.0f);
    EXPECT_FLOAT_EQ (axes.timeToX (30.0), 350.0f);
    EXPECT_FLOAT_EQ (axes.timeToX (60.0), 650.0f);
    EXPECT_FLOAT_EQ (axes.loudnessToY (-12.0f), 20.0f);
    EXPECT_FLOAT_EQ (axes.loudnessToY (-27.0f), 170.0f);
    EXPECT_FLOAT_EQ (axes.loudnessToY (-42.0f), 320.0f);
    // Values beyond either end of the range are clamped onto the plot's edge rather than drawn
    // outside it.
    EXPECT_FLOAT_EQ (axes.loudnessToY (-69.0f), 320.0f); // far below the range: on the bottom edge
    EXPECT_FLOAT_EQ (axes.loudnessToY (3.0f), 20.0f);

    const std::vector<float> values{-20.0f, -70.0f, -69.9f, noValue, -100.0f};
    // timelineValueAt reads only values above -70: -70 itself, NaN, -100 and indexes outside the
    // timeline (5 and -1) all give NaN.
    EXPECT_EQ (timelineValueAt (0, values), -20.0f);
    EXPECT_TRUE (std::isnan (timelineValueAt (1, values))); // -70 is drawn, but not read out
    EXPECT_EQ (timelineValueAt (2, values), -69.9f);
    EXPECT_TRUE (std::isnan (timelineValueAt (3, values)));
    EXPECT_TRUE (std::isnan (timelineValueAt (4, values)));
    EXPECT_TRUE (std::isnan (timelineValueAt (5, values)));
    EXPECT_TRUE (std::isnan (timelineValueAt (-1, values)));
}

// distributionMaxShare never gives less than 0.05, and the expectations step the largest share up
// to the next multiple of 0.05: 0.12 gives 0.15, 0.21 from the reference gives 0.25, and 0.1 stays
// 0.1. NaN and infinite shares are skipped.
TEST (DistributionScale, MaximumShareLabelsAndMappings)
{
    const std::vector<float> empty;
    EXPECT_FLOAT_EQ (distributionMaxShare (empty, nullptr), 0.05f);

    std::vector<float> mix (60, 0.0f), ref (60, 0.0f);
    mix[40] = 0.12f;
    ref[30] = 0.21f;
    EXPECT_FLOAT_EQ (distributionMaxShare (mix, nullptr), 0.15f);
    EXPECT_FLOAT_EQ (distributionMaxShare (mix, &ref), 0.25f);
    mix[40] = 0.1f;
    EXPECT_FLOAT_EQ (distributionMaxShare (mix, nullptr), 0.1f);
    mix[41] = std::numeric_limits<float>::quiet_NaN();
    mix[42] = std::numeric_limits<float>::infinity();
    EXPECT_FLOAT_EQ (distributionMaxShare (mix, nullptr), 0.1f);

    // The three share lines of M = 0.05 and M = 0.15: halves go to the even neighbour.
    const struct
    {
        float share;
        const char* label;
    } labels[] = {{0.0f, "0%"},         {0.05f * 0.5f, "2%"}, {0.05f, "5%"},
                  {0.15f * 0.5f, "8%"}, {0.15f, "15%"},       {std::numeric_limits<float>::quiet_NaN(), "--"}};
    // 0.025 gives 2% and 0.075 gives 8%: each half is rounded to the even neighbour, as the
    // comment above says.
    for (const auto& l : labels)
        EXPECT_EQ (formatSharePercent (l.share), l.label) << l.share;

    // The distribution axis runs from -24 to +6 LU over 300 px, 10 px per LU, so 0 LU lies at 100
    // + 24 x 10 = 340; share 0 is the bottom at 210 and the maximum 0.2 the top at 10.
    const DistributionScale axes{{100.0f, 10.0f, 300.0f, 200.0f}, 0.2f};
    EXPECT_FLOAT_EQ (axes.luToX (-24.0f), 100.0f);
    EXPECT_FLOAT_EQ (axes.luToX (0.0f), 340.0f);
    EXPECT_FLOAT_EQ (axes.luToX (6.0f), 400.0f);
    EXPECT_FLOAT_EQ (axes.shareToY (0.0f), 210.0f);
    EXPECT_FLOAT_EQ (axes.shareToY (0.1f), 110.0f);
    EXPECT_FLOAT_EQ (axes.shareToY (0.2f), 10.0f);
}

// Counts taken from a path's elements so that tests can check its structure rather than its
// pixels.
struct PathShape
{
    int subPaths = 0, points = 0, closes = 0;
};

PathShape shapeOf (const juce::Path& path)
{
    PathShape shape;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        // A new sub-path counts as a point as well, so points is the number of vertices; curve
        // elements are not counted.
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
        {
            ++shape.subPaths;
            ++shape.points;
        }
        else if (it.elementType == juce::Path::Iterator::lineTo)
            ++shape.points;
        else if (it.elementType == juce::Path::Iterator::closePath)
            ++shape.closes;
    }
    return shape;
}

// A 900 px plot over 10 s with top -12 (bottom -42), shared by the tests with few slots: 100 slots
// at most, fewer than columns.
const TimelineScale pathAxes ({60.0f, 40.0f, 900.0f, 200.0f}, 10.0, -12.0f);

TEST (TimelinePath, RunsBreakAtGapsAndBelowMinus70)
{
    // Runs: slots 0-1, 3 (a single point), 5 (-70 exactly is drawn); -70.01, NaN and -inf break.
    const std::vector<float> values{
        -20.0f, -22.0f, noValue, -20.0f, -70.01f, -70.0f, -std::numeric_limits<float>::infinity()};

    // Open runs: slots 0 and 1 (two points), slot 3 alone and slot 5, since -70 exactly is drawn
    // while -70.01, NaN and -inf break the line, giving 3 sub-paths and 4 points.
    const auto open = shapeOf (buildTimelinePath (values, 0.0f, false, pathAxes));
    EXPECT_EQ (open.subPaths, 3);
    EXPECT_EQ (open.points, 4);
    EXPECT_EQ (open.closes, 0);

    // Closed: each run stands on the bottom edge: up, along, down, back, closed.
    const auto closedPath = buildTimelinePath (values, 0.0f, true, pathAxes);
    const auto closed = shapeOf (closedPath);
    EXPECT_EQ (closed.subPaths, 3);
    EXPECT_EQ (closed.closes, 3);
    // A closed run has one point per slot plus three: its start on the bottom edge and the two
    // points that bring it down and back, so 2, 1 and 1 slots give 5, 4 and 4.
    EXPECT_EQ (closed.points, (1 + 2 + 2) + (1 + 1 + 2) + (1 + 1 + 2));
    EXPECT_FLOAT_EQ (closedPath.getBounds().getBottom(), pathAxes.plot.getBottom());
    EXPECT_FLOAT_EQ (closedPath.getBounds().getX(), pathAxes.timeToX (0.0));
    // The closed path ends at slot 5 (0.5 s), the last slot drawn.
    EXPECT_FLOAT_EQ (closedPath.getBounds().getRight(), pathAxes.timeToX (0.5));

    // With no slot above -70 the path is empty rather than a degenerate sub-path.
    EXPECT_TRUE (buildTimelinePath ({noValue, -80.0f}, 0.0f, false, pathAxes).isEmpty());
}

TEST (TimelinePath, OffsetShiftsAndValuesBelowTheRangeLieOnTheBottomEdge)
{
    const std::vector<float> values{-24.0f, -24.0f};
    // The offset is added before mapping: -24 + 6 = -18.
    const auto shifted = buildTimelinePath (values, 6.0f, false, pathAxes).getBounds();
    EXPECT_FLOAT_EQ (shifted.getY(), pathAxes.loudnessToY (-18.0f));

    // -60 and -65 lie below the bottom of -42, so both are drawn on the bottom edge.
    const auto low = buildTimelinePath ({-60.0f, -65.0f}, 0.0f, false, pathAxes).getBounds();
    EXPECT_FLOAT_EQ (low.getY(), pathAxes.plot.getBottom());
    EXPECT_FLOAT_EQ (low.getBottom(), pathAxes.plot.getBottom());
}

TEST (TimelinePath, LongTimelinesKeepEachColumnsExtremesInAFewPoints)
{
    // Two hours on a 900 px plot: 80 slots per column.
    const int slots = 72000;
    // 72000 slots make a span of 7200 s, 80 slots per pixel column of the 900 px plot.
    const TimelineScale axes ({60.0f, 40.0f, 900.0f, 200.0f}, timelineSpanSeconds ((size_t) slots, 0), -12.0f);
    auto values = timeline (slots, [] (int i) { return -30.0f + 3.0f * std::sin ((float) i * 0.7f); });
    const int spikeSlot = 36001, dipSlot = 50017;
    values[(size_t) spikeSlot] = -13.0f;
    values[(size_t) dipSlot] = -41.0f;

    const auto path = buildTimelinePath (values, 0.0f, false, axes);
    const auto shape = shapeOf (path);
    EXPECT_EQ (shape.subPaths, 1);
    // Decimated, each column keeps between two and four points; 901 allows for a partial column at
    // the end.
    EXPECT_LE (shape.points, 4 * 901);
    EXPECT_GE (shape.points, 2 * 900);

    const auto bounds = path.getBounds();
    // A one-slot spike and dip among 80 still set the path's bounds, so the extremes of each
    // column survive the decimation.
    EXPECT_FLOAT_EQ (bounds.getY(), axes.loudnessToY (-13.0f)); // the one-slot spike still shows
    EXPECT_FLOAT_EQ (bounds.getBottom(), axes.loudnessToY (-41.0f));
    EXPECT_FLOAT_EQ (bounds.getX(), axes.timeToX (0.0));
    EXPECT_FLOAT_EQ (bounds.getRight(), axes.timeToX (0.1 * (slots - 1)));

    // The spike is kept at its own slot's position, in order with its neighbours.
    bool foundSpike = false;
    juce::Path::Iterator it (path);
    float previousX = -1.0f;
    while (it.next())
    {
        // x never goes backwards along the path, so kept extremes are emitted in slot order.
        EXPECT_GE (it.x1, previousX);
        previousX = it.x1;
        if (it.y1 == axes.loudnessToY (-13.0f))
        {
            EXPECT_FLOAT_EQ (it.x1, axes.timeToX (0.1 * spikeSlot));
            foundSpike = true;
        }
    }
    EXPECT_TRUE (foundSpike);

    // A short timeline (fewer slots than columns) keeps every slot.
    const auto few = timeline (100, [] (int i) { return -20.0f - (float) (i % 7); });
    // 100 slots on 900 columns are not decimated: one point per slot.
    EXPECT_EQ (shapeOf (buildTimelinePath (few, 0.0f, false, pathAxes)).points, 100);
}

TEST (TimelinePath, DecimatedClosedRunsKeepTheirGapsAndEnds)
{
    // 36000 slots alternate 1000 slots of values with 1000 of NaN: 36 blocks, 18 of them drawn, so
    // decimation must still give one closed sub-path for each.
    const int slots = 36000;
    const TimelineScale axes ({0.0f, 0.0f, 800.0f, 200.0f}, timelineSpanSeconds ((size_t) slots, 0), -12.0f);
    const auto values =
        timeline (slots, [] (int i) { return (i / 1000) % 2 == 0 ? -20.0f - (float) (i % 13) : noValue; });

    const auto shape = shapeOf (buildTimelinePath (values, 0.0f, true, axes));
    EXPECT_EQ (shape.subPaths, 18);
    EXPECT_EQ (shape.closes, 18);
}

TEST (TimelinePath, DenseLinesBecomeColumnBandsThatKeepSpikesAndGaps)
{
    // 80 slots per pixel: a band per run, one edge per column on each side.
    const int slots = 72000;
    // Dense again at 80 slots per column; the 100-slot gap splits the line into two runs, so the
    // outline has two closed bands.
    const TimelineScale axes ({60.0f, 40.0f, 900.0f, 200.0f}, timelineSpanSeconds ((size_t) slots, 0), -12.0f);
    auto values = timeline (slots, [] (int i) { return -30.0f + 3.0f * std::sin ((float) i * 0.01f); });
    values[36001] = -13.0f;
    for (int i = 50000; i < 50100; ++i)
        values[(size_t) i] = noValue;

    const auto band = buildTimelineLineOutline (values, 0.0f, 2.0f, axes);
    const auto bandShape = shapeOf (band);
    EXPECT_EQ (bandShape.subPaths, 2);
    EXPECT_EQ (bandShape.closes, 2);
    // Each band has one edge point per column on each side plus a few for its ends.
    EXPECT_LE (bandShape.points, 2 * (901 + 4) + 4);
    // The outline reaches half the 2 px line width above the spike.
    EXPECT_FLOAT_EQ (band.getBounds().getY(), axes.loudnessToY (-13.0f) - 1.0f);
    EXPECT_FLOAT_EQ (band.getBounds().getX(), axes.timeToX (0.0));
    EXPECT_FLOAT_EQ (band.getBounds().getRight(), axes.timeToX (0.1 * (slots - 1)));
    // The band spans each column from its loudest to its quietest slot, a half width beyond.
    const float spikeColumnMiddle = std::floor (axes.timeToX (0.1 * 36001)) + 0.5f;
    EXPECT_TRUE (band.contains (spikeColumnMiddle, axes.loudnessToY (-13.5f)));
    EXPECT_FALSE (band.contains (axes.timeToX (0.1 * 50050), axes.loudnessToY (-30.0f))); // the gap

    // Built in one pass, the line is the same band outline, while the area stops exactly at the
    // spike, without the half width, and stands on the plot's bottom.
    const auto both = buildTimelineAreaAndLine (values, 0.0f, 2.0f, axes);
    EXPECT_EQ (shapeOf (both.line).points, bandShape.points);
    const auto areaShape = shapeOf (both.area);
    EXPECT_EQ (areaShape.subPaths, 2);
    EXPECT_FLOAT_EQ (both.area.getBounds().getY(), axes.loudnessToY (-13.0f));
    EXPECT_FLOAT_EQ (both.area.getBounds().getBottom(), axes.plot.getBottom());
}

TEST (TimelinePath, DenseBandsCoverEachColumnFromItsLoudestToItsQuietestSlot)
{
    // Two hours on a 900 px plot: 80 slots per column, with a one-slot spike, a one-slot dip
    // and a gap of 100 slots.
    const int slots = 72000;
    const TimelineScale axes ({60.0f, 40.0f, 900.0f, 200.0f}, timelineSpanSeconds ((size_t) slots, 0), -12.0f);
    auto values = timeline (slots, [] (int i) { return -30.0f + 3.0f * std::sin ((float) i * 0.01f); });
    values[36001] = -13.0f;
    values[20005] = -41.0f;
    for (int i = 50000; i < 50100; ++i)
        values[(size_t) i] = noValue;

    const float lineWidth = 2.0f;
    // One band per column of a run: 900 columns less about the 1.25 columns of the gap.
    const auto bands = buildTimelineBands (values, 0.0f, lineWidth, axes);
    ASSERT_GE (bands.size(), (size_t) 898); // one per column, less the gap
    ASSERT_LE (bands.size(), (size_t) 903);

    // Finds the band whose half-open range [left, right) holds that time's x, or null where none
    // does.
    const auto bandAt = [&] (double seconds)
    {
        const float x = axes.timeToX (seconds);
        for (const auto& band : bands)
            if (band.left <= x && x < band.right)
                return &band;
        return static_cast<const TimelineBand*> (nullptr);
    };

    const auto* spike = bandAt (0.1 * 36001);
    ASSERT_NE (spike, nullptr);
    // A band spans from its column's loudest slot less half the line width to its quietest slot
    // plus half the width.
    EXPECT_FLOAT_EQ (spike->top, axes.loudnessToY (-13.0f) - 0.5f * lineWidth);
    const auto* dip = bandAt (0.1 * 20005);
    ASSERT_NE (dip, nullptr);
    EXPECT_FLOAT_EQ (dip->bottom, axes.loudnessToY (-41.0f) + 0.5f * lineWidth);
    EXPECT_EQ (bandAt (0.1 * 50050), nullptr); // the gap

    // Within a run each band ends where the next begins; the gap separates two runs.
    int joins = 0, breaks = 0;
    for (size_t k = 1; k < bands.size(); ++k)
    {
        EXPECT_LE (bands[k - 1].right, bands[k].left);
        (bands[k - 1].right == bands[k].left ? joins : breaks) += 1;
        EXPECT_LT (bands[k].top, bands[k].bottom);
    }
    EXPECT_EQ (breaks, 1);
    EXPECT_EQ (bands.front().left, axes.timeToX (0.0));
    EXPECT_EQ (bands.back().right, axes.timeToX (0.1 * (slots - 1)));

    // Sparse slots keep the stroked line and give no bands; area and bands from one pass
    // match their separate builds.
    EXPECT_TRUE (buildTimelineBands (timeline (60, [] (int) { return -20.0f; }), 0.0f, 2.0f, pathAxes).empty());
    // The one-pass build must agree with the separate builds, here with an offset of -1.
    const auto both = buildTimelineAreaAndBands (values, -1.0f, lineWidth, axes);
    EXPECT_EQ (both.bands.size(), buildTimelineBands (values, -1.0f, lineWidth, axes).size());
    EXPECT_EQ (both.area.getBounds(), buildTimelineAreaAndLine (values, -1.0f, lineWidth, axes).area.getBounds());
}

// With sparse slots the outline is JUCE's 2 px stroke of the open path, the same bounds and vertex
// count. Slot 30 being NaN splits it in two, so the area closes twice.
TEST (TimelinePath, SparseLinesAreTheMitredStrokeOfThePolyline)
{
    const auto values = timeline (60, [] (int i) { return i == 30 ? noValue : -20.0f - 8.0f * (float) (i % 2); });
    const auto expected = [&]
    {
        juce::Path stroked;
        juce::PathStrokeType (2.0f).createStrokedPath (stroked, buildTimelinePath (values, -1.0f, false, pathAxes));
        return stroked;
    }();
    const auto outline = buildTimelineLineOutline (values, -1.0f, 2.0f, pathAxes);
    EXPECT_EQ (outline.getBounds(), expected.getBounds());
    EXPECT_EQ (shapeOf (outline).points, shapeOf (expected).points);

    const auto both = buildTimelineAreaAndLine (values, -1.0f, 2.0f, pathAxes);
    EXPECT_EQ (both.area.getBounds(), buildTimelinePath (values, -1.0f, true, pathAxes).getBounds());
    EXPECT_EQ (shapeOf (both.area).closes, 2);
}

TEST (HistogramPath, StaircaseOnTheBottomEdge)
{
    const DistributionScale axes{{100.0f, 10.0f, 300.0f, 200.0f}, 0.1f};
    std::vector<float> shares (60, 0.0f);
    shares[48] = 0.1f; // 0 to +0.5 LU
    shares[10] = std::numeric_limits<float>::quiet_NaN();

    const auto path = buildHistogramPath (shares, axes);
    const auto shape = shapeOf (path);
    // A start point, two points per bin (up to its height and across it), and the closing corner;
    // the NaN bin still takes its two points.
    EXPECT_EQ (shape.points, 1 + 2 * 60 + 1);
    EXPECT_EQ (shape.closes, 1);
    EXPECT_FLOAT_EQ (path.getBounds().getY(), 10.0f);
    EXPECT_FLOAT_EQ (path.getBounds().getBottom(), 210.0f);
    // y 100 is half the height: inside bin 48 at +0.25 LU, outside its neighbours at +0.75 and
    // -0.25.
    EXPECT_TRUE (path.contains (axes.luToX (0.25f), 100.0f));
    EXPECT_FALSE (path.contains (axes.luToX (0.75f), 100.0f));
    EXPECT_FALSE (path.contains (axes.luToX (-0.25f), 100.0f));

    // A short histogram draws its bins and then drops to the bottom-right corner.
    EXPECT_EQ (shapeOf (buildHistogramPath ({0.05f, 0.05f}, axes)).points, 1 + 4 + 1);
}

// The last argument is a data version: the same axes, data and version reuse the curves, a new
// version or different axes build again.
TEST (DynamicsTimelineCache, RebuildsOnlyWhenDataOrAxesChange)
{
    DynamicsTimelineCache cache;
    const auto mix = timeline (600, [] (int i) { return -20.0f + (float) (i % 5); });
    const auto ref = timeline (900, [] (int) { return -18.0f; });

    const auto& first = cache.getCurves (pathAxes, mix, &ref, 0.0f, 1);
    EXPECT_EQ (cache.getBuildCount(), 1);
    EXPECT_FALSE (first.mixLine.isEmpty());
    EXPECT_FALSE (first.referenceArea.isEmpty());

    cache.getCurves (pathAxes, mix, &ref, 0.0f, 1);
    EXPECT_EQ (cache.getBuildCount(), 1);

    cache.getCurves (pathAxes, mix, &ref, 0.0f, 2);
    EXPECT_EQ (cache.getBuildCount(), 2);

    const TimelineScale wider ({60.0f, 40.0f, 901.0f, 200.0f}, 10.0, -12.0f);
    // A null reference on a rebuild leaves the reference area empty rather than keeping the old
    // one.
    const auto& rebuilt = cache.getCurves (wider, mix, nullptr, 0.0f, 2);
    EXPECT_EQ (cache.getBuildCount(), 3);
    EXPECT_TRUE (rebuilt.referenceArea.isEmpty());
}

TEST (DynamicsTimelineCache, DenseLinesComeAsBandsAndTheirOutlinesOnlyOnRequest)
{
    // An hour of mix and reference on a 900 px plot: 40 slots per column.
    DynamicsTimelineCache cache;
    const int slots = 36000;
    // 36000 slots over 3600 s on 900 px are dense, so the lines come as bands.
    const TimelineScale axes ({60.0f, 40.0f, 900.0f, 200.0f}, timelineSpanSeconds ((size_t) slots, 0), -12.0f);
    const auto mix = timeline (slots, [] (int i) { return -20.0f + (float) (i % 5); });
    const auto ref = timeline (slots, [] (int i) { return -18.0f - (float) (i % 3); });

    // Without the last flag only bands and the reference area are built; the line outlines stay
    // empty.
    const auto& bandsOnly = cache.getCurves (axes, mix, &ref, -2.0f, 1, false);
    EXPECT_TRUE (bandsOnly.dense);
    EXPECT_FALSE (bandsOnly.mixBands.empty());
    EXPECT_FALSE (bandsOnly.referenceBands.empty());
    EXPECT_FALSE (bandsOnly.referenceArea.isEmpty());
    EXPECT_TRUE (bandsOnly.mixLine.isEmpty());
    EXPECT_TRUE (bandsOnly.referenceLine.isEmpty());

    // A context that cannot take the bands (a fractional display scale) gets the outlines
    // added to the same build.
    const auto& withOutlines = cache.getCurves (axes, mix, &ref, -2.0f, 1, true);
    EXPECT_EQ (cache.getBuildCount(), 1);
    // The mix outline uses offset 0 and width 2 while the reference uses the -2 offset and
    // referenceLineWidth: the offset applies only to the reference.
    EXPECT_EQ (withOutlines.mixLine.getBounds(), buildTimelineLineOutline (mix, 0.0f, 2.0f, axes).getBounds());
    EXPECT_EQ (withOutlines.referenceLine.getBounds(),
               buildTimelineLineOutline (ref, -2.0f, DynamicsTimelineCache::referenceLineWidth, axes).getBounds());
    EXPECT_FALSE (withOutlines.mixBands.empty());

    // New data drop the outlines until they are asked for again.
    const auto& rebuilt = cache.getCurves (axes, mix, &ref, -2.0f, 2, false);
    EXPECT_EQ (cache.getBuildCount(), 2);
    EXPECT_TRUE (rebuilt.mixLine.isEmpty());
}
} // namespace
} // namespace dynamicsModelTest
