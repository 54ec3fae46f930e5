/*
 * Carves every editor rectangle out of one area inset by the side margins, working top to bottom.
 * First come the header strip and the control row. On the spectrum page the band table and EQ row
 * are then taken from the bottom. Last, the side panel comes off the right and the page view fills
 * what remains. Inside each strip, controls are peeled from both ends with
 * removeFromLeft/removeFromRight, so extra window width collects in the unused middle of the
 * strip. statusArea and bandTableCell derive the painted status line and band cells from
 * rectangles that compute produced.
 */
#include "ui/editor/EditorLayout.h"

#include "ui/text/UiText.h"

namespace
{
constexpr int sideMargin = 14;
constexpr int headerHeight = 72;
constexpr int headerControlInset = 16;
constexpr int logoAndTitleWidth = 240;
constexpr int languageButtonWidth = 52;
constexpr int tabWidth = 124;
constexpr int removeButtonWidth = 36;

constexpr int controlRowHeight = 48;
constexpr int controlRowInset = 5;
constexpr int monitorButtonWidth = 72;
constexpr int autoGainWidth = 176;
constexpr int trimLabelWidthEnglish = 76;
constexpr int trimLabelWidthThai = 112; // the Thai caption is longer
constexpr int trimSliderWidth = 200;
constexpr int resetButtonWidth = 150;
constexpr int tiltBoxWidth = 156;
constexpr int smoothingBoxWidth = 110;
constexpr int modeBoxWidth = 140;

constexpr int gapBelowControls = 8;
constexpr int bottomMargin = 14;
constexpr int sidePanelWidth = 280;
constexpr int areaGap = 8;
constexpr int bandTableHeight = 76;
constexpr int eqRowHeight = 60;

constexpr int eqRowInsetX = 14;
constexpr int eqRowInsetY = 12;
constexpr int eqButtonWidth = 60;
constexpr int bandButtonWidth = 38;
constexpr int bandButtonGap = 4;
constexpr int bandTypeLabelWidth = 96;
constexpr int flatEqButtonWidth = 92;
constexpr int bandOnToggleWidth = 64;
constexpr int sliderLabelWidth = 44;
constexpr int qLabelWidth = 22;
constexpr int labelToSliderGap = 4;
constexpr int sliderRightPadding = 10;

constexpr int statusGapAfterRemove = 18;
constexpr int statusGapBeforeTabs = 28;
constexpr int bandCellGap = 8;

// A label of labelWidth, a small gap, and the slider over the rest less its right padding.
void layOutSliderCell (juce::Rectangle<int> cell, int labelWidth, juce::Rectangle<int>& label,
                       juce::Rectangle<int>& slider)
{
    label = cell.removeFromLeft (labelWidth);
    cell.removeFromLeft (labelToSliderGap);
    // jmax keeps the slider width from going negative when a cell is narrower than its label, gap
    // and padding.
    slider = cell.withWidth (juce::jmax (0, cell.getWidth() - sliderRightPadding));
}
} // namespace

