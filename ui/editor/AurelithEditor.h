#pragma once

#include "processor/AurelithProcessor.h"
#include "ui/style/AurelithLookAndFeel.h"
#include "ui/editor/BandRow.h"
#include "ui/dynamics/DynamicsView.h"
#include "ui/editor/EditorModel.h"
#include "ui/editor/ShownPieces.h"
#include "ui/style/PanelledBackground.h"
#include "ui/style/ReusedImageStorage.h"
#include "ui/style/SharedDefaultLookAndFeel.h"
#include "ui/spectrum/SpectrumView.h"
#include "ui/editor/VBlankFallback.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

// The plug-in's window: header, control row, the spectrum or dynamics page, the side panel and,
// on the spectrum page, the EQ row and the band table. Its 33 ms timer pulls the processor's
// state into the display members (EditorRefresh.cpp), paint draws them (EditorPainting.cpp), the
// user's presses and drops act on the processor (EditorActions.cpp), and the geometry comes from
// EditorLayout. Everything here runs on the message thread.
//
// Members are declared in the order they must be built; the destructor depends on the reverse:
// every attachment goes before the control it drives, the look-and-feel outlives every child.
// Controls and display state are public so tests and tools can inspect the window as it is.
class AurelithEditor : public juce::AudioProcessorEditor, public juce::FileDragAndDropTarget, public juce::Timer
{
public:
    explicit AurelithEditor (AurelithProcessor& processor);
    ~AurelithEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // The refresh: pulls parameters, analysis, status and reference into the display members.
    void timerCallback() override;

    // Makes band (clamped to 0..6) the one the EQ row edits.
    void selectBand (int band);
    // Switches every language-dependent text; persist also stores the choice in the settings file.
    void setLanguage (int newLanguage, bool persist);
    // Shows the spectrum page (0) or the dynamics page (1).
    void setPage (int newPage);

    // The status line's text in the current language.
    juce::String getStatusText() const;

    void openReferenceChooser();
    void setMonitor (int value);
    // Sets one parameter to a plain value inside its own change gesture; an unknown ID does nothing.
    void setParameterWithGesture (const juce::String& parameterId, float plainValue);
    // Every band back to 0 dB at its default frequency and Q, switched on: 28 gestures.
    void flattenEq();

    static constexpr int refreshIntervalMs = 33;
    static constexpr int dynamicsRefreshEveryTicks = 3;

    AurelithProcessor& audioProcessor;
    // First: the fonts of every child built below already resolve to the UI typeface.
    SharedDefaultLookAndFeel defaultLookAndFeel;
    AurelithLookAndFeel lookAndFeel;
    // Tooltips show only through a TooltipWindow, and inside a plug-in nothing else makes one.
    // Not opaque (the constructor says so): the tip is a rounded box over the window.
    juce::TooltipWindow tooltipWindow{this};

    SpectrumView spectrumView;
    DynamicsView dynamicsView;

    juce::TextButton loadButton{"Load Reference..."};
    juce::TextButton removeButton{"X"};
    juce::TextButton mixButton{"MIX"};
    juce::TextButton refButton{"REF"};
    juce::ToggleButton autoGainToggle{"Auto Gain Match"};
    juce::Slider trimSlider;
    juce::Label trimLabel;
    juce::ComboBox modeBox;
    juce::ComboBox smoothingBox;
    juce::ComboBox tiltBox;
    juce::TextButton resetButton{"Reset Analysis"};
    juce::TextButton englishButton{"EN"};
    juce::TextButton thaiButton{"TH"};
    juce::TextButton spectrumTab{"SPECTRUM"};
    juce::TextButton dynamicsTab{"DYNAMICS"};

    int page = 0;         // 0 spectrum, 1 dynamics
    int dynamicsTick = 0; // ticks since the dynamics page was opened
    int language = 0;     // 0 English, 1 Thai

    juce::TextButton eqButton{"EQ"};
    std::array<juce::TextButton, numEqBands> bandButtons;
    juce::Label bandTypeLabel;
    juce::Slider freqSlider, gainSlider, qSlider;
    juce::Label freqLabel, gainLabel, qLabel;
    juce::ToggleButton bandOnToggle{"On"};
    juce::TextButton flatEqButton{"Flat EQ"};

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    std::unique_ptr<ButtonAttachment> autoGainAttachment, eqOnAttachment, bandOnAttachment;
    std::unique_ptr<SliderAttachment> trimAttachment, freqAttachment, gainAttachment, qAttachment;
    std::unique_ptr<ComboBoxAttachment> modeAttachment, smoothingAttachment, tiltAttachment;

