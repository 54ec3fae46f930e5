#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

// Signal generators shared by the tests.
namespace TestSignals
{
inline constexpr double pi = 3.14159265358979323846;

inline double dbToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}
inline double gainToDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

// A sine of the given peak amplitude, frequency and phase (radians).
inline std::vector<float> sine (double frequencyHz, double sampleRate, int numSamples, double amplitude = 1.0,
                                double phase = 0.0)
{
    std::vector<float> samples ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        samples[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * frequencyHz * i / sampleRate + phase));
    return samples;
}

// RMS of samples [start, end).
inline double rms (const float* samples, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / juce::jmax (1, end - start));
}

// A stereo buffer whose channels both hold the given samples.
inline juce::AudioBuffer<float> stereoBuffer (const std::vector<float>& samples)
{
    juce::AudioBuffer<float> buffer (2, (int) samples.size());
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, samples.data(), (int) samples.size());
    return buffer;
}

// Fills dest with a sine that continues from phase (radians), which is advanced past the last
// sample, so that consecutive calls with different amplitudes give one unbroken tone.
inline void fillSine (float* dest, int numSamples, double frequencyHz, double sampleRate, double amplitude,
                      double& phase)
{
    const double step = 2.0 * pi * frequencyHz / sampleRate;
    for (int i = 0; i < numSamples; ++i)
    {
        dest[i] = (float) (amplitude * std::sin (phase));
        phase = std::fmod (phase + step, 2.0 * pi);
    }
}

// Uniform white noise in [-amplitude, amplitude), repeatable for a given seed.
inline std::vector<float> whiteNoise (int numSamples, double amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> samples ((size_t) numSamples);
    for (auto& sample : samples)
        sample = (float) (amplitude * (2.0 * random.nextDouble() - 1.0));
    return samples;
}

// Fills every channel of buffer, channel by channel, with uniform noise in [-amplitude, amplitude)
// drawn from random, so a test that draws other values from the same generator stays repeatable.
inline void fillNoise (juce::AudioBuffer<float>& buffer, float amplitude, juce::Random& random)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
}

// A buffer of uniform noise in [-amplitude, amplitude), repeatable for a given seed.
inline juce::AudioBuffer<float> noiseBuffer (int numChannels, int numSamples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    fillNoise (buffer, amplitude, random);
    return buffer;
}

// A copy of audio with every infinite or NaN sample replaced by 0.
inline juce::AudioBuffer<float> withNonFiniteAsZero (const juce::AudioBuffer<float>& audio)
{
    auto copy = audio;
    for (int channel = 0; channel < copy.getNumChannels(); ++channel)
        for (int i = 0; i < copy.getNumSamples(); ++i)
            if (! std::isfinite (copy.getSample (channel, i)))
                copy.setSample (channel, i, 0.0f);
    return copy;
}

// Bytes of any value, repeatable for a given seed: data no format reads.
inline juce::MemoryBlock randomBytes (size_t size, juce::int64 seed)
{
    juce::Random random (seed);
    juce::MemoryBlock bytes (size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (char) random.nextInt (256);
    return bytes;
}
} // namespace TestSignals
