#pragma once

#include "analysis/FiniteSamples.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Passes stereo audio on to a measurement with every non-finite sample as 0: clean audio goes
    through as the caller's own pointers, and only a piece that holds a bad sample is copied, whole,
    so the measurement sees the same pieces as it would for that audio with zeros in place.

    One thread at a time (the owner's). Allocates only when a damaged piece is longer than any
    before it.
*/
class FiniteStereoFeed
{
public:
    FiniteStereoFeed() = default;

    /** Calls consumer (const float* left, const float* right, int numSamples) once for the piece. */
    template <typename Consumer> void pass (const float* left, const float* right, int numSamples, Consumer&& consumer)
    {
        if (numSamples <= 0 ||
            (FiniteSamples::allFinite (left, numSamples) && FiniteSamples::allFinite (right, numSamples)))
        {
            consumer (left, right, numSamples);
            return;
        }

        const auto count = (size_t) numSamples;
        if (leftCopy.size() < count)
        {
            leftCopy.resize (count);
            rightCopy.resize (count);
        }

        for (size_t i = 0; i < count; ++i)
        {
            leftCopy[i] = FiniteSamples::orZero (left[i]);
            rightCopy[i] = FiniteSamples::orZero (right[i]);
        }

        consumer (static_cast<const float*> (leftCopy.data()), static_cast<const float*> (rightCopy.data()),
                  numSamples);
    }

private:
    std::vector<float> leftCopy, rightCopy;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteStereoFeed)
};
