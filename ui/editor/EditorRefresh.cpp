/*
 * The editor's periodic refresh. Each timer tick reads the processor's parameters and shared
 * state, rebuilds the EQ, mix, reference and difference curves, and hands them to the spectrum
 * view, the dynamics view and the text read-outs. timerCallback drives the whole pass. It reads
 * the parameters and the current reference first, then takes the analysis lock only if it is free.
 * Inside the lock the EQ curve is built before the analysis curves, because the mix curve adds it.
 * Last, it updates the fields the read-outs paint from, repaints only the pieces that changed, and
 * lets the vblank fallback paint windows that have stalled.
 */
#include "ui/editor/AurelithEditor.h"

#include "analysis/SpectrumCurve.h"
#include "processor/ParameterLayout.h"
#include "ui/style/Palette.h"

#include <cmath>

namespace
{
// Used while no analysis has reported a sample rate (shownAnalysisRate is 0), so the EQ curve can
// still be drawn before any audio has run.
constexpr double fallbackEqSampleRate = 48000.0;
// The proportion passed to interpolatedWith: 0.7 gives a fill that is 70% controlFill and 30% the
// band's own colour.
constexpr float bandTintAmount = 0.7f;
// Boolean parameters are read as raw floats; anything above 0.5 counts as on.
constexpr float onThreshold = 0.5f;
} // namespace

// An id the parameter tree does not hold reads as 0 rather than failing.
float AurelithEditor::parameterValue (const juce::String& parameterId) const
{
    const auto* value = audioProcessor.parameters.getRawParameterValue (parameterId);
    return value != nullptr ? value->load() : 0.0f;
}

float AurelithEditor::bandValue (int band, BandParameter parameter) const
{
    return parameterValue (bandParameterId (band, parameter));
}

void AurelithEditor::timerCallback()
{
    const int modeIndex = EditorModel::choiceIndex (parameterValue (ParameterIds::mode));
    const double widthOctaves =
        EditorModel::smoothingWidthOctaves (EditorModel::choiceIndex (parameterValue (ParameterIds::smoothing)));
    const double tiltDb = EditorModel::tiltDbPerOctave (EditorModel::choiceIndex (parameterValue (ParameterIds::tilt)));
    const bool monitorOn = parameterValue (ParameterIds::monitor) > onThreshold;
    const bool eqOn = parameterValue (ParameterIds::eqOn) > onThreshold;

    // The current reference is replaced only by the processor's timer, on this same thread.
    const ReferenceTrack* ref = audioProcessor.getCurrentReference();
    // Read once per tick, before the lock, so the reference curve and the dynamics view use the
    // same gain.
    refGainDb = audioProcessor.refGainDb.load();

    // A host thread holds the analysis lock while it saves or restores state, a restore for as
    // long as it takes to cancel a load. The message thread never waits for it: a tick that cannot
    // have it shows the last tick's curves and read-outs.
    const bool analysisRead = audioProcessor.tryReadAnalysis (
        [&] (MixAnalysis& analysis)
        {
            // Set before computeEqCurve, so the EQ curve on this tick uses the analysis rate.
            shownAnalysisRate = analysis.sampleRate;
            // This must come first: computeAnalysisCurves adds eqCurve into the mix curve.
            computeEqCurve();
            computeAnalysisCurves (analysis, ref, modeIndex, widthOctaves, tiltDb, eqOn);
            readLoudness (analysis.mixLoudness);

            // Only page 1 advances the counter, because the && skips it on other pages, and only
            // every dynamicsRefreshEveryTicks-th such tick refreshes. With 4, ticks 0, 4 and 8
            // refresh. The check uses the value before the increment.
            if (page == 1 && (dynamicsTick++ % dynamicsRefreshEveryTicks) == 0)
                dynamicsView.setData (analysis.mixDynamics.getResult(), ref != nullptr ? &ref->dynamics : nullptr,
                                      refGainDb, audioProcessor.playheadSeconds.load(), language);
        });

    // Without the lock, the EQ curve is still rebuilt from the parameters at the last shown rate,
    // so band edits appear at once while the other curves keep their last values.
    if (! analysisRead)
        computeEqCurve();

    const float cutoffHz = ref != nullptr ? (float) ref->cutoffFrequency : 0.0f;
    spectrumView.message = EditorModel::spectrumMessage (dragHover, ref != nullptr,
                                                         audioProcessor.loadingReference.load(), hasMixCurve, language);
    // A cutoff that is not above 0, or is NaN, becomes 0.
    spectrumView.refCutoffHz = cutoffHz > 0.0f ? cutoffHz : 0.0f;
    spectrumView.cutoffMessage = EditorModel::cutoffMessage (cutoffHz, language);
    // Each has-flag comes from the last tick that took the lock, so an absent curve is passed as
    // null.
    spectrumView.setCurves (hasMixCurve ? &mixCurve : nullptr, hasRefCurve ? &refCurve : nullptr,
                            hasDiffCurve ? &diffCurve : nullptr, eqCurve, eqOn);

    // Negative infinity marks "no reference" for the loudness read-out.
    refIntegratedLufs = ref != nullptr ? ref->integratedLufs : -std::numeric_limits<double>::infinity();
    autoGainOn = parameterValue (ParameterIds::autoGain) > onThreshold;
    autoGainMatched = audioProcessor.autoGainMatched;
    loading = audioProcessor.loadingReference.load();

    const auto status = audioProcessor.getStatus();
    statusCode = status.code;
    statusDetail = status.detail;
    referenceName = ref != nullptr ? EditorModel::referenceNameFromPath (ref->sourcePath) : juce::String();

    // Called after loading and autoGainOn are updated, because it reads both.
    updateWidgetStates (ref, monitorOn);

    // Runs after every read-out field is set, since the pieces come from the same painters.
    repaintChangedReadouts();

    // Runs last, so a stalled window paints this tick's repaint requests.
    vblankFallback.flushStalledWindows();
}

