#include "EditorTestFixture.h"
#include "SnapshotTesting.h"

#include "ui/editor/EditorLayout.h"
#include "ui/style/FourByteRgbImage.h"
#include "ui/style/Palette.h"

#include <functional>

namespace
{
constexpr int colourTolerance = 24;

// Whether any pixel of area in image is within tolerance of colour.
bool anyPixelNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                   int tolerance = colourTolerance)
{
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (snapshot::coloursMatch (image.getPixelAt (x, y), colour, tolerance))
                return true;
    return false;
}

// The areas whose text is drawn in JUCE's monospaced face, which differs between machines, and
// the page's view, which has its own reference images.
snapshot::ImageTolerance editorTolerance (const AurelithEditor& editor)
{
    snapshot::ImageTolerance tolerance;
    const auto& header = editor.headerArea;
    tolerance.ignoredAreas.push_back ({header.getX() + 176, header.getY() + 36, 44, 30}); // version
    for (int i = 0; i < (int) editor.bandRows.size(); ++i)
    {
        const auto cell = EditorLayout::bandTableCell (editor.bandTableArea, (int) editor.bandRows.size(), i);
        tolerance.ignoredAreas.push_back ({cell.getCentreX(), cell.getY() + 9, cell.getWidth() / 2 - 12, 18}); // range
    }
    tolerance.ignoredAreas.push_back (editor.page == 0 ? editor.spectrumView.getBounds()
                                                       : editor.dynamicsView.getBounds());
    return tolerance;
}
// The whole window painted at scale: into an ARGB snapshot as on Linux, or with its kept opaque
// layers in four-byte pixels into a Windows window's frame. Returned as ARGB.
juce::Image renderWindow (AurelithEditor& editor, float scale, bool fourBytes)
{
    setOpaqueLayersUseFourBytePixels (fourBytes);
    auto frame = fourBytes ? makeFourByteRgbImage (juce::roundToInt ((float) editor.getWidth() * scale),
                                                   juce::roundToInt ((float) editor.getHeight() * scale), true)
                           : editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
    if (fourBytes)
    {
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
    }
    setOpaqueLayersUseFourBytePixels (std::nullopt);
    return frame.convertedToFormat (juce::Image::ARGB);
}

// Every pixel alike; a failure reports how many differ and the largest channel difference,
// which tells a rounding difference from a misplaced copy.
void expectSamePixels (const juce::Image& drawn, const juce::Image& expected)
{
    ASSERT_EQ (drawn.getBounds(), expected.getBounds());
    int differing = 0, largest = 0;
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            const auto a = drawn.getPixelAt (x, y), b = expected.getPixelAt (x, y);
            differing += a != b ? 1 : 0;
            for (const int d : {a.getRed() - b.getRed(), a.getGreen() - b.getGreen(), a.getBlue() - b.getBlue()})
                largest = std::max (largest, std::abs (d));
        }
    EXPECT_EQ (differing, 0) << "largest channel difference " << largest;
}
} // namespace

TEST_F (EditorTest, TheWholeWindowRendersOnBothPagesInBothLanguages)
{
    analyseMix (6.0);
    loadGeneratedReference();
    auto editor = openEditor();

    for (int page : {0, 1})
    {
        for (int language : {0, 1})
        {
            const juce::String name =
                juce::String ("editor-") + (language == 1 ? "th" : "en") + (page == 1 ? "-dynamics" : "-spectrum");
            SCOPED_TRACE (name);
            editor->setLanguage (language, false);
            editor->setPage (page);
            editor->timerCallback();
            const auto image = snapshot::render (*editor);

            // The background's top-left colour, and the logo's violet corner.
            EXPECT_TRUE (anyPixelNear (image, {0, 0, 4, 4}, juce::Colour (0xff15292b)));
            const auto& h = editor->headerArea;
            EXPECT_TRUE (anyPixelNear (image, {h.getX() + 6, h.getY() + 15, 4, 4}, juce::Colour (0xff5b3fa8), 40));

            // The status line names the reference in orange, after the grey label.
            const auto status =
                EditorLayout::statusArea (h, editor->removeButton.getBounds(), editor->spectrumTab.getBounds());
            EXPECT_TRUE (anyPixelNear (image, status, Palette::refOrange, 8));
            EXPECT_TRUE (anyPixelNear (image, status.withWidth (60), Palette::textDim, 8));

            // The side panel: the cyan mix caption and its large light value.
            const auto& side = editor->sidePanelArea;
            EXPECT_TRUE (anyPixelNear (image, {side.getX() + 20, side.getY() + 18, 200, 20}, Palette::mixCyan, 8));
            EXPECT_TRUE (anyPixelNear (image, {side.getX() + 20, side.getY() + 38, 180, 44}, Palette::textLight, 8));

            const auto bandTable =
                EditorLayout::compute (editor->getWidth(), editor->getHeight(), 0, language, 120).bandTableArea;
            if (page == 0)
            {
                // The AIR cell shows the mix brighter than the darker reference: red.
                const auto air = EditorLayout::bandTableCell (bandTable, 7, 6);
                ASSERT_GE (editor->bandRows[6].differenceDb, 1.0f);
                EXPECT_TRUE (anyPixelNear (image, air.reduced (12, 27), Palette::positiveRed, 8));
                EXPECT_FALSE (anyPixelNear (image, air.reduced (12, 27), Palette::negativePurple, 8));
            }
            else
            {
                // The dynamics view takes the band table's and the EQ row's place.
                EXPECT_TRUE (editor->dynamicsView.getBounds().contains (bandTable.reduced (0, 4).withWidth (900)));
            }

            EXPECT_TRUE (snapshot::matchesReferenceImage (image, name, editorTolerance (*editor)));
        }
    }
}

