#include "ui/spectrum/SpectrumView.h"

#include "analysis/EqBandTable.h"
#include "processor/ParameterLayout.h"
#include "ui/spectrum/SpectrumScales.h"

#include <cmath>

namespace
{
constexpr float hitRadius = 16.0f;
constexpr float wheelQFactor = 1.5f; // Q is multiplied by exp(1.5 × wheel delta)

// The three parameters a drag holds open, in the order their gestures begin and end.
constexpr BandParameter dragParameters[] = {BandParameter::frequency, BandParameter::gain, BandParameter::on};
} // namespace

SpectrumView::SpectrumView (juce::AudioProcessorValueTreeState& parametersToUse)
    : parameters (parametersToUse), frequencies (SpectrumScales::makeDisplayFrequencies()),
      eqCurve (frequencies.size(), 0.0f)
{
    // The view draws the window's background gradient under its panel itself (see
    // drawStaticLayer), so the editor need not repaint beneath it on each of its 30 frames a second.
    setOpaque (true);
}

SpectrumView::~SpectrumView()
{
    // The host may close the editor between a mouse-down and its mouse-up; gestures left open
    // would keep the host's automation in touch mode for good.
    if (dragIndex >= 0)
        endBandGestures (dragIndex);
}

void SpectrumView::setCurves (const std::vector<float>* mix, const std::vector<float>* ref,
                              const std::vector<float>* diff, const std::vector<float>& eq, bool eqOn)
{
    // A tick that changes nothing the view shows (the host stopped, an average held) repaints
    // nothing: at 200 % a repaint costs several milliseconds, thirty times a second. The texts
    // the editor sets directly before each tick count too. A value that is not a number never
    // equals itself, so such a curve is always drawn again.
    const auto sameCurve = [] (bool had, const std::vector<float>& kept, const std::vector<float>* now)
    { return had == (now != nullptr) && (now == nullptr || *now == kept); };
    const bool unchanged = sameCurve (hasMix, mixCurve, mix) && sameCurve (hasRef, refCurve, ref) &&
                           sameCurve (hasDiff, diffCurve, diff) && eq == eqCurve && eqOn == eqEnabled &&
                           message == shownTexts.message && refCutoffHz == shownTexts.refCutoffHz &&
                           cutoffMessage == shownTexts.cutoffMessage;

    hasMix = mix != nullptr;
    hasRef = ref != nullptr;
    hasDiff = diff != nullptr;

    if (hasMix)
        mixCurve = *mix;
    if (hasRef)
        refCurve = *ref;
    if (hasDiff)
        diffCurve = *diff;
    eqCurve = eq;
    eqEnabled = eqOn;

    const float oldTopDb = topDb;
    topDb = SpectrumScales::rangeTopDb (topDb, hasMix ? &mixCurve : nullptr, hasRef ? &refCurve : nullptr);
    if (unchanged && topDb == oldTopDb)
        return;
    shownTexts = {message, refCutoffHz, cutoffMessage};
    repaint();
}

void SpectrumView::setTitle (const juce::String& text)
{
    title = text;
    repaint();
}

juce::Rectangle<float> SpectrumView::getMainPlotArea() const noexcept
{
    return SpectrumScales::mainPlotArea (getWidth(), getHeight());
}

juce::Rectangle<float> SpectrumView::getDifferencePlotArea() const noexcept
{
    return SpectrumScales::differencePlotArea (getWidth(), getHeight());
}

float SpectrumView::gainToY (float gainDb) const noexcept
{
    return SpectrumScales::gainToY (gainDb, getMainPlotArea());
}

float SpectrumView::freqToX (float hz, juce::Rectangle<float> area) const noexcept
{
    return SpectrumScales::freqToX (hz, area);
}

float SpectrumView::xToFreq (float x, juce::Rectangle<float> area) const noexcept
{
    return SpectrumScales::xToFreq (x, area);
}

juce::Point<float> SpectrumView::getPointPosition (int band) const
{
    return {freqToX (getParameterValue (bandParameterId (band, BandParameter::frequency)), getMainPlotArea()),
            gainToY (getParameterValue (bandParameterId (band, BandParameter::gain)))};
}

int SpectrumView::hitTestPoint (juce::Point<float> position) const
{
    float best = hitRadius;
    int result = -1;
    for (int band = 0; band < numEqBands; ++band)
    {
        const auto point = getPointPosition (band);
        const float distance = std::hypot (point.x - position.x, point.y - position.y);
        if (distance < best)
        {
            best = distance;
            result = band;
        }
    }
    return result;
}