// Each read-out's painter runs into a sink with no Graphics, which only collects pieces. Those
// pieces are then compared with what was shown. On pages other than 0 the band table passes an
// empty list: the first such tick repaints the old cells because the count differs, and later
// ticks repaint nothing.
void AurelithEditor::repaintChangedReadouts()
{
    // Glyphs may reach a little past their line (Thai marks above and below); the margin
    // repaints them too, within the read-out's own panel.
    constexpr int glyphMargin = 6;
    const auto piecesOf = [this] (void (AurelithEditor::*painter) (const ShownTextSink&) const)
    {
        std::vector<ShownPiece> pieces;
        (this->*painter) (ShownTextSink{nullptr, &pieces});
        return pieces;
    };

    repaintChangedPieces (*this, shownStatusLine, piecesOf (&AurelithEditor::paintStatusLine), glyphMargin, headerArea);
    repaintChangedPieces (*this, shownSidePanel, piecesOf (&AurelithEditor::paintSidePanel), glyphMargin,
                          sidePanelArea);
    repaintChangedPieces (*this, shownBandTable,
                          page == 0 ? piecesOf (&AurelithEditor::paintBandTable) : std::vector<ShownPiece>(),
                          glyphMargin, bandTableArea);
}

// The summed EQ response in dB at each display frequency. It starts flat at 0 dB and adds each
// band that bandShapesCurve accepts, so with no such band the curve stays flat.
void AurelithEditor::computeEqCurve()
{
    const auto& frequencies = spectrumView.frequencies;
    const double rate = shownAnalysisRate > 0.0 ? shownAnalysisRate : fallbackEqSampleRate;
    eqCurve.assign (frequencies.size(), 0.0f);

    for (int band = 0; band < numEqBands; ++band)
    {
        const float gainDb = bandValue (band, BandParameter::gain);
        if (! EditorModel::bandShapesCurve (bandValue (band, BandParameter::on) > onThreshold, gainDb))
            continue;

        const auto c = makeEqCoefficients (eqBandType (band), bandValue (band, BandParameter::frequency), gainDb,
                                           bandValue (band, BandParameter::q), rate);
        EditorModel::addBandResponse (c, rate, frequencies, eqCurve);
    }
}

