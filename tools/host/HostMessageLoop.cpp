/*
 * Runs JUCE's dispatch loop for a bounded time; zero or negative milliseconds return at once.
 */
#include "tools/host/HostMessageLoop.h"

namespace HostMessageLoop
{
void runFor (int milliseconds)
{
    if (milliseconds > 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace HostMessageLoop
