#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A top-level component on a stand-in native window that needs no display: it counts as
// showing and focused, so keyboard focus (which JUCE gives only to components on a focused
// window) can be tested offscreen. Nothing is drawn to a screen; render with snapshot::render.
//
// Put the components under test inside it, then call show(). Message thread.
class HeadlessWindow : public juce::Component
{
public:
    HeadlessWindow();
    ~HeadlessWindow() override;

    // Puts the window "on the desktop" with its stand-in peer.
    void show();

    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindowToAttachTo) override;

    // How often the window was asked to paint its pending repaints at once.
    int getNumRepaintFlushes() const;

    // Reports a display refresh to the window's refresh listeners, as a system's vblank does.
    void signalVBlank();
};