// Mode index 0 draws long-term averages; any other mode draws the smoothed power. The difference
// curve exists only when both the mix and the reference curves do.
void AurelithEditor::computeAnalysisCurves (const MixAnalysis& analysis, const ReferenceTrack* ref, int modeIndex,
                                            double widthOctaves, double tiltDb, bool eqOn)
{
    const double analysisRate = analysis.sampleRate;
    const auto& frequencies = spectrumView.frequencies;
    const bool averageMode = modeIndex == 0;

    hasMixCurve = false;
    // A rate of 0 means nothing has been analysed yet, so the mix curve stays absent.
    if (analysisRate > 0.0)
    {
        const auto& mix = analysis.mixSpectrum;
        // getAverageSpectrum fills averagePower and returns whether it had anything to give.
        hasMixCurve = averageMode ? mix.getAverageSpectrum (averagePower) : mix.hasSmoothedPower;

        if (hasMixCurve)
        {
            computeSpectrumCurve (averageMode ? averagePower : mix.smoothedPower, analysisRate, mix.fftSize,
                                  widthOctaves, tiltDb, 0.0, frequencies, mixCurve, curveScratch);

            // The mix is shown as it leaves the EQ.
            if (eqOn)
                for (size_t i = 0; i < mixCurve.size() && i < eqCurve.size(); ++i)
                    mixCurve[i] += eqCurve[i];
        }
    }

    hasRefCurve = false;
    if (ref != nullptr)
    {
        const std::vector<double>* power = nullptr;
        double rate = 0.0;

        // Average mode uses the loader's spectrum at the reference file's own rate. The other mode
        // uses the reference as played, at the analysis rate, and only once it has smoothed power.
        if (averageMode)
        {
            power = &ref->averageSpectrum;
            rate = ref->sampleRate;
        }
        else if (analysisRate > 0.0 && analysis.refSpectrum.hasSmoothedPower)
        {
            // The reference as it is played.
            power = &analysis.refSpectrum.smoothedPower;
            rate = analysisRate;
        }

        // An empty power vector counts as no curve.
        hasRefCurve = power != nullptr && ! power->empty();

        // Drawn at the level it is played back at.
        if (hasRefCurve)
            // Every spectrum, the loader's included, comes from an analyser of one size.
            computeSpectrumCurve (*power, rate, analysis.mixSpectrum.fftSize, widthOctaves, tiltDb, refGainDb,
                                  frequencies, refCurve, curveScratch);
    }

    // Mix minus reference in dB, one value per display frequency. A mix at -20 and a reference at
    // -22 give +2.
    hasDiffCurve = hasMixCurve && hasRefCurve;
    if (hasDiffCurve)
    {
        diffCurve.resize (frequencies.size());
        for (size_t i = 0; i < diffCurve.size(); ++i)
            diffCurve[i] = mixCurve[i] - refCurve[i];
    }

    const float cutoffHz = ref != nullptr ? (float) ref->cutoffFrequency : 0.0f;
    // The band rows get the difference only when it exists, and null otherwise.
    EditorModel::updateBandRows (bandRows, frequencies, hasDiffCurve ? &diffCurve : nullptr, cutoffHz);
}

void AurelithEditor::readLoudness (LoudnessHistory& loudness)
{
    mixIntegratedLufs = loudness.getIntegratedLoudness();
    mixShortTermLufs = EditorModel::shortTermLufs (loudness.recentEnergies);
    // The number of blocks times each block's length. For example, 600 blocks of 0.1 s give 60 s.
    analysedSeconds = (double) loudness.blocks.size() * LoudnessHistory::energySeconds;
}

// The toggles use dontSendNotification, so mirroring the monitor parameter does not feed back into
// it. Remove stays enabled during a load even without a reference, and the trim is disabled while
// auto gain sets the level.
void AurelithEditor::updateWidgetStates (const ReferenceTrack* ref, bool monitorOn)
{
    mixButton.setToggleState (! monitorOn, juce::dontSendNotification);
    refButton.setToggleState (monitorOn, juce::dontSendNotification);
    refButton.setEnabled (ref != nullptr);
    removeButton.setEnabled (ref != nullptr || loading);
    trimSlider.setEnabled (! autoGainOn);
    trimLabel.setEnabled (! autoGainOn);

    // A band that changes the sound is tinted with its colour.
    for (int band = 0; band < numEqBands; ++band)
    {
        const bool tinted = EditorModel::bandButtonTinted (bandValue (band, BandParameter::on) > onThreshold,
                                                           bandValue (band, BandParameter::gain));
        const auto fill =
            tinted ? Palette::bandColours[(size_t) band].interpolatedWith (UiColours::controlFill, bandTintAmount)
                   : UiColours::controlFill;
        bandButtons[(size_t) band].setColour (juce::TextButton::buttonColourId, fill);
    }
}
