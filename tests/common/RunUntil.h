#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The main loop of a threaded test: it runs for at least minimumMs, then on until enoughDone says
// the threads have done the work the test needs (a machine with two cores under a sanitizer may
// take many times longer than a desktop), but never past boundMs; a test that hits the bound
// fails on its own checks of that work.
class RunUntil
{
public:
    static constexpr juce::uint32 defaultBoundMs = 240000; // within ctest's 300 s per test

    RunUntil (juce::uint32 minimumMs, std::function<bool()> enoughDone, juce::uint32 boundMs = defaultBoundMs)
        : minimum (minimumMs), bound (boundMs), enough (std::move (enoughDone))
    {
    }

    bool keepGoing() const
    {
        const auto elapsed = juce::Time::getMillisecondCounter() - start;
        return elapsed < minimum || (elapsed < bound && ! enough());
    }

private:
    const juce::uint32 start = juce::Time::getMillisecondCounter();
    const juce::uint32 minimum, bound;
    const std::function<bool()> enough;
};
