#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

// Ten seconds of a 997 Hz tone plus noise at 48 kHz, left and right a quarter period apart, with
// a slow level change so that loudness gates see blocks on both sides. Built once per process.
namespace benchsignal
{
constexpr double sampleRate = 48000.0;
constexpr int frames = 480000;

struct StereoSignal
{
    std::vector<float> left, right;
};

inline const StereoSignal& tonePlusNoise()
{
    static const StereoSignal signal = []
    {
        StereoSignal s;
        s.left.resize ((size_t) frames);
        s.right.resize ((size_t) frames);
        juce::Random random (1234);
        const double step = 2.0 * juce::MathConstants<double>::pi * 997.0 / sampleRate;

        for (int i = 0; i < frames; ++i)
        {
            const auto level = (float) (0.05 + 0.2 * (0.5 + 0.5 * std::sin (i * 1.0e-5)));
            s.left[(size_t) i] = level * ((float) std::sin (i * step) + 0.3f * (random.nextFloat() - 0.5f));
            s.right[(size_t) i] = level * ((float) std::cos (i * step) + 0.3f * (random.nextFloat() - 0.5f));
        }

        return s;
    }();

    return signal;
}
} // namespace benchsignal
