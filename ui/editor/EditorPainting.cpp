#include "ui/editor/AurelithEditor.h"

#include "ui/editor/EditorLayout.h"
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

struct SidePanelCursor
{
    juce::Graphics& g;
    juce::Rectangle<int> area;

    void gap (int height) { area.removeFromTop (height); }

    void caption (const juce::String& text, juce::Colour colour)
    {
        g.setFont (uiFont (14.0f, juce::Font::bold));
        g.setColour (colour);
        g.drawText (text, area.removeFromTop (captionHeight).toFloat(), juce::Justification::centredLeft, true);
    }

    void labelAndValue (const juce::String& label, const juce::String& value)
    {
        const auto row = area.removeFromTop (rowHeight).toFloat();
        g.setFont (uiFont (14.0f, juce::Font::plain));
        g.setColour (Palette::textDim);
        g.drawText (label, row, juce::Justification::centredLeft, true);
        g.setColour (Palette::textLight);
        g.drawText (value, row, juce::Justification::centredRight, true);
    }

    void largeValue (const juce::String& value, juce::Colour colour, const juce::String& unit)
    {
        const auto row = area.removeFromTop (largeValueHeight);
        g.setFont (uiFont (36.0f, juce::Font::bold));
        g.setColour (colour);
        g.drawText (
            value,
            juce::Rectangle<int> (row.getX(), row.getY(), row.getWidth() - unitColumnWidth, row.getHeight()).toFloat(),
            juce::Justification::centredRight, true);
        g.setFont (uiFont (14.0f, juce::Font::plain));
        g.setColour (Palette::textDim);
        g.drawText (
            unit,
            juce::Rectangle<int> (row.getRight() - unitColumnWidth + unitGap, row.getY(), unitWidth, row.getHeight())
                .toFloat(),
            juce::Justification::centredLeft, true);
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
    if (page == 0)
        spectrumView.startDrawingBeneath (scale);
    else
        dynamicsView.startDrawingBeneath (scale);
    drawStaticLayer (g);
    paintHeader (g);
    paintStatusLine (g);
    paintSidePanel (g);

    if (page == 0)
        paintBandTable (g);
}

void AurelithEditor::drawStaticLayer (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Beneath a page that draws what lies beneath it itself, the layer is never shown.
    const bool pageDrawsBeneath =
        page == 0 ? spectrumView.drawsWhatLiesBeneathAt (scale) : dynamicsView.drawsWhatLiesBeneathAt (scale);
    const StaticLayerKey key{getWidth(), getHeight(), page, scale, pageDrawsBeneath};

    if (! (key == staticLayerKey) || ! staticLayer.isValid())
    {
        staticLayerKey = key;
        staticLayer =
            staticLayerStorage.imageOf (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float) getWidth() * scale)),
                                        juce::jmax (1, juce::roundToInt ((float) getHeight() * scale)));
        const juce::Component& pageView = page == 0 ? static_cast<juce::Component&> (spectrumView) : dynamicsView;
        drawBackgroundWithPanels (staticLayer, getLocalBounds().toFloat(), scale, staticPanels(),
                                  pageDrawsBeneath ? pageView.getBounds().toFloat() : juce::Rectangle<float>());
    }

    g.drawImageTransformed (staticLayer, juce::AffineTransform::scale (1.0f / scale));
}

std::vector<RoundedPanel> AurelithEditor::staticPanels() const
{
    std::vector<RoundedPanel> panels{{sidePanelArea.toFloat(), panelCorner}};
    if (page != 0)
        return panels;

    panels.push_back ({eqRowArea.toFloat(), eqRowCorner});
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

    const juce::Rectangle<float> logo ((float) h.getX(), (float) (h.getY() + (h.getHeight() - (int) logoSize) / 2),
                                       logoSize, logoSize);
    g.setGradientFill (
        juce::ColourGradient (logoTopLeft, logo.getTopLeft(), logoBottomRight, logo.getBottomRight(), false));
    g.fillRoundedRectangle (logo, logoCorner);

    g.setColour (juce::Colours::white.withAlpha (logoBarAlpha));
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
    g.drawText (aurelithVersionString,
                juce::Rectangle<int> (h.getX() + versionLeft, h.getY() + half, versionWidth, juce::jmax (0, rest - 6))
                    .toFloat(),
                juce::Justification::centredLeft, true);
}

