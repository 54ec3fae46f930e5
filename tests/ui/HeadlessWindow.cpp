/*
 * Gives HeadlessWindow a native peer that needs no display. HeadlessPeer reports itself visible,
 * focused, not minimised and not full screen, keeps whatever bounds it is given, and ignores
 * requests to show, retitle, restack or repaint. show() makes the component visible and then adds
 * it to the desktop, which is when JUCE calls createNewPeer, so the peer exists from show() until
 * the destructor's removeFromDesktop(). getNumRepaintFlushes and signalVBlank reach that peer
 * through getPeer() and have nothing to act on before show().
 */
#include "HeadlessWindow.h"

namespace
{
// Answers as a visible, focused window that never draws.
class HeadlessPeer : public juce::ComponentPeer
{
public:
    // Starts from the owner's bounds, so getBounds answers correctly before JUCE has called
    // setBounds.
    HeadlessPeer (juce::Component& owner, int flags) : ComponentPeer (owner, flags), bounds (owner.getBounds()) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    // With no frame (both frame-size methods return an empty border), local and global coordinates
    // differ only by the window's position: bounds at (100, 50) map local (10, 10) to global (110,
    // 60).
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using ComponentPeer::globalToLocal;
    using ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> localPos, bool) const override
    {
        // localPos is in the window's own coordinates, so the bounds are moved to the origin
        // before the test; the flag about child windows is ignored.
        return bounds.withZeroOrigin().contains (localPos);
    }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    // Always reporting focus is what lets JUCE hand keyboard focus to components inside this
    // window.
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    // Requests are dropped: nothing is drawn here, and images come from rendering the components
    // directly.
    void repaint (const juce::Rectangle<int>&) override {}
    // Only counts the calls, so tests can check how often a flush was asked for.
    void performAnyPendingRepaintsNow() override { ++numRepaintFlushes; }
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {"Software Renderer"}; }

    void signalVBlank()
    {
        // Calls onVBlank on every listener registered in the base peer's list, as a display
        // refresh would.
        vBlankListeners.call ([] (auto& l) { l.onVBlank(); });
    }

    int numRepaintFlushes = 0;

private:
    juce::Rectangle<int> bounds;
};
} // namespace

HeadlessWindow::HeadlessWindow() = default;

HeadlessWindow::~HeadlessWindow()
{
    // Takes the window off the desktop, which deletes the peer that show() made.
    removeFromDesktop();
}

void HeadlessWindow::show()
{
    setVisible (true);
    // Must follow setVisible; this call is what makes JUCE create the peer through createNewPeer.
    addToDesktop (0);
}

juce::ComponentPeer* HeadlessWindow::createNewPeer (int styleFlags, void*)
{
    // The style flags are passed on and the native window pointer is ignored; JUCE owns the
    // returned peer and deletes it when the window leaves the desktop.
    return new HeadlessPeer (*this, styleFlags);
}

int HeadlessWindow::getNumRepaintFlushes() const
{
    // Null before show() or when the peer is of another type; the count is then reported as 0.
    const auto* peer = dynamic_cast<HeadlessPeer*> (getPeer());
    return peer != nullptr ? peer->numRepaintFlushes : 0;
}

void HeadlessWindow::signalVBlank()
{
    if (auto* peer = dynamic_cast<HeadlessPeer*> (getPeer()))
        peer->signalVBlank();
}
