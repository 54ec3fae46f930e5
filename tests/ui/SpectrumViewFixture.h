#pragma once

#include "processor/ParameterLayout.h"
#include "ui/spectrum/SpectrumView.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// A spectrum view at the editor's default size, bound to the plug-in's real parameter layout,
// with synthetic mouse events (they need no display) and a record of what a host would see.
namespace spectrumtest
{
// A processor that only holds the plug-in's parameter tree: no threads, timers or files, so the
// view's tests depend on nothing but the parameters.
class ParameterHost : public juce::AudioProcessor
{
public:
    ParameterHost() : parameters (*this, nullptr, "AurelithState", createParameterLayout()) {}

    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState parameters;
};

constexpr int viewWidth = 984;
constexpr int viewHeight = 586;

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods = {},
                             int clicks = 1);

// Every gesture begin and end on any parameter, in order, as "+b3Freq" / "-b3Freq", with a
// count of value changes: what a host's automation sees through the parameter listeners.
class GestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureRecorder (ParameterHost& processor);
    ~GestureRecorder() override;

    std::vector<juce::String> gestures;
    int valueChanges = 0;

    // True when every gesture that began has ended, and none ended without beginning.
    bool allGesturesClosed() const;

private:
    void parameterValueChanged (int, float) override { ++valueChanges; }
    void parameterGestureChanged (int index, bool starting) override;

    ParameterHost& processor;
};

class SpectrumViewTest : public ::testing::Test
{
protected:
    SpectrumViewTest();

    float raw (const juce::String& id) const { return view.getParameterValue (id); }
    void set (const juce::String& id, float value) { view.setParameterValue (id, value); }

    // Points the mouse at a band's point and presses it (mouse-down only).
    void pressOn (int band, juce::ModifierKeys mods = {});

    ParameterHost processor;
    SpectrumView view{processor.parameters};
};
} // namespace spectrumtest
