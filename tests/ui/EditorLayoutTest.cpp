/*
 * Checks EditorLayout::compute, which turns a window size, a page, a language and the measured
 * width of the Load Reference text into each control's rectangle, against fixed pixel positions.
 * The cases cover the opening size, Thai on the dynamics page, the minimum size, sizes a host
 * forces below it, a wider load text, and the statusArea and bandTableCell helpers. compute takes
 * only plain values, so each case is laid out without an editor.
 */
#include "ui/editor/EditorLayout.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;

// One checked rectangle, named so a mismatch says which control moved and prints both rectangles.
struct Bound
{
    const char* name;
    R actual;
    R expected;
};

// Uses EXPECT and not ASSERT, so every mismatching bound in the list is reported, not only the
// first.
void expectBounds (std::initializer_list<Bound> bounds)
{
    for (const auto& b : bounds)
        EXPECT_EQ (b.actual, b.expected) << b.name << ": " << b.actual.toString() << " expected "
                                         << b.expected.toString();
}

// A text narrower than the room leaves the load button at its minimum of 170 px.
constexpr int narrowText = 120; // a Load Reference text narrower than the button's 130 px of room
} // namespace

TEST (EditorLayout, OpeningSizeInEnglishOnTheSpectrumPage)
{
    // At 1300 px the header spans 14 to 1286, a 14 px margin on each side.
    const auto l = EditorLayout::compute (1300, 880, 0, 0, narrowText);
    expectBounds ({
        {"headerArea", l.headerArea, {14, 0, 1272, 72}},
        {"thaiButton", l.thaiButton, {1234, 16, 52, 40}},
        {"englishButton", l.englishButton, {1182, 16, 52, 40}},
        {"dynamicsTab", l.dynamicsTab, {1042, 16, 124, 40}},
        {"spectrumTab", l.spectrumTab, {918, 16, 124, 40}},
        {"loadButton", l.loadButton, {254, 16, 170, 40}},
        {"removeButton", l.removeButton, {430, 16, 36, 40}},
        {"mixButton", l.mixButton, {14, 77, 72, 38}},
        {"refButton", l.refButton, {86, 77, 72, 38}},
        {"autoGainToggle", l.autoGainToggle, {176, 77, 176, 38}},
        {"trimLabel", l.trimLabel, {352, 77, 76, 38}},
        {"trimSlider", l.trimSlider, {428, 77, 200, 38}},
        {"modeBox", l.modeBox, {710, 77, 140, 38}},
        {"smoothingBox", l.smoothingBox, {856, 77, 110, 38}},
        {"tiltBox", l.tiltBox, {972, 77, 156, 38}},
        {"resetButton", l.resetButton, {1136, 77, 150, 38}},
        {"bandTableArea", l.bandTableArea, {14, 790, 1272, 76}},
        {"eqRowArea", l.eqRowArea, {14, 722, 1272, 60}},
        {"eqButton", l.eqButton, {28, 734, 60, 36}},
        {"bandTypeLabel", l.bandTypeLabel, {402, 734, 96, 36}},
        {"freqLabel", l.freqLabel, {498, 734, 44, 36}},
        {"freqSlider", l.freqSlider, {546, 734, 143, 36}},
        {"gainLabel", l.gainLabel, {699, 734, 44, 36}},
        {"gainSlider", l.gainSlider, {747, 734, 143, 36}},
        {"qLabel", l.qLabel, {900, 734, 22, 36}},
        {"qSlider", l.qSlider, {926, 734, 165, 36}},
        {"bandOnToggle", l.bandOnToggle, {1106, 734, 64, 36}},
        {"flatEqButton", l.flatEqButton, {1180, 734, 92, 36}},
        {"sidePanelArea", l.sidePanelArea, {1006, 128, 280, 586}},
        {"spectrumView", l.pageView, {14, 128, 984, 586}},
    });

    // Buttons 38 px wide step by 42 px from x = 100, so there is a 4 px gap: 100 + 42·i.
    const int bandX[] = {100, 142, 184, 226, 268, 310, 352};
    for (int i = 0; i < EditorLayout::numBandButtons; ++i)
        EXPECT_EQ (l.bandButtons[(size_t) i], R (bandX[i], 734, 38, 36)) << "band button " << i;
}

TEST (EditorLayout, ThaiOnTheDynamicsPageWidensTheTrimLabelAndDropsTheEqRow)
{
    // The Thai trim label is 36 px wider than the English one (112 against 76), which moves the
    // slider from 428 to 464; without the EQ row and band table the page and panel grow from 586
    // to 738 px, the 60 + 76 px of those areas plus their two 8 px gaps.
    const auto l = EditorLayout::compute (1300, 880, 1, 1, narrowText);
    expectBounds ({
        {"trimLabel", l.trimLabel, {352, 77, 112, 38}},
        {"trimSlider", l.trimSlider, {464, 77, 200, 38}},
        {"sidePanelArea", l.sidePanelArea, {1006, 128, 280, 738}},
        {"dynamicsView", l.pageView, {14, 128, 984, 738}},
        {"bandTableArea", l.bandTableArea, {}},
        {"eqRowArea", l.eqRowArea, {}},
    });
}

