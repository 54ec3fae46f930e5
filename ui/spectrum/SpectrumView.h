#pragma once

#include "analysis/EqBandTable.h"
#include "ui/style/BackgroundAhead.h"
#include "ui/style/CachedLayer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The graph of the spectrum page: mix and reference spectra over a log frequency axis, the EQ
// response with one draggable point per band, and the difference mix - reference below. It
// computes no spectra: the editor's timer hands it the curves of each tick. Dragging a point
// writes the band's frequency and gain straight into the processor's parameter tree, inside
// change gestures so the host records it as one touch. The view is opaque: it draws the
// window's background under its own rounded panel. Message thread only.
class SpectrumView : public juce::Component
{
public:
    explicit SpectrumView (juce::AudioProcessorValueTreeState& parameters);
    ~SpectrumView() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    // The curves of one editor tick, one value per display frequency; null = absent this tick
    // (the old contents stay, marked absent). eq is always present. Ranges topDb and repaints
    // when anything shown changed: the curves, the scale, or message, refCutoffHz and
    // cutoffMessage, which the editor sets before it.
    void setCurves (const std::vector<float>* mix, const std::vector<float>* ref, const std::vector<float>* diff,
                    const std::vector<float>& eq, bool eqOn);

    // What the parent paints beneath the view, drawn in the view's coordinates: the window's
    // background gradient over the parent's bounds, as a cheaper copy (the editor's cached
    // layer); it must change only with the parent's size and the view's place in it. Into its
    // kept image the view writes that gradient itself, its panel blended in the same pass, which
    // costs less than the copy and the blend; drawn directly (at fractional display scales) it
    // paints paintBeneath. Null (the default): the view draws the gradient itself there too.
    void setBackdrop (std::function<void (juce::Graphics&)> paintBeneath);
    // Whether, painted at this pixel scale, the view draws what lies beneath it itself (into its
    // kept image), so that its parent need not draw anything there.
    bool drawsWhatLiesBeneathAt (float pixelScale) const noexcept;
    // When the next paint at pixelScale draws the view's kept image again (its size, place or
    // the scale changed), starts writing what lies beneath it and its panel into the image on a
    // thread of its own; that paint waits for it. For the parent to call before it paints
    // itself, so that the writing overlaps the parent's painting. True when a thread started.
    bool startDrawingBeneath (float pixelScale);

    // The caption of the difference plot, in the editor's language.
    void setTitle (const juce::String& text);

    juce::Rectangle<float> getMainPlotArea() const noexcept;
    juce::Rectangle<float> getDifferencePlotArea() const noexcept;
    float gainToY (float gainDb) const noexcept;
    float freqToX (float hz, juce::Rectangle<float> area) const noexcept;
    float xToFreq (float x, juce::Rectangle<float> area) const noexcept;

    // Where band point 0..6 is drawn, from the band's current frequency and gain.
    juce::Point<float> getPointPosition (int band) const;

    // The band point strictly within 16 px of position (the nearest; the lower band on a tie),
    // or -1.
    int hitTestPoint (juce::Point<float> position) const;

    // The raw value of a parameter, 0 for an ID the tree lacks.
    float getParameterValue (const juce::String& parameterId) const;

    // Sets a parameter to a raw value (snapped to its range and step) without a gesture; does
    // nothing for an ID the tree lacks.
    void setParameterValue (const juce::String& parameterId, float value);

    // What the view currently shows, for tests.
    float getTopDb() const noexcept { return topDb; }
    int getHoverIndex() const noexcept { return hoverIndex; }
    int getDragIndex() const noexcept { return dragIndex; }
    juce::Point<float> getMousePosition() const noexcept { return mousePosition; }
    const std::vector<float>& getMixCurve() const noexcept { return mixCurve; }
    bool isMixPresent() const noexcept { return hasMix; }
    const juce::String& getTitle() const noexcept { return title; }
    const std::vector<float>& getEqCurve() const noexcept { return eqCurve; }

    // Called on a mouse-down that picks a band point, with the band.
    std::function<void (int)> onBandSelected;

private:
    juce::AudioProcessorValueTreeState& parameters;

public:
    // The display frequencies every curve is indexed by; the editor computes curves at them.
    const std::vector<float> frequencies;

private:
    std::vector<float> mixCurve;
    std::vector<float> refCurve;
    std::vector<float> diffCurve;
    std::vector<float> eqCurve;
    bool hasMix = false;
    bool hasRef = false;
    bool hasDiff = false;
    bool eqEnabled = true;
    float topDb = 0.0f; // 0 = not yet ranged; always finite
    juce::Point<float> mousePosition{-1.0f, -1.0f};
    int hoverIndex = -1;
    int dragIndex = -1; // >= 0 exactly while the band's Freq, Gain and On gestures are open

public:
    int selectedIndex = 2;
    juce::String message;

private:
    juce::String title{"DIFFERENCE  (Mix - Ref)"};

public:
    float refCutoffHz = 0.0f;
    juce::String cutoffMessage;

private:
    // message, refCutoffHz and cutoffMessage as the last repaint setCurves asked for showed them.
    struct ShownTexts
    {
        juce::String message;
        float refCutoffHz = 0.0f;
        juce::String cutoffMessage;
    };
    ShownTexts shownTexts;

    // What does not change between frames (the window's background under the view, panel,
    // grids, scales, labels, caption), drawn once at the paint's pixel scale and redrawn only
    // when one of the inputs below changes. The spectrum's dB scale is the only part that
    // follows topDb, which steps while a curve rises: the rest is kept in a base image of its
    // own, so a new topDb costs a copy of that image and the scale's few lines and labels.
    struct BaseLayerKey
    {
        int width = -1, height = -1;
        float scale = 0.0f;
        juce::String title;
        juce::Rectangle<int> backdrop; // the parent's bounds in the view's coordinates; empty without a parent

        bool operator== (const BaseLayerKey& other) const noexcept
        {
            return width == other.width && height == other.height && scale == other.scale && title == other.title &&
                   backdrop == other.backdrop;
        }
    };

    std::function<void (juce::Graphics&)> paintBackdrop;
    CachedLayer staticLayer; // the base layer, kept as its base, with the dB scale of staticLayerTopDb
    BaseLayerKey baseLayerKey;
    BackgroundAhead beneathAhead;
    BaseLayerKey beneathAheadKey; // what beneathAhead wrote, for the next paint only
    bool beneathWrittenAhead = false;

    BaseLayerKey layerKey (float pixelScale) const;
    float staticLayerTopDb = 0.0f;

    juce::RangedAudioParameter* findBandParameter (int band, BandParameter parameter) const;
    void beginBandGestures (int band);
    void endBandGestures (int band);

    void drawStaticLayer (juce::Graphics& g);
    void paintStaticLayer (juce::Graphics& g) const;
    // The base layer over the view's panel (drawn before it).
    void paintBaseLayer (juce::Graphics& g) const;
    void paintSpectrumScale (juce::Graphics& g) const;
    void paintCurves (juce::Graphics& g) const;
    void paintPoints (juce::Graphics& g) const;
    void paintLegend (juce::Graphics& g) const;
    void paintDifferenceCurve (juce::Graphics& g) const;
    void paintReadout (juce::Graphics& g) const;
    juce::Path curveToPath (const std::vector<float>& curve, juce::Rectangle<float> area, float topValue,
                            float bottomValue) const;
    void drawGrid (juce::Graphics& g, juce::Rectangle<float> area, bool withLabels) const;
    void drawCutoffShading (juce::Graphics& g, juce::Rectangle<float> area, bool withBox) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumView)
};