void AurelithEditor::paintStatusLine (juce::Graphics& g) const
{
    const auto s = EditorLayout::statusArea (headerArea, removeButton.getBounds(), spectrumTab.getBounds());
    const auto plainFont = uiFont (statusFontSize, juce::Font::plain);
    g.setFont (plainFont);

    const auto kind = EditorModel::statusLineKind (loading, referenceName, statusCode);

    switch (kind)
    {
        case EditorModel::StatusLineKind::loading:
            g.setColour (Palette::accentOrange);
            g.drawText (getStatusText(), s.toFloat(), juce::Justification::centredLeft, true);
            break;

        case EditorModel::StatusLineKind::reference:
        {
            const auto& label = getUiText (language)[TextId::referenceLabel];
            g.setColour (Palette::textDim);
            g.drawText (label, s.toFloat(), juce::Justification::centredLeft, true);

            const int labelWidth = (int) plainFont.getStringWidthFloat (label);
            const juce::Rectangle<int> name (s.getX() + labelWidth + statusNameGap, s.getY(),
                                             juce::jmax (0, s.getWidth() - labelWidth - statusNameGap), s.getHeight());
            g.setFont (uiFont (statusFontSize, juce::Font::bold));
            g.setColour (Palette::refOrange);
            g.drawText (referenceName, name.toFloat(), juce::Justification::centredLeft, true);
            break;
        }

        case EditorModel::StatusLineKind::error:
        case EditorModel::StatusLineKind::plain:
            g.setColour (kind == EditorModel::StatusLineKind::error ? Palette::positiveRed : Palette::textDim);
            g.drawText (getStatusText(), s.toFloat(), juce::Justification::centredLeft, true);
            break;
    }
}

void AurelithEditor::paintSidePanel (juce::Graphics& g) const
{
    using namespace EditorModel;
    const auto& t = getUiText (language);

    const auto& p = sidePanelArea;
    SidePanelCursor panel{g,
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
    panel.largeValue (formatSignedDb (refGainDb, 1), autoGainOn ? Palette::refOrange : Palette::textLight, "dB");

    const auto gainCaption =
        ! autoGainOn ? TextId::manualTrim : (autoGainMatched ? TextId::autoMatched : TextId::autoWaiting);
    g.setFont (uiFont (13.5f, juce::Font::plain));
    g.setColour (Palette::textDim);
    g.drawText (t[gainCaption], panel.area.removeFromTop (rowHeight).toFloat(), juce::Justification::centredLeft, true);
    panel.gap (helpGap);

    if (panel.area.getHeight() > helpMinimumRoom)
        g.drawFittedText (t[page == 1 ? TextId::dynamicsHelp : TextId::spectrumHelp],
                          panel.area.removeFromTop (helpMaxHeight), juce::Justification::topLeft, helpMaxLines, 0.0f);
}

void AurelithEditor::paintBandTable (juce::Graphics& g) const
{
    const int numRows = (int) bandRows.size();

    for (int i = 0; i < numRows; ++i)
    {
        const auto& row = bandRows[(size_t) i];
        const auto cell = EditorLayout::bandTableCell (bandTableArea, numRows, i);

        const int tx = cell.getX() + cellPadding;
        const int tw = juce::jmax (0, cell.getWidth() - 2 * cellPadding);
        const int inner = juce::jmax (0, cell.getHeight() - 2 * cellTop);
        const int nameRow = juce::jmin (inner, cellNameRowHeight);
        const juce::Rectangle<int> nameArea (tx, cell.getY() + cellTop, tw, nameRow);

        g.setColour (Palette::textDim);
        g.setFont (uiFont (14.0f, juce::Font::bold));
        g.drawText (row.name, nameArea.toFloat(), juce::Justification::centredLeft, true);
        g.setFont (makeFont (12.5f));
        g.drawText (row.range, nameArea.toFloat(), juce::Justification::centredRight, true);

        const juce::Rectangle<int> valueArea (tx, cell.getY() + cellTop + nameRow, tw, inner - nameRow);
        g.setFont (uiFont (26.0f, juce::Font::bold));
        if (row.hasValue)
        {
            g.setColour (EditorModel::bandValueColour (row.differenceDb));
            g.drawText (formatSignedDb (row.differenceDb, 1) + " dB", valueArea.toFloat(), juce::Justification::centred,
                        true);
        }
        else
        {
            g.setColour (Palette::textDim);
            g.drawText (row.refCut ? "REF CUT" : "--", valueArea.toFloat(), juce::Justification::centred, true);
        }
    }
}