TEST (EditorLayout, MinimumSizeOnTheSpectrumPage)
{
    // At the minimum size both the panel and the page view lose 40 px of width and 80 px of height
    // against the opening size.
    const auto l = EditorLayout::compute (EditorLayout::minWidth, EditorLayout::minHeight, 0, 0, narrowText);
    expectBounds ({
        {"sidePanelArea", l.sidePanelArea, {966, 128, 280, 506}},
        {"spectrumView", l.pageView, {14, 128, 944, 506}},
    });
    // Of the 40 px of width, the frequency and Q sliders each give up 13 px (143 to 130 and 165 to
    // 152).
    EXPECT_EQ (l.freqSlider.getWidth(), 130);
    EXPECT_EQ (l.qSlider.getWidth(), 152);
}

// Each dimension is raised to the minimum on its own: 1600 x 500 is laid out as 1600 x 800, and
// 400 x 1000 as 1260 x 1000; zero and negative sizes give the minimum layout.
TEST (EditorLayout, AWindowForcedBelowTheMinimumIsLaidOutAtTheMinimum)
{
    // What a host may force on the window, on both pages: the layout of the minimum size in the
    // dimension that is too small, so no control is squeezed (the host clips the rest).
    const struct
    {
        int width, height, laidOutWidth, laidOutHeight;
    } sizes[] = {{1000, 700, 1260, 800},  {1259, 800, 1260, 800}, {1600, 500, 1600, 800},
                 {400, 1000, 1260, 1000}, {0, 0, 1260, 800},      {-5, -5, 1260, 800}};

    for (const auto& size : sizes)
    {
        for (const int page : {0, 1})
        {
            // The forced size and the size it should be raised to are laid out alike on each page,
            // with the Thai texts.
            const auto forced = EditorLayout::compute (size.width, size.height, page, 1, narrowText);
            const auto laidOut = EditorLayout::compute (size.laidOutWidth, size.laidOutHeight, page, 1, narrowText);
            SCOPED_TRACE (juce::String (size.width) + "x" + juce::String (size.height) + " page " +
                          juce::String (page));
            expectBounds ({
                {"modeBox", forced.modeBox, laidOut.modeBox},
                {"smoothingBox", forced.smoothingBox, laidOut.smoothingBox},
                {"resetButton", forced.resetButton, laidOut.resetButton},
                {"thaiButton", forced.thaiButton, laidOut.thaiButton},
                {"sidePanelArea", forced.sidePanelArea, laidOut.sidePanelArea},
                {"pageView", forced.pageView, laidOut.pageView},
                {"freqSlider", forced.freqSlider, laidOut.freqSlider},
                {"qSlider", forced.qSlider, laidOut.qSlider},
                {"bandTableArea", forced.bandTableArea, laidOut.bandTableArea},
            });
            // The combo boxes keep their fixed widths at any size.
            EXPECT_EQ (forced.modeBox.getWidth(), 140);
            EXPECT_EQ (forced.smoothingBox.getWidth(), 110);
            // The frequency slider is only checked on the spectrum page, because it belongs to the
            // EQ row.
            if (page == 0)
            {
                EXPECT_GE (forced.freqSlider.getWidth(), 130);
            }
        }
    }
}

TEST (EditorLayout, TheLoadButtonGrowsWithItsText)
{
    // The button is the text width plus 40 px, at least 170 px: 150 + 40 = 190, and the remove
    // button follows 6 px after it, at 254 + 190 + 6 = 450.
    const auto l = EditorLayout::compute (1300, 880, 0, 0, 150);
    EXPECT_EQ (l.loadButton, R (254, 16, 190, 40));
    EXPECT_EQ (l.removeButton.getX(), 450);

    EXPECT_EQ (EditorLayout::compute (1300, 880, 0, 0, 130).loadButton.getWidth(), 170) << "130 + 40 is the minimum";
}

TEST (EditorLayout, StatusLineLiesBetweenTheRemoveButtonAndTheTabs)
{
    const auto l = EditorLayout::compute (1300, 880, 0, 0, narrowText);
    // The line starts 18 px after the remove button's right edge (466 + 18 = 484) and ends 28 px
    // before the tab (918 − 28 = 890), at full header height.
    EXPECT_EQ (EditorLayout::statusArea (l.headerArea, l.removeButton, l.spectrumTab), R (484, 0, 406, 72));

    // When the two meet the line has no room at all.
    EXPECT_EQ (EditorLayout::statusArea (l.headerArea, R (800, 16, 36, 40), R (860, 16, 124, 40)), R (832, 0, 0, 72));
}

TEST (EditorLayout, BandTableCellsShareTheWidthWithEightPixelGaps)
{
    // (1272 − 6 × 8) / 7 = 174.86 is rounded down to 174, so cells start every 182 px from x = 14,
    // and the last ends at 1280, 6 px short of the table's right edge.
    const R table (14, 790, 1272, 76);
    const int cellX[] = {14, 196, 378, 560, 742, 924, 1106};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (EditorLayout::bandTableCell (table, 7, i), R (cellX[i], 790, 174, 76)) << "cell " << i;
}