// The pages are opaque and draw the editor's background beneath them from its cached layer:
// the window must look as when the editor painted beneath a see-through dynamics page and the
// spectrum view drew the background gradient itself, at whole and fractional pixel scales, and
// after resizes (the layers are redrawn), with the layers' opaque pixels in three bytes and in
// four as on Windows (painted into a Windows window's frame). A failure reports the largest
// channel difference, which tells a rounding difference from a misplaced copy.
TEST_F (EditorTest, PagesDrawTheWindowBackgroundBeneathThemAsTheEditorDoes)
{
    analyseMix (6.0);
    loadGeneratedReference();
    auto fromLayer = openEditor();
    // Its kept layers in four-byte pixels, painted into a Windows window's frame.
    auto fromFourByteLayers = openEditor();
    auto selfDrawn = openEditor();
    selfDrawn->dynamicsView.setBackdrop (nullptr);
    selfDrawn->spectrumView.setBackdrop (nullptr);
    EXPECT_TRUE (fromLayer->dynamicsView.isOpaque());
    EXPECT_FALSE (selfDrawn->dynamicsView.isOpaque());

    const auto width = fromLayer->getWidth(), height = fromLayer->getHeight();
    const struct
    {
        int page, width, height;
        float scale;
    } cases[] = {{1, width, height, 1.0f},
                 {1, width, height, 2.0f},
                 {1, width + 200, height + 120, 2.0f},
                 {1, width + 200, height + 120, 1.5f},
                 {1, width + 201, height + 120, 1.0f},
                 {1, width, height, 1.0f},
                 {0, width, height, 1.0f},
                 {0, width, height, 2.0f},
                 {0, width + 200, height + 120, 1.5f},
                 {0, width, height, 1.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.page) + ": " + juce::String (c.width) + "x" + juce::String (c.height) + " at " +
                      juce::String (c.scale));
        const auto render = [&c] (AurelithEditor& editor, bool fourBytes)
        {
            editor.setPage (c.page);
            for (int tick = 0; tick < AurelithEditor::dynamicsRefreshEveryTicks; ++tick)
                editor.timerCallback();
            editor.setSize (c.width, c.height);
            return renderWindow (editor, c.scale, fourBytes);
        };
        const auto expected = render (*selfDrawn, false);
        for (const bool fourBytes : {false, true})
        {
            SCOPED_TRACE (fourBytes ? "four-byte layers" : "three-byte layers");
            expectSamePixels (render (fourBytes ? *fromFourByteLayers : *fromLayer, fourBytes), expected);
        }
    }
}

// The dynamics page keeps its backdrop, cards and timeline in images and keeps their composition
// too, composed again only where one of them was drawn again: as the mix plays on (new values
// on the cards, a longer timeline), the language changes and the window is repainted, each
// frame must equal the self-drawn page's, at whole display scales, in both pixel layouts.
TEST_F (EditorTest, TheDynamicsPageFollowsNewDataAsTheSelfDrawnPageDoes)
{
    analyseMix (6.0);
    loadGeneratedReference();
    for (const float scale : {1.0f, 2.0f})
        for (const bool fourBytes : {false, true})
        {
            SCOPED_TRACE (juce::String (scale) + (fourBytes ? " four-byte layers" : " three-byte layers"));
            auto composed = openEditor();
            auto selfDrawn = openEditor();
            selfDrawn->dynamicsView.setBackdrop (nullptr);
            for (auto* editor : {composed.get(), selfDrawn.get()})
                editor->setPage (1);

            const auto step = [&] (const char* what, const std::function<void (AurelithEditor&)>& change)
            {
                SCOPED_TRACE (what);
                for (auto* editor : {composed.get(), selfDrawn.get()})
                {
                    change (*editor);
                    for (int tick = 0; tick < AurelithEditor::dynamicsRefreshEveryTicks; ++tick)
                        editor->timerCallback();
                }
                expectSamePixels (renderWindow (*composed, scale, fourBytes), renderWindow (*selfDrawn, scale, false));
            };
            step ("first frame", [] (AurelithEditor&) {});
            step ("the same again", [] (AurelithEditor&) {});
            analyseMix (4.0);
            step ("more mix", [] (AurelithEditor&) {});
            step ("Thai", [] (AurelithEditor& editor) { editor.setLanguage (1, false); });
            step ("English", [] (AurelithEditor& editor) { editor.setLanguage (0, false); });
        }
}
