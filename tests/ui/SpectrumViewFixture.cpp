/*
 * Builds synthetic mouse events, records parameter gestures and sets up the spectrum view fixture.
 * GestureRecorder adds itself as a listener to every parameter of the host it is given and removes
 * itself in its destructor, so the host must outlive the recorder. The recorded gesture list can
 * then be checked for balance with allGesturesClosed.
 */
#include "SpectrumViewFixture.h"

namespace spectrumtest
{
// Both the event component and the originator are the given component, and the position and time
// serve as both current and mouse-down values, so the event shows no movement since the press; the
// final false marks it as not dragged.
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                             int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(),
            position,
            mods,
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &component,
            &component,
            now,
            position,
            now,
            clicks,
            false};
}

GestureRecorder::GestureRecorder (ParameterHost& processorToWatch) : processor (processorToWatch)
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

GestureRecorder::~GestureRecorder()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

void GestureRecorder::parameterGestureChanged (int index, bool starting)
{
    // A parameter that is not a RangedAudioParameter is recorded by its index, e.g. "+7" rather
    // than "+b3Freq".
    const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    gestures.push_back ((starting ? "+" : "-") +
                        (parameter != nullptr ? parameter->getParameterID() : juce::String (index)));
}

bool GestureRecorder::allGesturesClosed() const
{
    // Tracks open depth per parameter id, e.g. "+a", "-a", "-a" gives depths 1, 0, -1 and fails at
    // the third entry; "+a" alone fails in the final loop.
    std::map<juce::String, int> open;
    for (const auto& g : gestures)
    {
        // substring (1) strips the sign; operator[] starts a new id at depth 0.
        auto& depth = open[g.substring (1)];
        depth += g.startsWith ("+") ? 1 : -1;
        if (depth < 0)
            return false;
    }
    for (const auto& entry : open)
        if (entry.second != 0)
            return false;
    return true;
}

SpectrumViewTest::SpectrumViewTest()
{
    view.setSize (viewWidth, viewHeight);
}

void SpectrumViewTest::pressOn (int band, juce::ModifierKeys mods)
{
    // The event goes straight to mouseDown with no mouseUp, so whatever the press starts stays
    // open until the test ends it.
    view.mouseDown (mouseEvent (view, view.getPointPosition (band), mods));
}
} // namespace spectrumtest
