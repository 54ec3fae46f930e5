#include "HeadlessWindow.h"

#include "ui/editor/VBlankFallback.h"

#include <gtest/gtest.h>

namespace
{
constexpr double tickMs = 33.0; // the editor's refresh tick
constexpr double runMs = 300.0;

// Runs refresh ticks on a window for runMs of simulated time while the system reports display
// refreshes every vBlankEveryMs up to vBlanksUntilMs, and returns how often the fallback made
// the window paint its pending repaints.
int flushesOver (double vBlankEveryMs, double vBlanksUntilMs)
{
    double nowMs = 0.0;
    VBlankFallback fallback ([&nowMs] { return nowMs; });
    HeadlessWindow window;
    window.setSize (200, 100);
    window.show();
    const int flushesBefore = window.getNumRepaintFlushes(); // JUCE's own, on showing the window

    double nextVBlankMs = 0.0;
    for (double tick = 0.0; tick < runMs; tick += tickMs)
    {
        for (; vBlankEveryMs > 0.0 && nextVBlankMs <= tick && nextVBlankMs <= vBlanksUntilMs;
             nextVBlankMs += vBlankEveryMs)
        {
            nowMs = nextVBlankMs;
            window.signalVBlank();
        }
        nowMs = tick;
        fallback.flushStalledWindows();
    }
    return window.getNumRepaintFlushes() - flushesBefore;
}
} // namespace

// Where refreshes arrive the system keeps pacing the window's paints alone; where they never
// arrive, or stop, the window still paints on every tick once 100 ms have passed without one.
// Ticks fall at 0, 33, 66, ... 297 ms.
TEST (VBlankFallback, PaintsOnlyWindowsThatGetNoDisplayRefresh)
{
    struct Case
    {
        const char* name;
        double vBlankEveryMs; // 0: never
        double vBlanksUntilMs;
        int expectedFlushes;
    };

    const Case cases[] = {
        {"60 Hz display", 1000.0 / 60.0, runMs, 0},
        {"a slow display, one refresh per 90 ms", 90.0, runMs, 0},
        {"no refresh ever (Wine): ticks from 132 ms on", 0.0, 0.0, 6},
        {"refreshes stop at 144 ms: ticks from 264 ms on", 16.0, 150.0, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (flushesOver (c.vBlankEveryMs, c.vBlanksUntilMs), c.expectedFlushes);
    }
}

// A window that closes is forgotten without touching it again, and one that opens later is
// watched from then on: the editor's menus and tooltips come and go while it runs.
TEST (VBlankFallback, FollowsWindowsThatComeAndGo)
{
    double nowMs = 0.0;
    VBlankFallback fallback ([&nowMs] { return nowMs; });

    {
        HeadlessWindow first;
        first.setSize (100, 100);
        first.show();
        fallback.flushStalledWindows();
    }

    nowMs = 50.0;
    HeadlessWindow second;
    second.setSize (100, 100);
    second.show();
    const int flushesBefore = second.getNumRepaintFlushes(); // JUCE's own, on showing the window
    fallback.flushStalledWindows();

    nowMs = 140.0;
    fallback.flushStalledWindows();
    EXPECT_EQ (second.getNumRepaintFlushes() - flushesBefore, 0) << "seen at 50 ms: not stalled before 150 ms";

    nowMs = 160.0;
    fallback.flushStalledWindows();
    EXPECT_EQ (second.getNumRepaintFlushes() - flushesBefore, 1);
}
