/*
 * Paints the editor window. It draws a kept background image of the rounded panels, the logo and
 * title, the status line, the side panel's loudness read-outs and, on the spectrum page, the band
 * table. paint first starts the current page's drawing of what lies beneath it, and whether that
 * started decides if the static layer may also use a second thread. The static layer is redrawn
 * only when its key of size, page, scale and page coverage changes. Its panels use the same
 * EditorLayout rectangles and band cells as the text painted over them.
 */
#include "ui/editor/AurelithEditor.h"

#include "ui/editor/EditorLayout.h"
#include "platform/Platform.h"
#include "ui/style/Fonts.h"
#include "ui/style/PanelledBackground.h"
#include "ui/style/Palette.h"
#include "ui/spectrum/SpectrumFormatters.h"
#include "ui/text/UiText.h"

#include "AurelithVersion.h"

namespace
{
constexpr float logoSize = 46.0f;
constexpr float logoCorner = 11.0f;
const juce::Colour logoTopLeft{0xff5b3fa8};
const juce::Colour logoBottomRight{0xff2f8f86};
constexpr float logoBarAlpha = 0.92f;
constexpr float logoBarWidth = 5.0f;
constexpr float logoBarCorner = 1.5f;
constexpr float logoBarMaxHeight = 28.52f;
constexpr float logoBarHeights[] = {0.35f, 0.62f, 0.85f, 0.55f, 0.40f};
constexpr float logoBarLeft = 4.5f;
constexpr float logoBarStride = 8.0f;
constexpr float logoBarBottom = 36.0f;

constexpr const char* makerName = "CORVALIS";
constexpr float makerKerning = 0.28f;
constexpr const char* productName = "Aurelith";
constexpr int titleLeft = 58;
constexpr int titleWidth = 162;
constexpr int versionLeft = 176;
constexpr int versionWidth = 44;

constexpr float statusFontSize = 17.0f;
constexpr int statusNameGap = 10;

constexpr int sidePanelInsetX = 20;
constexpr int sidePanelInsetY = 18;
constexpr int captionHeight = 20;
constexpr int rowHeight = 22;
constexpr int largeValueHeight = 44;
constexpr int unitColumnWidth = 56;
constexpr int unitGap = 8;
constexpr int unitWidth = 48;
constexpr int sectionGap = 18;
constexpr int helpGap = 14;
constexpr int helpMinimumRoom = 70;
constexpr int helpMaxHeight = 110;
constexpr int helpMaxLines = 6;

constexpr float panelCorner = 16.0f;
constexpr float eqRowCorner = 14.0f;
constexpr float cellCorner = 14.0f;
constexpr int cellPadding = 12;
constexpr int cellTop = 9;
constexpr int cellNameRowHeight = 18;

// Walks down the side panel. Each call draws into a strip removed from the top of area, so rows
// stack in call order; once area is used up, strips come back with zero height.
struct SidePanelCursor
{
    const ShownTextSink& sink;
    juce::Rectangle<int> area;

    void gap (int height) { area.removeFromTop (height); }

    void caption (const juce::String& text, juce::Colour colour)
    {
        sink.text (area.removeFromTop (captionHeight), text, uiFont (14.0f, juce::Font::bold), colour,
                   juce::Justification::centredLeft);
    }

    void labelAndValue (const juce::String& label, const juce::String& value)
    {
        // Label and value share one row, the label dim at the left and the value light at the
        // right.
        const auto row = area.removeFromTop (rowHeight);
        const auto font = uiFont (14.0f, juce::Font::plain);
        sink.text (row, label, font, Palette::textDim, juce::Justification::centredLeft);
        sink.text (row, value, font, Palette::textLight, juce::Justification::centredRight);
    }

    void largeValue (const juce::String& value, juce::Colour colour, const juce::String& unit)
    {
        const auto row = area.removeFromTop (largeValueHeight);
        // The value is right-aligned in the row less the 56 px unit column. The unit starts 8 px
        // into that column, and its 48 px fill the rest.
        sink.text ({row.getX(), row.getY(), row.getWidth() - unitColumnWidth, row.getHeight()}, value,
                   uiFont (36.0f, juce::Font::bold), colour, juce::Justification::centredRight);
        sink.text ({row.getRight() - unitColumnWidth + unitGap, row.getY(), unitWidth, row.getHeight()}, unit,
                   uiFont (14.0f, juce::Font::plain), Palette::textDim, juce::Justification::centredLeft);
    }
};
} // namespace

