#pragma once

#include "processor/AurelithProcessor.h"
#include "ui/SpectrumView.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// A spectrum view at the editor's default size, bound to a real processor's parameter tree, with
// synthetic mouse events (they need no display) and a record of what a host would see.
namespace spectrumtest
{
constexpr int viewWidth = 984;
constexpr int viewHeight = 586;

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods = {},
                             int clicks = 1);

// Every gesture begin and end on any parameter, in order, as "+b3Freq" / "-b3Freq", with a
// count of value changes: what a host's automation sees through the parameter listeners.
class GestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureRecorder (AurelithProcessor& processor);
    ~GestureRecorder() override;

    std::vector<juce::String> gestures;
    int valueChanges = 0;

    // True when every gesture that began has ended, and none ended without beginning.
    bool allGesturesClosed() const;

private:
    void parameterValueChanged (int, float) override { ++valueChanges; }
    void parameterGestureChanged (int index, bool starting) override;

    AurelithProcessor& processor;
};

class SpectrumViewTest : public ::testing::Test
{
protected:
    SpectrumViewTest();

    float raw (const juce::String& id) const { return view.getParameterValue (id); }
    void set (const juce::String& id, float value) { view.setParameterValue (id, value); }

    // Points the mouse at a band's point and presses it (mouse-down only).
    void pressOn (int band, juce::ModifierKeys mods = {});

    AurelithProcessor processor;
    SpectrumView view{processor.parameters};
};
} // namespace spectrumtest