    std::unique_ptr<juce::FileChooser> fileChooser; // kept while its asynchronous dialog is open

    // Work vectors of the refresh; they keep their capacity from tick to tick.
    std::vector<double> averagePower, curveScratch;
    std::vector<float> mixCurve, refCurve, diffCurve, eqCurve;
    // Whether the curves above are current. Kept over a tick that could not read the analysis.
    bool hasMixCurve = false, hasRefCurve = false, hasDiffCurve = false;
    double shownAnalysisRate = 0.0; // the analysis sample rate the curves were computed at

    std::array<BandRow, EditorModel::numBandRows> bandRows;

    juce::String statusCode, statusDetail, referenceName;

    double mixIntegratedLufs, mixShortTermLufs, refIntegratedLufs; // LUFS, −infinity when none
    double analysedSeconds = 0.0;
    float refGainDb = 0.0f;
    bool autoGainMatched = false, autoGainOn = false, loading = false;
    bool dragHover = false; // accepted files are being dragged over the window

    int selectedBand = 2;

    juce::Rectangle<int> headerArea, sidePanelArea, bandTableArea, eqRowArea;

private:
    // The constructor's steps, each adding and wiring one group of controls.
    void setUpReferenceControls();
    void setUpViewControls();
    void setUpEqControls();

    void applyLanguageTexts();

    // Refresh steps (EditorRefresh.cpp).
    void computeEqCurve();
    void computeAnalysisCurves (const MixAnalysis& analysis, const ReferenceTrack* ref, int modeIndex,
                                double widthOctaves, double tiltDb, bool eqOn);
    void readLoudness (LoudnessHistory& loudness);
    void updateWidgetStates (const ReferenceTrack* ref, bool monitorOn);

    float parameterValue (const juce::String& parameterId) const;
    float bandValue (int band, BandParameter parameter) const;

    // Painting steps (EditorPainting.cpp).
    // secondThread: whether a large layer's rows may be shared with a thread of their own.
    void drawStaticLayer (juce::Graphics& g, bool secondThread);
    // Whether the layer may take a thread of its own while the page draws ahead on one or not.
    static bool layerMayShareRows (bool pageDrawsAhead);
    // The panels of the background layer: behind the side panel, the EQ row and the band table.
    std::vector<RoundedPanel> staticPanels() const;
    void paintHeader (juce::Graphics& g) const;
    // The read-outs drawn from the refreshed state, into a context or as pieces to compare.
    void paintStatusLine (const ShownTextSink& sink) const;
    void paintSidePanel (const ShownTextSink& sink) const;
    void paintBandTable (const ShownTextSink& sink) const;
    // Repaints the read-outs whose pieces changed since the last refresh.
    void repaintChangedReadouts();

    // What paint draws the same in every frame (the background gradient and the panels behind
    // the side panel, the EQ row and the band table), kept at the pixel scale of the last paint
    // and redrawn only when the size, that scale or the page changes. The area of a page that
    // draws what lies beneath it itself is left out (never shown). Message thread.
    // Not a CachedLayer: the window sits at device pixel 0 at every display scale, so this image
    // is copied unresampled at 125 % and 150 % too and stays kept there, where a view's layer is
    // drawn directly; drawing the window's gradient on every frame at those scales would cost
    // what the image saves.
    struct StaticLayerKey
    {
        int width = -1, height = -1, page = -1;
        float scale = 0.0f;
        bool pageDrawsBeneath = false; // the layer leaves the page's area out

        bool operator== (const StaticLayerKey& other) const noexcept
        {
            return width == other.width && height == other.height && page == other.page && scale == other.scale &&
                   pageDrawsBeneath == other.pageDrawsBeneath;
        }
    };

    ReusedImageStorage staticLayerStorage; // the pixels of staticLayer, kept from size to size
    juce::Image staticLayer;
    StaticLayerKey staticLayerKey;

    // The read-outs' pieces as the last refresh found them.
    std::vector<ShownPiece> shownStatusLine, shownSidePanel, shownBandTable;

    // Paints the tick's repaints itself on systems whose windows get no display refresh signal.
    VBlankFallback vblankFallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AurelithEditor)
};
