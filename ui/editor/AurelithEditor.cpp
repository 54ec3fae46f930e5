#include "ui/editor/AurelithEditor.h"

#include "processor/ParameterLayout.h"
#include "ui/editor/EditorLayout.h"
#include "ui/style/Fonts.h"
#include "ui/style/Palette.h"
#include "ui/text/SettingsFile.h"
#include "ui/spectrum/SpectrumReadout.h"
#include "ui/text/UiText.h"

#include <iterator>
#include <limits>

namespace
{
constexpr int trimTextBoxWidth = 76;
constexpr int trimTextBoxHeight = 26;
constexpr int bandTextBoxWidth = 80;
constexpr int bandTextBoxHeight = 28;
constexpr float loadButtonFontSize = 16.0f;
constexpr float bandTypeFontSize = 15.0f;
constexpr int initialBand = 2;

// The texts the mode and tilt boxes show for their parameters' choices, in choice order.
constexpr TextId modeTexts[] = {TextId::modeAverage, TextId::modeLive};
constexpr TextId tiltTexts[] = {TextId::tiltNone, TextId::tilt3, TextId::tilt45};
static_assert (std::size (modeTexts) == std::size (ParameterChoices::mode));
static_assert (std::size (tiltTexts) == std::size (ParameterChoices::tilt));

// Item IDs start at 1, as the combo-box attachments count them.
template <size_t numItems> void setItemTexts (juce::ComboBox& box, const TextId (&texts)[numItems], const UiText& table)
{
    for (size_t i = 0; i < numItems; ++i)
    {
        const auto& text = table[texts[i]];
        const int itemId = (int) i + 1;
        if (box.indexOfItemId (itemId) < 0)
            box.addItem (text, itemId);
        else
            box.changeItemText (itemId, text);
    }
}

void setAccent (juce::Component& component, juce::Colour colour)
{
    component.getProperties().set (AurelithLookAndFeel::accentProperty, (int) colour.getARGB());
}

// A pair of buttons drawn as one segmented control; their clicks never toggle them: the
// refresh or the state they switch sets the lit one.
void setUpSegment (juce::TextButton& button, int connectedEdges, juce::Colour accent)
{
    button.setClickingTogglesState (false);
    button.setConnectedEdges (connectedEdges);
    setAccent (button, accent);
}

void setUpCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredRight);
    label.setColour (juce::Label::textColourId, Palette::textDim);
}

void setUpBandSlider (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, bandTextBoxWidth, bandTextBoxHeight);
}
} // namespace

AurelithEditor::AurelithEditor (AurelithProcessor& owner)
    : juce::AudioProcessorEditor (owner), audioProcessor (owner), spectrumView (owner.parameters),
      mixIntegratedLufs (-std::numeric_limits<double>::infinity()),
      mixShortTermLufs (-std::numeric_limits<double>::infinity()),
      refIntegratedLufs (-std::numeric_limits<double>::infinity())
{
    setLookAndFeel (&lookAndFeel);
    // JUCE makes the window opaque, which would leave the corners around the rounded tip unpainted.
    tooltipWindow.setOpaque (false);

    // The order children are added in is their z-order: the spectrum view first, then each group.
    addAndMakeVisible (spectrumView);
    spectrumView.onBandSelected = [this] (int band) { selectBand (band); };

    setUpReferenceControls();
    setUpViewControls();
    setUpEqControls();

    bandRows = EditorModel::makeBandRows();

    selectBand (initialBand);

    // The project's own choice first; a project without one opens in the language last chosen.
    const int savedLanguage = audioProcessor.uiLanguage.load();
    const int startLanguage =
        savedLanguage != AurelithProcessor::noUiSetting ? savedLanguage : SettingsFile::readLanguage();
    setLanguage (startLanguage, false);
    setPage (audioProcessor.uiPage.load());

    // The background covers every pixel, so nothing under the window needs painting first.
    setOpaque (true);
    setResizable (true, true);
    setResizeLimits (EditorLayout::minWidth, EditorLayout::minHeight, EditorLayout::maxWidth, EditorLayout::maxHeight);
    setSize (EditorLayout::openingWidth, EditorLayout::openingHeight);

    // The first frame already shows data.
    timerCallback();
    startTimer (refreshIntervalMs);
}