EditorLayout EditorLayout::compute (int width, int height, int page, int language, int loadTextWidth)
{
    // A host may force a smaller window than the limits allow; the layout then keeps the minimum
    // size and the host clips it, so no control is squeezed to nothing.
    width = juce::jmax (width, minWidth);
    height = juce::jmax (height, minHeight);

    EditorLayout l;
    // At the minimum width of 1260, every strip is 1232 px wide once both margins are gone.
    juce::Rectangle<int> area (sideMargin, 0, width - 2 * sideMargin, height);

    l.headerArea = area.removeFromTop (headerHeight);
    {
        // Header controls are 40 px tall, centred in the 72 px header, and the left 240 px stay
        // free for the painted logo and title.
        auto header = l.headerArea.reduced (0, headerControlInset);
        header.removeFromLeft (logoAndTitleWidth);
        l.thaiButton = header.removeFromRight (languageButtonWidth);
        l.englishButton = header.removeFromRight (languageButtonWidth);
        header.removeFromRight (16);
        l.dynamicsTab = header.removeFromRight (tabWidth);
        l.spectrumTab = header.removeFromRight (tabWidth);
        header.removeFromRight (12);
        // The Load width follows its measured text: text 150 px wide gives 190, and any text up to
        // 130 px gives the 170 floor.
        l.loadButton = header.removeFromLeft (juce::jmax (loadButtonMinWidth, loadTextWidth + loadButtonTextPadding));
        header.removeFromLeft (6);
        l.removeButton = header.removeFromLeft (removeButtonWidth);
    }

    {
        // The row's controls are 38 px tall after the 5 px insets top and bottom.
        auto row = area.removeFromTop (controlRowHeight).reduced (0, controlRowInset);
        l.mixButton = row.removeFromLeft (monitorButtonWidth);
        l.refButton = row.removeFromLeft (monitorButtonWidth);
        row.removeFromLeft (18);
        l.autoGainToggle = row.removeFromLeft (autoGainWidth);
        // At 1232 px in English, the row uses 614 px from the left and 576 from the right, leaving
        // 42 px between them; the Thai label's extra 36 px leaves only 6.
        l.trimLabel = row.removeFromLeft (language == UiLanguage::thai ? trimLabelWidthThai : trimLabelWidthEnglish);
        l.trimSlider = row.removeFromLeft (trimSliderWidth);
        l.resetButton = row.removeFromRight (resetButtonWidth);
        row.removeFromRight (8);
        l.tiltBox = row.removeFromRight (tiltBoxWidth);
        row.removeFromRight (6);
        l.smoothingBox = row.removeFromRight (smoothingBoxWidth);
        row.removeFromRight (6);
        l.modeBox = row.removeFromRight (modeBoxWidth);
    }

    area.removeFromTop (gapBelowControls);
    area.removeFromBottom (bottomMargin);

    // Page 1 returns before the EQ row is laid out, so eqRowArea, bandTableArea and every EQ-row
    // rectangle stay default-constructed in the result.
    if (page == 1)
    {
        l.sidePanelArea = area.removeFromRight (sidePanelWidth);
        area.removeFromRight (areaGap);
        l.pageView = area;
        return l;
    }

    // The band table and EQ row are removed before the side panel, so they span the full width
    // beneath both it and the page view. At height 800, the side panel and page view get 658 − 144
    // − 8 = 506 px.
    l.bandTableArea = area.removeFromBottom (bandTableHeight);
    area.removeFromBottom (areaGap);
    l.eqRowArea = area.removeFromBottom (eqRowHeight);

    {
        auto row = l.eqRowArea.reduced (eqRowInsetX, eqRowInsetY);
        l.eqButton = row.removeFromLeft (eqButtonWidth);
        row.removeFromLeft (12);
        // Each band button is followed by a 4 px gap, the last one included, so the seven take 294
        // px.
        for (auto& button : l.bandButtons)
        {
            button = row.removeFromLeft (bandButtonWidth);
            row.removeFromLeft (bandButtonGap);
        }
        row.removeFromLeft (8);
        l.bandTypeLabel = row.removeFromLeft (bandTypeLabelWidth);
        l.flatEqButton = row.removeFromRight (flatEqButtonWidth);
        row.removeFromRight (10);
        l.bandOnToggle = row.removeFromRight (bandOnToggleWidth);
        row.removeFromRight (4);

        // Three equal cells; the at most two pixels the division leaves stay empty.
        const int third = row.getWidth() / 3;
        // At the minimum width the row is 1204 px; the left group's 470 and the right group's 170
        // leave 564, so each cell is 188. Freq and gain sliders get 188 − 44 − 4 − 10 = 130 px,
        // and the Q cell's shorter label leaves 152.
        layOutSliderCell (row.removeFromLeft (third), sliderLabelWidth, l.freqLabel, l.freqSlider);
        layOutSliderCell (row.removeFromLeft (third), sliderLabelWidth, l.gainLabel, l.gainSlider);
        layOutSliderCell (row.removeFromLeft (third), qLabelWidth, l.qLabel, l.qSlider);
    }

    area.removeFromBottom (areaGap);
    l.sidePanelArea = area.removeFromRight (sidePanelWidth);
    area.removeFromRight (areaGap);
    l.pageView = area;
    return l;
}

juce::Rectangle<int> EditorLayout::statusArea (juce::Rectangle<int> header, juce::Rectangle<int> removeButton,
                                               juce::Rectangle<int> spectrumTab)
{
    // At the minimum width with a 170 px Load button, the remove button's right edge lies 412 px
    // before the SPECTRUM tab, so the status line is 412 − 18 − 28 = 366 px wide.
    const int left = removeButton.getRight() + statusGapAfterRemove;
    const int right = spectrumTab.getX() - statusGapBeforeTabs;
    // When right falls below left, x becomes right and the width 0, so the rectangle is empty
    // instead of negative.
    return {juce::jmin (left, right), header.getY(), juce::jmax (0, right - left), header.getHeight()};
}

juce::Rectangle<int> EditorLayout::bandTableCell (juce::Rectangle<int> table, int numCells, int index)
{
    // The cells share the table width less the numCells − 1 gaps, truncated. For 1232 px and 7
    // cells each is (1232 − 48) / 7 = 169, cells start every 177 px, and the last ends 1 px short
    // of the table's right edge.
    const int cellWidth = (table.getWidth() - bandCellGap * numCells + bandCellGap) / numCells;
    return {table.getX() + index * (cellWidth + bandCellGap), table.getY(), cellWidth, table.getHeight()};
}