juce::String AurelithEditor::getStatusText() const
{
    return EditorModel::statusText (statusCode, statusDetail, language);
}

void AurelithEditor::paint (juce::Graphics& g)
{
    // The page's kept image of what lies beneath it, when it must be drawn again, is begun on
    // another thread while the editor paints itself.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The page's drawing starts before anything else so it runs while the editor paints. Its
    // result tells layerMayShareRows how many threads are already busy.
    const bool pageDrawsAhead =
        page == 0 ? spectrumView.startDrawingBeneath (scale) : dynamicsView.startDrawingBeneath (scale);
    drawStaticLayer (g, layerMayShareRows (pageDrawsAhead));
    paintHeader (g);
    const ShownTextSink sink{&g, nullptr};
    paintStatusLine (sink);
    paintSidePanel (sink);

    // The band table is painted only on page 0, matching staticPanels, which adds its cells only
    // there.
    if (page == 0)
        paintBandTable (sink);
}

// For example, on two usable processors the layer uses a second thread only when the page is not
// drawing ahead.
bool AurelithEditor::layerMayShareRows (bool pageDrawsAhead)
{
    // Only where a processor is free for the thread beside this one and the page's: three
    // threads on two processors wait on each other (a resize at 200 % took 1 to 2 ms longer).
    return platform::usableProcessorCount() > (pageDrawsAhead ? 2 : 1);
}

void AurelithEditor::drawStaticLayer (juce::Graphics& g, bool secondThread)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Beneath a page that draws what lies beneath it itself, the layer is never shown.
    const bool pageDrawsBeneath =
        page == 0 ? spectrumView.drawsWhatLiesBeneathAt (scale) : dynamicsView.drawsWhatLiesBeneathAt (scale);
    // The panels come from sidePanelArea, eqRowArea and bandTableArea, which EditorLayout::compute
    // places from width, height and page alone, so this key covers them. Language moves only the
    // trim label and needs no redraw.
    const StaticLayerKey key{getWidth(), getHeight(), page, scale, pageDrawsBeneath};

    if (! (key == staticLayerKey) || ! staticLayer.isValid())
    {
        staticLayerKey = key;
        // The image is allocated at physical resolution, at least 1 px each way: 1300 × 880 at
        // scale 1.5 gives 1950 × 1320.
        staticLayer =
            staticLayerStorage.imageOf (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float) getWidth() * scale)),
                                        juce::jmax (1, juce::roundToInt ((float) getHeight() * scale)));
        const juce::Component& pageView = page == 0 ? static_cast<juce::Component&> (spectrumView) : dynamicsView;
        // The page view's bounds are passed only when the page draws beneath itself; otherwise an
        // empty rectangle is passed.
        drawBackgroundWithPanels (staticLayer, getLocalBounds().toFloat(), scale, staticPanels(),
                                  pageDrawsBeneath ? pageView.getBounds().toFloat() : juce::Rectangle<float>(),
                                  secondThread);
    }

    // The 1 / scale transform maps the physical-pixel image back onto the editor's logical
    // coordinates.
    g.drawImageTransformed (staticLayer, juce::AffineTransform::scale (1.0f / scale));
}

std::vector<RoundedPanel> AurelithEditor::staticPanels() const
{
    // The side panel is always a panel, while page 1 has no EQ row or band table to add.
    std::vector<RoundedPanel> panels{{sidePanelArea.toFloat(), panelCorner}};
    if (page != 0)
        return panels;

    panels.push_back ({eqRowArea.toFloat(), eqRowCorner});
    // This uses bandTableCell with the same count as paintBandTable, so each rounded cell sits
    // exactly under its row's text.
    for (int i = 0; i < (int) bandRows.size(); ++i)
        panels.push_back (
            {EditorLayout::bandTableCell (bandTableArea, (int) bandRows.size(), i).toFloat(), cellCorner});
    return panels;
}

