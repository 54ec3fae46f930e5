/*
 * Tests the palette's fixed colours and band-colour index clamping, the sizes and styles the font
 * helpers give, and the drawing of panels and the background gradient, all by checking pixels of
 * offscreen renders. inkOf sums a text's alpha so that the bold test compares how heavily the
 * fonts actually draw, not only their flags. TextSample paints English, Thai and symbol text over
 * a panel and gradient, and is compared with a stored reference image.
 */
#include "SnapshotTesting.h"

#include "ui/style/Fonts.h"
#include "ui/style/Palette.h"
#include "ui/text/UiText.h"

namespace
{
// The summed coverage of a text drawn in white on transparent: how much ink a font lays down.
double inkOf (const juce::Font& font, const juce::String& text)
{
    // The image starts transparent, so every bit of alpha counted below comes from the text drawn
    // at baseline 30.
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText (text, 4, 30);
    }
    // Partly covered edge pixels add their fractional alpha, so the total reflects stroke weight
    // as well as glyph shapes.
    double ink = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt (x, y).getFloatAlpha();
    return ink;
}

TEST (Palette, TranslucentColoursAndBandColoursHoldTheirValues)
{
    EXPECT_EQ (Palette::panelFill.getARGB(), 0xcc0b1216u);
    EXPECT_EQ (Palette::panelOutline.getARGB(), 0x12ffffffu);
    EXPECT_EQ (Palette::gridMajor.getARGB(), 0x17ffffffu);
    EXPECT_EQ (Palette::gridMinor.getARGB(), 0x0affffffu);
    EXPECT_EQ (Palette::accentOrange, Palette::refOrange);
}

// The cases show out-of-range indices clamping: -1 gives index 0's colour, and 7 and 1000 give
// index 6's.
TEST (Palette, BandColourClampsItsIndex)
{
    const struct
    {
        int index;
        juce::uint32 argb;
    } cases[] = {{-1, 0xffff8a65}, {0, 0xffff8a65}, {3, 0xff4dd0e1},
                 {6, 0xffff7fae},  {7, 0xffff7fae}, {1000, 0xffff7fae}};

    for (const auto& c : cases)
        EXPECT_EQ (bandColour (c.index).getARGB(), c.argb) << "index " << c.index;
}

TEST (Fonts, UiFontScalesItsSizeAndKeepsTheStyle)
{
    // The expected heights show uiFont scales the requested size by 0.9: 20 becomes 18 and 15
    // becomes 13.5.
    const auto bold = uiFont (20.0f, juce::Font::bold);
    EXPECT_FLOAT_EQ (bold.getHeight(), 18.0f);
    EXPECT_TRUE (bold.isBold());

    // The plain font is 13.5 high, so the bold font is resized to that height before the ink
    // comparison, leaving weight as the only difference.
    const auto plain = uiFont (15.0f, juce::Font::plain);
    EXPECT_FLOAT_EQ (plain.getHeight(), 13.5f);
    EXPECT_FALSE (plain.isBold());

    // Bold must really be drawn heavier, not only be flagged so.
    EXPECT_GT (inkOf (bold.withHeight (13.5f), "MIX INTEGRATED"), 1.1 * inkOf (plain, "MIX INTEGRATED"));
}

TEST (Fonts, MakeFontIsThePlainMonospacedFaceAtExactlyItsHeight)
{
    // Unlike uiFont, makeFont keeps the requested height unscaled and uses the default monospaced
    // face.
    const auto font = makeFont (15.0f);
    EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
    EXPECT_FALSE (font.isBold());
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
}

// Panels over the background gradient with both languages' texts, symbols and bold: what the
// window is made of, drawn from the embedded face so no installed font changes it.
class TextSample : public juce::Component
{
public:
    TextSample() { setSize (520, 170); }

    void paint (juce::Graphics& g) override
    {
        fillBackgroundGradient (g, getLocalBounds().toFloat());
        drawPanel (g, getLocalBounds().toFloat().reduced (6.0f), 10.0f);

        const auto& en = getUiText (UiLanguage::english);
        const auto& th = getUiText (UiLanguage::thai);
        g.setColour (Palette::textLight);
        g.setFont (uiFont (16.0f, juce::Font::bold));
        // Both languages' strings for the same text id share one bold line, so their glyph heights
        // can be compared side by side.
        g.drawText (en[TextId::mixIntegrated] + "  " + th[TextId::mixIntegrated], 16, 12, 490, 24,
                    juce::Justification::centredLeft);
        g.setFont (uiFont (16.0f, juce::Font::plain));
        g.drawText (th[TextId::autoMatched], 16, 40, 490, 24, juce::Justification::centredLeft);
        g.drawText (th[TextId::mixTooShort], 16, 68, 490, 24, juce::Justification::centredLeft);
        g.setColour (Palette::refOrange);
        g.drawText (juce::String::fromUTF8 ("Δ -1.2 LU  ⚠ ") + th[TextId::truePeakOk] + " " + th[TextId::refTrim], 16,
                    96, 490, 24, juce::Justification::centredLeft);
        g.setColour (Palette::textDim);
        g.drawText (juce::String::fromUTF8 ("ปั้น ป่า ฝั่น ฟ้า ญุ ฐู ฎุ น้ำ ที่ สิ้น ปี่"), 16, 124, 490, 30,
                    juce::Justification::centredLeft);
    }
};

TEST (Fonts, TextSampleMatchesItsReferenceImage)
{
    TextSample sample;
    // The sample is rendered offscreen and compared against the stored image named "text-sample".
    EXPECT_TRUE (snapshot::matchesReferenceImage (snapshot::render (sample), "text-sample"));
}

TEST (PanelDrawing, PanelFillsTranslucentlyAndOutlinesOnTheHalfPixel)
{
    struct Panel : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::black);
            // The panel's area begins at (10, 10) with corner radius 6, which the pixel checks
            // below rely on.
            drawPanel (g, {10.0f, 10.0f, 80.0f, 40.0f}, 6.0f);
        }
    } panel;
    panel.setSize (100, 60);
    const auto image = snapshot::render (panel);

    // Fill: 0xff0b1216 at alpha 0xcc over black.
    EXPECT_PIXEL (image, 50, 30, juce::Colours::black.overlaidWith (Palette::panelFill));
    // The outline covers exactly the first pixel row of the area.
    EXPECT_PIXEL (image, 50, 10,
                  juce::Colours::black.overlaidWith (Palette::panelFill).overlaidWith (Palette::panelOutline));
    // Row 9 lies just above the area, so staying black shows the outline does not spill outside
    // it.
    EXPECT_PIXEL (image, 50, 9, juce::Colours::black);
    // Corners are rounded: the area's corner pixel stays black.
    EXPECT_PIXEL (image, 10, 10, juce::Colours::black);
}

TEST (PanelDrawing, BackgroundGradientRunsFromTopLeftToBottomRight)
{
    struct Background : juce::Component
    {
        void paint (juce::Graphics& g) override { fillBackgroundGradient (g, getLocalBounds().toFloat()); }
    } background;
    background.setSize (200, 100);
    const auto image = snapshot::render (background);

    // The top-left and bottom-right pixels are compared with a tolerance of 4 rather than exactly.
    EXPECT_TRUE (snapshot::coloursMatch (image.getPixelAt (0, 0), juce::Colour (0xff15292b), 4));
    EXPECT_TRUE (snapshot::coloursMatch (image.getPixelAt (199, 99), juce::Colour (0xff7150c0), 4));
}
} // namespace
