#include "ui/editor/EditorLayout.h"
#include "ui/style/PanelledBackground.h"
#include "ui/style/Palette.h"

#include "ImageKinds.h"

#include <gtest/gtest.h>

namespace
{
// The pixels JUCE's renderer gives: the gradient, then each panel, as drawn before the layers
// wrote any pixel themselves.
juce::Image drawnByJuce (juce::Image::PixelFormat format, int width, int height, juce::Rectangle<float> area,
                         float scale, const std::vector<RoundedPanel>& panels)
{
    juce::Image image (format, width, height, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    fillBackgroundGradient (g, area);
    for (const auto& panel : panels)
        drawPanel (g, panel.area, panel.cornerRadius);
    return image;
}

// The editor's panels on the spectrum page (side panel, EQ row, band cells) at a window size.
std::vector<RoundedPanel> editorPanels (int width, int height)
{
    const auto layout = EditorLayout::compute (width, height, 0, 0, 120);
    std::vector<RoundedPanel> panels{{layout.sidePanelArea.toFloat(), 16.0f}, {layout.eqRowArea.toFloat(), 14.0f}};
    for (int i = 0; i < 7; ++i)
        panels.push_back ({EditorLayout::bandTableCell (layout.bandTableArea, 7, i).toFloat(), 14.0f});
    return panels;
}
} // namespace

// The editor's background layer and the spectrum view's (its panel over the part of the window's
// gradient beneath it, the window starting left of and above the image), at whole and fractional
// scales, at sizes whose fractional-scale images take a part-covered last row or column, and
// panels too small for their corners: the pixels of the renderer's drawing into a new image, to
// the bit, in both image formats, whatever the image held.
TEST (PanelledBackground, GivesTheRenderersPixels)
{
    const juce::Rectangle<float> viewBeneath (-14.0f, -128.0f, 1300.0f, 880.0f);
    const std::vector<RoundedPanel> view{{{0.0f, 0.0f, 984.0f, 586.0f}, 16.0f}};
    const std::vector<RoundedPanel> small{{{10.0f, 10.0f, 20.0f, 12.0f}, 16.0f},
                                          {{40.0f, 10.0f, 3.0f, 50.0f}, 14.0f},
                                          {{50.0f, 10.0f, 0.0f, 0.0f}, 14.0f},
                                          {{60.5f, 70.25f, 33.5f, 41.75f}, 6.0f}};
    const struct
    {
        const char* name;
        int width, height; // of the image, in logical pixels
        float scale;
        juce::Rectangle<float> area; // empty: the image's own
        std::vector<RoundedPanel> panels;
    } cases[] = {{"editor", 1300, 880, 1.0f, {}, editorPanels (1300, 880)},
                 {"editor", 1300, 880, 2.0f, {}, editorPanels (1300, 880)},
                 {"editor", 1301, 881, 2.0f, {}, editorPanels (1301, 881)},
                 {"editor", 1300, 880, 1.5f, {}, editorPanels (1300, 880)},
                 {"editor", 1301, 881, 1.5f, {}, editorPanels (1301, 881)},
                 {"editor", 2399, 1501, 1.25f, {}, editorPanels (2399, 1501)},
                 {"editor", 1260, 800, 3.0f, {}, editorPanels (1260, 800)},
                 {"view", 984, 586, 1.0f, viewBeneath, view},
                 {"view", 984, 586, 2.0f, viewBeneath, view},
                 {"small panels", 120, 140, 2.0f, {}, small},
                 {"small panels", 120, 140, 1.5f, {}, small},
                 {"no panel", 300, 200, 2.0f, {}, {}}};

    for (const auto& kind : imageKinds)
        for (const auto& c : cases)
        {
            const auto format = kind.format;
            SCOPED_TRACE (juce::String (c.name) + " " + juce::String (c.width) + "x" + juce::String (c.height) +
                          " at " + juce::String (c.scale) + " " + kind.name);
            const auto area =
                c.area.isEmpty() ? juce::Rectangle<float> (0.0f, 0.0f, (float) c.width, (float) c.height) : c.area;
            const int w = juce::roundToInt ((float) c.width * c.scale),
                      h = juce::roundToInt ((float) c.height * c.scale);

            // Kept pixels hold an older drawing: every pixel must be drawn again.
            auto image = kind.make (w, h, false);
            image.clear (image.getBounds(), juce::Colours::red);
            drawBackgroundWithPanels (image, area, c.scale, c.panels);
            const auto expected = drawnByJuce (format, w, h, area, c.scale, c.panels);
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    differing += image.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
            EXPECT_EQ (differing, 0);
        }
}
