#pragma once

#include "ui/style/PanelledBackground.h"

#include <thread>

// Writes a kept layer's background (drawBackgroundWithPanels) on a thread of its own ahead of
// the paint that draws the layer, so that the writing overlaps what the message thread paints
// before that (a parent painting itself before its children). The image's pixels must be left
// alone until finish(). Message thread; joined by finish() and on destruction.
class BackgroundAhead
{
public:
    BackgroundAhead() = default;
    ~BackgroundAhead() { finish(); }

    // Starts the writing (waiting first for any before it); false, writing nothing, where no
    // thread can be started.
    bool start (const juce::Image& image, juce::Rectangle<float> gradientArea, float scale,
                std::vector<RoundedPanel> panels);

    // Waits for the writing started last, if any.
    void finish();

private:
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (BackgroundAhead)
};