void AurelithEditor::paintHeader (juce::Graphics& g) const
{
    const auto h = headerArea;
    const int half = h.getHeight() / 2;
    const int rest = h.getHeight() - half;

    // The logo is centred vertically: a 72 px header puts the 46 px logo 13 px down.
    const juce::Rectangle<float> logo ((float) h.getX(), (float) (h.getY() + (h.getHeight() - (int) logoSize) / 2),
                                       logoSize, logoSize);
    g.setGradientFill (
        juce::ColourGradient (logoTopLeft, logo.getTopLeft(), logoBottomRight, logo.getBottomRight(), false));
    g.fillRoundedRectangle (logo, logoCorner);

    g.setColour (juce::Colours::white.withAlpha (logoBarAlpha));
    // The bars stand on a baseline 36 px below the logo's top, with left edges 8 px apart starting
    // at 4.5 px. Each height is a fraction of logoBarMaxHeight, so the third, at 0.85, is about
    // 24.2 px tall.
    for (int i = 0; i < (int) std::size (logoBarHeights); ++i)
    {
        const float height = logoBarMaxHeight * logoBarHeights[i];
        g.fillRoundedRectangle (logo.getX() + logoBarLeft + logoBarStride * (float) i,
                                logo.getY() + logoBarBottom - height, logoBarWidth, height, logoBarCorner);
    }

    auto maker = uiFont (13.0f, juce::Font::bold);
    maker.setExtraKerningFactor (makerKerning);
    g.setFont (maker);
    g.setColour (Palette::accentOrange);
    // The maker name is bottom-aligned in the upper half and the product name top-aligned in the
    // lower, so the two meet at the header's middle. The final true makes drawText end text that
    // does not fit with an ellipsis.
    g.drawText (
        makerName,
        juce::Rectangle<int> (h.getX() + titleLeft, h.getY() + 6, titleWidth, juce::jmax (0, half - 6)).toFloat(),
        juce::Justification::bottomLeft, true);

    g.setFont (uiFont (24.0f, juce::Font::bold));
    g.setColour (Palette::textLight);
    g.drawText (
        productName,
        juce::Rectangle<int> (h.getX() + titleLeft, h.getY() + half, titleWidth, juce::jmax (0, rest - 4)).toFloat(),
        juce::Justification::topLeft, true);

    g.setFont (makeFont (13.0f));
    g.setColour (Palette::textDim);
    // The version shares the lower half, starting 118 px right of the title's left edge.
    g.drawText (aurelithVersionString,
                juce::Rectangle<int> (h.getX() + versionLeft, h.getY() + half, versionWidth, juce::jmax (0, rest - 6))
                    .toFloat(),
                juce::Justification::centredLeft, true);
}

void AurelithEditor::paintStatusLine (const ShownTextSink& sink) const
{
    // The status area is recomputed from the buttons' actual bounds rather than stored layout
    // fields, so it follows wherever resized put them.
    const auto s = EditorLayout::statusArea (headerArea, removeButton.getBounds(), spectrumTab.getBounds());
    const auto plainFont = uiFont (statusFontSize, juce::Font::plain);
    const auto kind = EditorModel::statusLineKind (loading, referenceName, statusCode);

    switch (kind)
    {
        case EditorModel::StatusLineKind::loading:
            sink.text (s, getStatusText(), plainFont, Palette::accentOrange, juce::Justification::centredLeft);
            break;

        case EditorModel::StatusLineKind::reference:
        {
            const auto& label = getUiText (language)[TextId::referenceLabel];
            sink.text (s, label, plainFont, Palette::textDim, juce::Justification::centredLeft);

            // The label is measured in the font it is drawn with, truncated, and the name starts
            // 10 px after it. The name's width is clamped at 0 when the label fills the line.
            const int labelWidth = (int) plainFont.getStringWidthFloat (label);
            const juce::Rectangle<int> name (s.getX() + labelWidth + statusNameGap, s.getY(),
                                             juce::jmax (0, s.getWidth() - labelWidth - statusNameGap), s.getHeight());
            sink.text (name, referenceName, uiFont (statusFontSize, juce::Font::bold), Palette::refOrange,
                       juce::Justification::centredLeft);
            break;
        }

        case EditorModel::StatusLineKind::error:
        case EditorModel::StatusLineKind::plain:
            // Error and plain lines share one draw and differ only in colour.
            sink.text (s, getStatusText(), plainFont,
                       kind == EditorModel::StatusLineKind::error ? Palette::positiveRed : Palette::textDim,
                       juce::Justification::centredLeft);
            break;
    }
}

