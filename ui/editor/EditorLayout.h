#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where every control and area of the editor window goes, computed without any component, so
// the geometry can be checked directly. The editor applies it in resized(); paint reads the
// areas and the status and band-table rectangles from the same place.
struct EditorLayout
{
    static constexpr int minWidth = 1260;
    static constexpr int minHeight = 800;
    static constexpr int maxWidth = 2400;
    static constexpr int maxHeight = 1500;
    static constexpr int openingWidth = 1300;
    static constexpr int openingHeight = 880;
    static constexpr int numBandButtons = 7;

    // The Load Reference button is at least this wide, and otherwise its text plus the padding.
    static constexpr int loadButtonMinWidth = 170;
    static constexpr int loadButtonTextPadding = 40;

    // The four areas that paint draws and the refresh repaints.
    juce::Rectangle<int> headerArea, sidePanelArea, bandTableArea, eqRowArea;

    // Header.
    juce::Rectangle<int> thaiButton, englishButton, dynamicsTab, spectrumTab, loadButton, removeButton;

    // Control row.
    juce::Rectangle<int> mixButton, refButton, autoGainToggle, trimLabel, trimSlider;
    juce::Rectangle<int> modeBox, smoothingBox, tiltBox, resetButton;

    // The page's view: spectrumView on page 0, dynamicsView on page 1; the other keeps its bounds.
    juce::Rectangle<int> pageView;

    // EQ row, laid out on page 0 only (on page 1 its controls are hidden and keep their bounds).
    juce::Rectangle<int> eqButton;
    std::array<juce::Rectangle<int>, numBandButtons> bandButtons;
    juce::Rectangle<int> bandTypeLabel, freqLabel, freqSlider, gainLabel, gainSlider, qLabel, qSlider;
    juce::Rectangle<int> bandOnToggle, flatEqButton;

    // Lays out a window of width × height for page (1 dynamics, else spectrum) and language
    // (1 Thai, else English); loadTextWidth is the width of the Load Reference text in its font,
    // truncated. A window smaller than the minimum size is laid out at the minimum (and clipped).
    // Pure: any thread.
    static EditorLayout compute (int width, int height, int page, int language, int loadTextWidth);

    // The rectangle of the header's status line: from 18 px after the remove button to 28 px
    // before the SPECTRUM tab, full header height; width 0 when the two meet.
    static juce::Rectangle<int> statusArea (juce::Rectangle<int> header, juce::Rectangle<int> removeButton,
                                            juce::Rectangle<int> spectrumTab);

    // Cell index of numCells in the band table: equal widths with 8 px between them.
    static juce::Rectangle<int> bandTableCell (juce::Rectangle<int> table, int numCells, int index);
};
