/*
 * Renders one generator into channel 0 of the requested range, then copies that channel to every
 * other one, so all channels carry the same samples. The sine keeps its phase between calls, so
 * consecutive blocks join without a jump.
 */
#include "tools/host/GeneratedSignal.h"

// The level becomes a linear gain once, with -1000 dB as the floor; for example, -6 dB gives about
// 0.501.
GeneratedSignal::GeneratedSignal (Kind kindToUse, double rate, double frequency, double levelDb, juce::int64 noiseSeed)
    : kind (kindToUse), sampleRate (rate), frequencyHz (frequency),
      amplitude (juce::Decibels::decibelsToGain (levelDb, -1000.0)), random (noiseSeed)
{
}

void GeneratedSignal::render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    const auto numChannels = buffer.getNumChannels();

    // An empty buffer or a non-positive count leaves the buffer untouched, so channel 0 is only
    // reached when it exists.
    if (numChannels == 0 || numSamples <= 0)
        return;

    auto* first = buffer.getWritePointer (0, startSample);

    switch (kind)
    {
        case Kind::sine:
        {
            // The phase increment per sample in radians; for example, 1000 Hz at 48000 Hz gives
            // about 0.1309.
            const auto step = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;

            for (int i = 0; i < numSamples; ++i)
            {
                first[i] = (float) (amplitude * std::sin (phase));
                phase += step;

                // Wrapping keeps the phase small, so precision holds over long runs. A single
                // subtraction suffices while the step is below 2π, that is, while the frequency is
                // below the sample rate.
                if (phase >= juce::MathConstants<double>::twoPi)
                    phase -= juce::MathConstants<double>::twoPi;
            }
            break;
        }
        case Kind::noise:
            for (int i = 0; i < numSamples; ++i)
                first[i] = (float) (amplitude * (2.0 * random.nextDouble() - 1.0));
            break;
        case Kind::silence:
            juce::FloatVectorOperations::clear (first, numSamples);
            break;
    }

    for (int channel = 1; channel < numChannels; ++channel)
        buffer.copyFrom (channel, startSample, buffer, 0, startSample, numSamples);
}