// Loading and removing the reference, MIX/REF, automatic gain and the trim.
void AurelithEditor::setUpReferenceControls()
{
    auto& parameters = audioProcessor.parameters;

    loadButton.getProperties().set (AurelithLookAndFeel::primaryProperty, true);
    addAndMakeVisible (loadButton);
    loadButton.onClick = [this] { openReferenceChooser(); };

    addAndMakeVisible (removeButton);
    removeButton.setTooltip (getUiText (UiLanguage::english)[TextId::removeReference]);
    removeButton.onClick = [this] { audioProcessor.clearReference(); };

    for (auto* button : {&mixButton, &refButton})
        addAndMakeVisible (*button);
    setUpSegment (mixButton, juce::Button::ConnectedOnRight, Palette::mixCyan);
    setUpSegment (refButton, juce::Button::ConnectedOnLeft, Palette::refOrange);
    mixButton.onClick = [this] { setMonitor (0); };
    refButton.onClick = [this] { setMonitor (1); };

    addAndMakeVisible (autoGainToggle);
    autoGainAttachment = std::make_unique<ButtonAttachment> (parameters, ParameterIds::autoGain, autoGainToggle);

    setUpCaption (trimLabel, getUiText (UiLanguage::english)[TextId::refTrim]);
    addAndMakeVisible (trimLabel);

    trimSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    trimSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, trimTextBoxWidth, trimTextBoxHeight);
    trimSlider.setTextValueSuffix (" dB");
    trimSlider.setColour (juce::Slider::thumbColourId, Palette::refOrange);
    addAndMakeVisible (trimSlider);
    trimAttachment = std::make_unique<SliderAttachment> (parameters, ParameterIds::trim, trimSlider);
    // After the attachment, which would otherwise take over the double-click value.
    trimSlider.setDoubleClickReturnValue (true, 0.0);
}

// The spectrum's mode, smoothing and tilt, the reset, the page tabs and the language buttons.
void AurelithEditor::setUpViewControls()
{
    auto& parameters = audioProcessor.parameters;

    const auto& english = getUiText (UiLanguage::english);
    setItemTexts (modeBox, modeTexts, english);
    smoothingBox.addItemList (ParameterChoices::asStringArray (ParameterChoices::smoothing), 1);
    setItemTexts (tiltBox, tiltTexts, english);
    for (auto* box : {&modeBox, &smoothingBox, &tiltBox})
        addAndMakeVisible (*box);
    modeAttachment = std::make_unique<ComboBoxAttachment> (parameters, ParameterIds::mode, modeBox);
    smoothingAttachment = std::make_unique<ComboBoxAttachment> (parameters, ParameterIds::smoothing, smoothingBox);
    tiltAttachment = std::make_unique<ComboBoxAttachment> (parameters, ParameterIds::tilt, tiltBox);

    addAndMakeVisible (resetButton);
    resetButton.onClick = [this] { audioProcessor.resetAnalysis(); };

    addChildComponent (dynamicsView);
    // Only the background layer lies beneath the pages, so each page keeps a copy of it and
    // repaints without the editor. (Both views write the gradient into their own kept images,
    // with their panels, faster than they copy and blend; the copy serves where they draw
    // directly.)
    const auto backgroundBeneath = [this] (const juce::Component& pageView)
    {
        return [this, &pageView] (juce::Graphics& g)
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.addTransform (juce::AffineTransform::translation ((float) -pageView.getX(), (float) -pageView.getY()));
            drawStaticLayer (g, layerMayShareRows (false));
        };
    };
    spectrumView.setBackdrop (backgroundBeneath (spectrumView));
    dynamicsView.setBackdrop (backgroundBeneath (dynamicsView), true);

    setUpSegment (spectrumTab, juce::Button::ConnectedOnRight, Palette::accentOrange);
    setUpSegment (dynamicsTab, juce::Button::ConnectedOnLeft, Palette::accentOrange);
    addAndMakeVisible (spectrumTab);
    addAndMakeVisible (dynamicsTab);
    spectrumTab.onClick = [this] { setPage (0); };
    dynamicsTab.onClick = [this] { setPage (1); };

    setUpSegment (englishButton, juce::Button::ConnectedOnRight, Palette::accentOrange);
    setUpSegment (thaiButton, juce::Button::ConnectedOnLeft, Palette::accentOrange);
    addAndMakeVisible (englishButton);
    addAndMakeVisible (thaiButton);
    englishButton.onClick = [this] { setLanguage (UiLanguage::english, true); };
    thaiButton.onClick = [this] { setLanguage (UiLanguage::thai, true); };
}

