#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Records the areas a component (and every child, through it) asks to repaint, as a window's
// peer would receive them, in a component that has no peer. Attach with attachTo; the component
// must be visible for its repaints to be passed on. Its painting is left alone.
class RepaintRecorder final : public juce::CachedComponentImage
{
public:
    static RepaintRecorder& attachTo (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder (component);
        component.setVisible (true);
        component.setCachedComponentImage (recorder); // owned by the component from here
        recorder->take();                             // what attaching itself asked for
        return *recorder;
    }

    // The areas asked for since the last take, as one region (the whole component for a repaint
    // of all of it).
    juce::RectangleList<int> take()
    {
        auto taken = areas;
        areas.clear();
        return taken;
    }

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override
    {
        areas.add (owner.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }
    void releaseResources() override {}

private:
    explicit RepaintRecorder (juce::Component& component) : owner (component) {}

    juce::Component& owner;
    juce::RectangleList<int> areas;
};