void AurelithEditor::paintSidePanel (const ShownTextSink& sink) const
{
    using namespace EditorModel;
    const auto& t = getUiText (language);

    const auto& p = sidePanelArea;
    // The cursor's area is the panel inset 20 px at the sides and 18 px at top and bottom, clamped
    // at 0.
    SidePanelCursor panel{sink,
                          {p.getX() + sidePanelInsetX, p.getY() + sidePanelInsetY,
                           juce::jmax (0, p.getWidth() - 2 * sidePanelInsetX),
                           juce::jmax (0, p.getHeight() - 2 * sidePanelInsetY)}};

    panel.caption (t[TextId::mixIntegrated], Palette::mixCyan);
    panel.largeValue (formatOrDash (mixIntegratedLufs), Palette::textLight, "LUFS");
    panel.labelAndValue (t[TextId::shortTerm], formatOrDash (mixShortTermLufs) + " LUFS");
    panel.labelAndValue (t[TextId::analysed], formatAnalysedTime (analysedSeconds));
    panel.gap (sectionGap);

    panel.caption (t[TextId::referenceIntegrated], Palette::refOrange);
    panel.largeValue (formatOrDash (refIntegratedLufs), Palette::textLight, "LUFS");
    panel.gap (sectionGap);

    panel.caption (t[TextId::playbackGain], Palette::textLight);
    // The playback gain is drawn in reference orange while auto gain is on.
    panel.largeValue (formatSignedDb (refGainDb, 1), autoGainOn ? Palette::refOrange : Palette::textLight, "dB");

    // The caption reads manual trim when auto gain is off; otherwise it reads matched or still
    // waiting.
    const auto gainCaption =
        ! autoGainOn ? TextId::manualTrim : (autoGainMatched ? TextId::autoMatched : TextId::autoWaiting);
    const auto captionFont = uiFont (13.5f, juce::Font::plain);
    sink.text (panel.area.removeFromTop (rowHeight), t[gainCaption], captionFont, Palette::textDim,
               juce::Justification::centredLeft);
    panel.gap (helpGap);

    // The rows above take 308 px. At height 800 the page 0 side panel is 506 tall, leaving 162 px,
    // so the help shows, capped at 110 px and six lines.
    if (panel.area.getHeight() > helpMinimumRoom)
        sink.fittedText (panel.area.removeFromTop (helpMaxHeight),
                         t[page == 1 ? TextId::dynamicsHelp : TextId::spectrumHelp], captionFont, Palette::textDim,
                         juce::Justification::topLeft, helpMaxLines);
}

void AurelithEditor::paintBandTable (const ShownTextSink& sink) const
{
    const int numRows = (int) bandRows.size();

    for (int i = 0; i < numRows; ++i)
    {
        const auto& row = bandRows[(size_t) i];
        const auto cell = EditorLayout::bandTableCell (bandTableArea, numRows, i);

        // With the 76 px table, inner is 58 px: an 18 px name row with a 40 px value area below
        // it.
        const int tx = cell.getX() + cellPadding;
        const int tw = juce::jmax (0, cell.getWidth() - 2 * cellPadding);
        const int inner = juce::jmax (0, cell.getHeight() - 2 * cellTop);
        const int nameRow = juce::jmin (inner, cellNameRowHeight);
        const juce::Rectangle<int> nameArea (tx, cell.getY() + cellTop, tw, nameRow);

        // The name and the range share the name row, one left-justified and one right-justified.
        sink.text (nameArea, row.name, uiFont (14.0f, juce::Font::bold), Palette::textDim,
                   juce::Justification::centredLeft);
        sink.text (nameArea, row.range, makeFont (12.5f), Palette::textDim, juce::Justification::centredRight);

        const juce::Rectangle<int> valueArea (tx, cell.getY() + cellTop + nameRow, tw, inner - nameRow);
        const auto valueFont = uiFont (26.0f, juce::Font::bold);
        // A row with a value shows its signed mean in bandValueColour. Without one it shows "REF
        // CUT" when the row reaches above the cutoff limit, and "--" otherwise.
        if (row.hasValue)
            sink.text (valueArea, formatSignedDb (row.differenceDb, 1) + " dB", valueFont,
                       EditorModel::bandValueColour (row.differenceDb), juce::Justification::centred);
        else
            sink.text (valueArea, row.refCut ? "REF CUT" : "--", valueFont, Palette::textDim,
                       juce::Justification::centred);
    }
}
