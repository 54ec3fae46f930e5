#include "ui/editor/VBlankFallback.h"

#include <algorithm>
#include <array>

namespace
{
constexpr size_t maxWindowsFlushedPerCall = 16;
} // namespace

// One window and the time of its last refresh signal. A window counts as refreshed when it is
// first seen, so the system gets stallMs to pace a new window before this steps in.
struct VBlankFallback::Watch : juce::ComponentPeer::VBlankListener
{
    Watch (juce::ComponentPeer& p, const std::function<double()>& clockMs)
        : peer (&p), peerId (p.getUniqueID()), clock (clockMs), lastVBlankMs (clock())
    {
        peer->addVBlankListener (this);
    }

    ~Watch() override
    {
        if (isSameWindow())
            peer->removeVBlankListener (this);
    }

    void onVBlank() override { lastVBlankMs = clock(); }

    // False once the window is gone, also when a new one took its address.
    bool isSameWindow() const { return juce::ComponentPeer::isValidPeer (peer) && peer->getUniqueID() == peerId; }

    juce::ComponentPeer* const peer;
    const juce::uint32 peerId;
    const std::function<double()>& clock;
    double lastVBlankMs;
};

VBlankFallback::VBlankFallback (std::function<double()> clockMs) : clock (std::move (clockMs)) {}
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
            watches.push_back (std::make_unique<Watch> (*peer, clock));
    }

    // Painting can run other messages, which may close a window or this editor: the stalled
    // windows are noted first and each is checked again right before it paints.
    std::array<juce::ComponentPeer*, maxWindowsFlushedPerCall> stalled{};
    size_t numStalled = 0;
    const double now = clock();
    for (const auto& w : watches)
        if (now - w->lastVBlankMs >= stallMs && numStalled < stalled.size())
            stalled[numStalled++] = w->peer;

    for (size_t i = 0; i < numStalled; ++i)
        if (juce::ComponentPeer::isValidPeer (stalled[i]))
            stalled[i]->performAnyPendingRepaintsNow();
}
