#pragma once

#include <juce_events/juce_events.h>

// The host's message loop. A JUCE plug-in runs its timers on the message thread it finds: on
// Linux a thread of its own, on Windows the host's. A host that processes audio on its message
// thread therefore lets the loop run for a while after processing, so that the plug-in's timer
// can take up what the audio produced.
namespace HostMessageLoop
{
// Dispatches messages for the given time, then returns. Message thread only.
void runFor (int milliseconds);
} // namespace HostMessageLoop
