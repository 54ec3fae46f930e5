#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// Keeps the plug-in's windows painting where the display refresh signal never comes. JUCE's
// Windows window collects repaint requests and hands them to the system only when its vblank
// thread reports a refresh; where waiting for a vblank fails (Wine answers it with an error),
// nothing after the first frame ever reaches the screen. This watches every window of the
// plug-in (the editor, its menus and tooltips) and, for one that has had no refresh for a while,
// paints what it has pending itself. Wherever refreshes arrive (real Windows, Linux) it never
// acts, so the system's own pacing stays in charge. Message thread.
class VBlankFallback
{
public:
    // A window without a refresh for this long paints its pending areas on the next flush.
    static constexpr double stallMs = 100.0;

    // clockMs tells the time in milliseconds; the default is the system's high-resolution counter.
    explicit VBlankFallback (std::function<double()> clockMs = juce::Time::getMillisecondCounterHiRes);
    ~VBlankFallback();

    // Starts watching windows that appeared since the last call, forgets those that are gone,
    // and paints the pending areas of every window that has had no refresh for stallMs. Call
    // after the repaint requests of a frame (the editor's refresh tick). May paint, and may
    // allocate when a new window appears.
    void flushStalledWindows();

private:
    struct Watch;

    const std::function<double()> clock;
    std::vector<std::unique_ptr<Watch>> watches;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VBlankFallback)
};
