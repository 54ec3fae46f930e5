#include "ui/VBlankFallback.h"

#include <algorithm>
#include <array>

namespace
{
constexpr size_t maxWindowsFlushedPerCall = 16;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

// One window and the time of its last refresh signal. A window's first stallMs count as a
// refresh, so a new window is given the chance to be paced by the system first.
struct VBlankFallback::Watch : juce::ComponentPeer::VBlankListener
{
    Watch (juce::ComponentPeer& p) : peer (&p), component (&p.getComponent()) { peer->addVBlankListener (this); }

    ~Watch() override
    {
        if (isSameWindow())
            peer->removeVBlankListener (this);
    }

    void onVBlank() override { lastVBlankMs = nowMs(); }

    // False once the window is gone, also when a new one took its address.
    bool isSameWindow() const { return juce::ComponentPeer::isValidPeer (peer) && &peer->getComponent() == component; }

    juce::ComponentPeer* const peer;
    const juce::Component* const component;
    double lastVBlankMs = nowMs();
};

VBlankFallback::VBlankFallback() = default;
VBlankFallback::~VBlankFallback() = default;

void VBlankFallback::flushStalledWindows()
{
    watches.erase (std::remove_if (watches.begin(), watches.end(), [] (const auto& w) { return ! w->isSameWindow(); }),
                   watches.end());

    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);
        const bool watched =
            std::any_of (watches.begin(), watches.end(), [peer] (const auto& w) { return w->peer == peer; });
        if (! watched)
            watches.push_back (std::make_unique<Watch> (*peer));
    }

    // Painting can run other messages, which may close a window or this editor: the stalled
    // windows are noted first and each is checked again right before it paints.
    std::array<juce::ComponentPeer*, maxWindowsFlushedPerCall> stalled{};
    size_t numStalled = 0;
    const double now = nowMs();
    for (const auto& w : watches)
        if (now - w->lastVBlankMs >= stallMs && numStalled < stalled.size())
            stalled[numStalled++] = w->peer;

    for (size_t i = 0; i < numStalled; ++i)
        if (juce::ComponentPeer::isValidPeer (stalled[i]))
            stalled[i]->performAnyPendingRepaintsNow();
}