// The EQ switch, the band buttons and the selected band's row.
void AurelithEditor::setUpEqControls()
{
    auto& parameters = audioProcessor.parameters;

    eqButton.setClickingTogglesState (true);
    setAccent (eqButton, Palette::eqGreen);
    addAndMakeVisible (eqButton);
    eqOnAttachment = std::make_unique<ButtonAttachment> (parameters, ParameterIds::eqOn, eqButton);

    for (int i = 0; i < numEqBands; ++i)
    {
        auto& button = bandButtons[(size_t) i];
        button.setButtonText (juce::String (i + 1));
        button.setClickingTogglesState (false);
        setAccent (button, bandColour (i));
        button.onClick = [this, i] { selectBand (i); };
        addAndMakeVisible (button);
    }

    bandTypeLabel.setFont (uiFont (bandTypeFontSize, juce::Font::bold));
    bandTypeLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (bandTypeLabel);

    for (auto [slider, label, text] :
         {std::tuple (&freqSlider, &freqLabel, "Freq"), std::tuple (&gainSlider, &gainLabel, "Gain"),
          std::tuple (&qSlider, &qLabel, "Q")})
    {
        setUpBandSlider (*slider);
        addAndMakeVisible (*slider);
        setUpCaption (*label, text);
        addAndMakeVisible (*label);
    }
    freqSlider.setTextValueSuffix (" Hz");
    gainSlider.setTextValueSuffix (" dB");

    addAndMakeVisible (bandOnToggle);
    addAndMakeVisible (flatEqButton);
    flatEqButton.onClick = [this] { flattenEq(); };
}

AurelithEditor::~AurelithEditor()
{
    // No tick may run while members go; the look-and-feel must be gone from every child before
    // its member is destroyed (it is declared first, so it is destroyed last).
    stopTimer();
    setLookAndFeel (nullptr);
}

void AurelithEditor::resized()
{
    const auto text = loadButton.getButtonText();
    const int textWidth = (int) uiFont (loadButtonFontSize, juce::Font::bold).getStringWidthFloat (text);
    const auto l = EditorLayout::compute (getWidth(), getHeight(), page, language, textWidth);

    headerArea = l.headerArea;
    sidePanelArea = l.sidePanelArea;
    bandTableArea = l.bandTableArea;
    eqRowArea = l.eqRowArea;

    thaiButton.setBounds (l.thaiButton);
    englishButton.setBounds (l.englishButton);
    dynamicsTab.setBounds (l.dynamicsTab);
    spectrumTab.setBounds (l.spectrumTab);
    loadButton.setBounds (l.loadButton);
    removeButton.setBounds (l.removeButton);

    mixButton.setBounds (l.mixButton);
    refButton.setBounds (l.refButton);
    autoGainToggle.setBounds (l.autoGainToggle);
    trimLabel.setBounds (l.trimLabel);
    trimSlider.setBounds (l.trimSlider);
    resetButton.setBounds (l.resetButton);
    tiltBox.setBounds (l.tiltBox);
    smoothingBox.setBounds (l.smoothingBox);
    modeBox.setBounds (l.modeBox);

    if (page == 1)
    {
        // The spectrum page's controls are hidden and keep their last bounds.
        dynamicsView.setBounds (l.pageView);
        return;
    }

    eqButton.setBounds (l.eqButton);
    for (size_t i = 0; i < bandButtons.size(); ++i)
        bandButtons[i].setBounds (l.bandButtons[i]);
    bandTypeLabel.setBounds (l.bandTypeLabel);
    flatEqButton.setBounds (l.flatEqButton);
    bandOnToggle.setBounds (l.bandOnToggle);
    freqLabel.setBounds (l.freqLabel);
    freqSlider.setBounds (l.freqSlider);
    gainLabel.setBounds (l.gainLabel);
    gainSlider.setBounds (l.gainSlider);
    qLabel.setBounds (l.qLabel);
    qSlider.setBounds (l.qSlider);
    spectrumView.setBounds (l.pageView);
}

