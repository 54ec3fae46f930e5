#include "processor/AurelithProcessor.h"

#include "analysis/BiquadCoefficients.h"

#include <cmath>

namespace
{
constexpr int eqSubBlockLength = 32;
constexpr int maxFilteredChannels = 2;
constexpr float bandBypassGainDb = 0.0001f;
constexpr double loudnessBlockSeconds = 0.1;
constexpr double monitorFadeSeconds = 0.02;
constexpr double refGainRampSeconds = 0.05;
constexpr double eqRampSeconds = 0.03;
constexpr float silentGainDb = -100.0f;
constexpr double minimumDesignFrequencyHz = 10.0;

int rampLength (double sampleRate, double seconds)
{
    return (int) std::floor (seconds * sampleRate);
}
}

void AurelithProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate.store (sampleRate);

    loudnessMeter.blockLength = juce::jmax (1, (int) std::lround (loudnessBlockSeconds * sampleRate));
    loudnessMeter.filters.resize ((size_t) juce::jmax (1, getTotalNumInputChannels()));
    for (auto& filter : loudnessMeter.filters)
        filter.design (sampleRate);
    loudnessMeter.samplesInBlock = 0;
    loudnessMeter.energySum = 0.0;

    monitorMix.reset (rampLength (sampleRate, monitorFadeSeconds));
    monitorMix.setCurrentAndTargetValue (monitorValue->load() > 0.5f ? 1.0f : 0.0f);

    const float gainDb = refGainDb.load();
    refGainSmoothed.reset (rampLength (sampleRate, refGainRampSeconds));
    refGainSmoothed.setCurrentAndTargetValue (gainDb > silentGainDb ? std::pow (10.0f, gainDb * 0.05f) : 0.0f);

    eqSampleRate = sampleRate;
    const int eqRamp = rampLength (sampleRate, eqRampSeconds);

    for (auto& band : eqBands)
    {
        band.gain.reset (eqRamp);
        band.log2Frequency.reset (eqRamp);
        band.q.reset (eqRamp);
        setEqTargets (band);
        band.gain.setCurrentAndTargetValue (band.gain.getTargetValue());
        band.log2Frequency.setCurrentAndTargetValue (band.log2Frequency.getTargetValue());
        band.q.setCurrentAndTargetValue (band.q.getTargetValue());

        band.lastGain = EqBand::neverDesignedGainDb;
        band.active = false;
        band.filters[0].reset();
        band.filters[1].reset();
    }
}

void AurelithProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Restores the caller's floating-point mode on every way out.
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();

    for (int channel = ins; channel < outs && channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    if (numSamples == 0 || outs == 0)
        return;

    if (ins >= 1)
        runEqStage (buffer, juce::jmin (ins, maxFilteredChannels, buffer.getNumChannels()));
}

// Targets are taken once per block, so a parameter change inside a block is heard from the next.
void AurelithProcessor::setEqTargets (EqBand& band)
{
    const bool on = eqOnValue->load() > 0.5f && band.onValue->load() > 0.5f;

    band.gain.setTargetValue (on ? band.gainValue->load() : 0.0f);
    band.log2Frequency.setTargetValue (std::log2 (juce::jmax (band.frequencyValue->load(), (float) minimumDesignFrequencyHz)));
    band.q.setTargetValue (band.qValue->load());
}

void AurelithProcessor::runEqStage (juce::AudioBuffer<float>& buffer, int numFilteredChannels)
{
    for (auto& band : eqBands)
        setEqTargets (band);

    const int numSamples = buffer.getNumSamples();
    float* channels[maxFilteredChannels] = {};
    for (int c = 0; c < numFilteredChannels; ++c)
        channels[c] = buffer.getWritePointer (c);

    for (int offset = 0; offset < numSamples; offset += eqSubBlockLength)
    {
        const int length = juce::jmin (eqSubBlockLength, numSamples - offset);

        for (int i = 0; i < numEqBands; ++i)
        {
            auto& band = eqBands[i];

            // The values at the end of the sub-block serve the whole sub-block.
            const float gainDb = band.gain.skip (length);
            const float log2Frequency = band.log2Frequency.skip (length);
            const float q = band.q.skip (length);

            // Exact comparison on purpose: a NaN compares unequal and forces a design.
            if (! (gainDb == band.lastGain && log2Frequency == band.lastLog2Frequency && q == band.lastQ))
            {
                const auto coefficients = makeEqCoefficients (eqBandType (i), std::exp2 ((double) log2Frequency),
                                                              gainDb, q, eqSampleRate);
                band.filters[0].setCoefficients (coefficients);
                band.filters[1].setCoefficients (coefficients);
                band.lastGain = gainDb;
                band.lastLog2Frequency = log2Frequency;
                band.lastQ = q;
            }

            if (std::abs (gainDb) < bandBypassGainDb)
            {
                band.active = false;
                continue;
            }

            // A band coming back from bypass must not resume with stale states.
            if (! band.active)
            {
                band.filters[0].reset();
                band.filters[1].reset();
                band.active = true;
            }

            for (int c = 0; c < numFilteredChannels; ++c)
            {
                auto& filter = band.filters[c];
                float* samples = channels[c] + offset;

                for (int s = 0; s < length; ++s)
                    samples[s] = (float) filter.processSample (samples[s]);
            }
        }
    }
}