float SpectrumView::getParameterValue (const juce::String& parameterId) const
{
    if (const auto* value = parameters.getRawParameterValue (parameterId))
        return value->load();
    return 0.0f;
}

void SpectrumView::setParameterValue (const juce::String& parameterId, float value)
{
    if (auto* parameter = parameters.getParameter (parameterId))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::RangedAudioParameter* SpectrumView::findBandParameter (int band, BandParameter parameter) const
{
    return parameters.getParameter (bandParameterId (band, parameter));
}

void SpectrumView::beginBandGestures (int band)
{
    for (const auto member : dragParameters)
        if (auto* parameter = findBandParameter (band, member))
            parameter->beginChangeGesture();
}

void SpectrumView::endBandGestures (int band)
{
    for (const auto member : dragParameters)
        if (auto* parameter = findBandParameter (band, member))
            parameter->endChangeGesture();
}

void SpectrumView::mouseMove (const juce::MouseEvent& e)
{
    mousePosition = e.position;
    hoverIndex = hitTestPoint (e.position);
    setMouseCursor (hoverIndex >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void SpectrumView::mouseExit (const juce::MouseEvent&)
{
    mousePosition = {-1.0f, -1.0f};
    hoverIndex = -1;
    repaint();
}

void SpectrumView::mouseDown (const juce::MouseEvent& e)
{
    // A second press while a drag is still open (another touch, or a mouse-up the view never
    // got) closes that drag first, so the host never sees a gesture begin twice.
    if (dragIndex >= 0)
    {
        endBandGestures (dragIndex);
        dragIndex = -1;
    }

    dragIndex = hitTestPoint (e.position);
    if (dragIndex < 0)
        return;

    const int band = dragIndex;
    selectedIndex = band;
    if (onBandSelected)
        onBandSelected (band);

    beginBandGestures (band);
    setParameterValue (bandParameterId (band, BandParameter::on), 1.0f);

    if (auto* eqOn = parameters.getParameter (ParameterIds::eqOn))
        if (eqOn->getValue() < 0.5f)
            eqOn->setValueNotifyingHost (1.0f);

    repaint();
}

void SpectrumView::mouseDrag (const juce::MouseEvent& e)
{
    if (dragIndex < 0)
        return;

    const auto main = getMainPlotArea();
    if (! SpectrumScales::canMapPositions (main))
        return;

    const float hz = SpectrumScales::xToFreq (e.position.x, main);
    float gainDb = SpectrumScales::yToGain (e.position.y, main);

    setParameterValue (bandParameterId (dragIndex, BandParameter::frequency), hz);
    if (e.mods.isShiftDown())
        gainDb = getParameterValue (bandParameterId (dragIndex, BandParameter::gain));
    setParameterValue (bandParameterId (dragIndex, BandParameter::gain), gainDb);

    mousePosition = e.position;
    repaint();
}

void SpectrumView::mouseUp (const juce::MouseEvent&)
{
    if (dragIndex >= 0)
        endBandGestures (dragIndex);
    dragIndex = -1;
    repaint();
}

void SpectrumView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int band = hitTestPoint (e.position);
    if (band < 0)
        return;

    if (auto* gain = findBandParameter (band, BandParameter::gain))
    {
        // JUCE delivers the double-click after the second mouse-up, so normally no drag is open;
        // should the band's own drag still be open, its gesture already covers the write.
        const bool ownGesture = dragIndex != band;
        if (ownGesture)
            gain->beginChangeGesture();
        gain->setValueNotifyingHost (gain->convertTo0to1 (0.0f));
        if (ownGesture)
            gain->endChangeGesture();
    }
}

void SpectrumView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    int band = hitTestPoint (e.position);
    if (band < 0)
        band = selectedIndex;
    if (band < 0 || band >= numEqBands)
        return;

    // A delta that is infinite or not a number comes from a broken event, not the user: it
    // would otherwise reach the host as a Q of NaN or a jump to a limit.
    const float deltaY = std::isfinite (wheel.deltaY) ? wheel.deltaY : 0.0f;
    if (auto* parameter = findBandParameter (band, BandParameter::q))
    {
        const auto& range = parameter->getNormalisableRange();
        const float q = juce::jlimit (range.start, range.end,
                                      getParameterValue (bandParameterId (band, BandParameter::q)) *
                                          std::exp (wheelQFactor * deltaY));
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (q));
        parameter->endChangeGesture();
    }

    repaint();
    // Not passed on: the page must not scroll while the user shapes a band.
}