void AurelithEditor::selectBand (int band)
{
    const int b = juce::jlimit (0, numEqBands - 1, band);
    selectedBand = b;
    spectrumView.selectedIndex = b;
    spectrumView.repaint();

    // All four go before any is made, so no control is ever attached to two parameters.
    freqAttachment.reset();
    gainAttachment.reset();
    qAttachment.reset();
    bandOnAttachment.reset();

    auto& parameters = audioProcessor.parameters;
    freqAttachment =
        std::make_unique<SliderAttachment> (parameters, bandParameterId (b, BandParameter::frequency), freqSlider);
    gainAttachment =
        std::make_unique<SliderAttachment> (parameters, bandParameterId (b, BandParameter::gain), gainSlider);
    qAttachment = std::make_unique<SliderAttachment> (parameters, bandParameterId (b, BandParameter::q), qSlider);
    bandOnAttachment =
        std::make_unique<ButtonAttachment> (parameters, bandParameterId (b, BandParameter::on), bandOnToggle);

    const auto& defaults = eqBandDefaults[b];
    gainSlider.setDoubleClickReturnValue (true, 0.0);
    freqSlider.setDoubleClickReturnValue (true, (double) defaults.frequencyHz);
    qSlider.setDoubleClickReturnValue (true, (double) defaults.q);

    const auto colour = bandColour (b);
    for (auto* slider : {&freqSlider, &gainSlider, &qSlider})
        slider->setColour (juce::Slider::thumbColourId, colour);
    bandOnToggle.setColour (juce::ToggleButton::tickColourId, colour);

    bandTypeLabel.setText (SpectrumReadout::bandTypeName (b), juce::dontSendNotification);
    bandTypeLabel.setColour (juce::Label::textColourId, colour);

    for (int i = 0; i < numEqBands; ++i)
        bandButtons[(size_t) i].setToggleState (i == b, juce::dontSendNotification);
}

void AurelithEditor::setLanguage (int newLanguage, bool persist)
{
    language = newLanguage == UiLanguage::thai ? UiLanguage::thai : UiLanguage::english;
    audioProcessor.uiLanguage = language;

    if (persist)
        SettingsFile::writeLanguage (language);

    applyLanguageTexts();
}

void AurelithEditor::applyLanguageTexts()
{
    using namespace EditorModel;
    const auto& t = getUiText (language);

    englishButton.setToggleState (language == UiLanguage::english, juce::dontSendNotification);
    thaiButton.setToggleState (language == UiLanguage::thai, juce::dontSendNotification);

    loadButton.setButtonText (t[TextId::loadReference]);
    removeButton.setTooltip (t[TextId::removeReference]);
    trimLabel.setText (t[TextId::refTrim], juce::dontSendNotification);
    resetButton.setButtonText (t[TextId::resetAnalysis]);

    // The boxes are re-selected without notification so the shown text follows the language
    // while the attachments see no change.
    const int modeId = modeBox.getSelectedId();
    const int tiltId = tiltBox.getSelectedId();
    setItemTexts (modeBox, modeTexts, t);
    setItemTexts (tiltBox, tiltTexts, t);
    for (auto [box, id] : {std::pair (&modeBox, modeId), std::pair (&tiltBox, tiltId)})
    {
        box->setSelectedId (0, juce::dontSendNotification);
        box->setSelectedId (id, juce::dontSendNotification);
    }

    spectrumView.setTitle (t[TextId::differenceTitle]);
    spectrumTab.setButtonText (t[TextId::spectrumTab]);
    dynamicsTab.setButtonText (t[TextId::dynamicsTab]);

    resized();
    repaint();
}

void AurelithEditor::setPage (int newPage)
{
    page = newPage == 1 ? 1 : 0;
    audioProcessor.uiPage = page;

    spectrumTab.setToggleState (page == 0, juce::dontSendNotification);
    dynamicsTab.setToggleState (page == 1, juce::dontSendNotification);

    spectrumView.setVisible (page == 0);
    dynamicsView.setVisible (page == 1);

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &modeBox, &smoothingBox, &tiltBox, &eqButton, &bandTypeLabel, &freqSlider, &gainSlider, &qSlider,
             &freqLabel, &gainLabel, &qLabel, &bandOnToggle, &flatEqButton})
        c->setVisible (page == 0);
    for (auto& button : bandButtons)
        button.setVisible (page == 0);

    dynamicsTick = 0;

    resized();
    repaint();
}
