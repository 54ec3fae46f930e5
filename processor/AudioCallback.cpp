#include "processor/AurelithProcessor.h"

#include "analysis/BiquadCoefficients.h"
#include "analysis/FiniteSamples.h"

#include <cmath>

namespace
{
constexpr int eqSubBlockLength = 32;
static_assert (eqSubBlockLength <= FiniteSamples::maxMaskedSamples, "one mask bit per sample of a sub-block");
constexpr int maxFilteredChannels = 2;
constexpr float bandBypassGainDb = 0.0001f;
constexpr double loudnessBlockSeconds = 0.1;
constexpr double monitorFadeSeconds = 0.02;
constexpr double refGainRampSeconds = 0.05;
constexpr double eqRampSeconds = 0.03;
constexpr float silentGainDb = -100.0f;
// How long one read of the reference may wait for the read-ahead while the host renders offline.
constexpr double offlineReadTimeoutMs = 1000.0;
constexpr int offlineReadRetryMs = 1;
constexpr double minimumDesignFrequencyHz = 10.0;

int rampLength (double sampleRate, double seconds)
{
    return (int) std::floor (seconds * sampleRate);
}
} // namespace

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
    const int ins = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const int outs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int channel = ins; channel < outs; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (numSamples == 0 || outs == 0)
        return;

    // Without a play head, or without a position from it, the plug-in counts its own time.
    bool playing = true;
    juce::int64 hostPosition = 0;
    bool hasHostPosition = false;

    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            playing = position->getIsPlaying();
            if (const auto timeInSamples = position->getTimeInSamples())
            {
                hostPosition = *timeInSamples;
                hasHostPosition = true;
            }
        }
    }

    const bool tapping = playing && ins >= 1;
    const float* tapLeft = ins >= 1 ? buffer.getReadPointer (0) : nullptr;
    const float* tapRight = ins >= 2 ? buffer.getReadPointer (1) : tapLeft;

    if (tapping)
        mixSpectrumFifo.write (tapLeft, tapRight, numSamples);

    if (ins >= 1)
        runEqStage (buffer, juce::jmin (ins, maxFilteredChannels));

    if (tapping)
        meterLoudness (buffer, ins);

    const juce::int64 position = hasHostPosition ? hostPosition : ownSamplePosition;

    if (tapping)
    {
        dynamicsFifo.write (tapLeft, tapRight, numSamples, position);

        // Counted even when the block did not fit, so later blocks keep their true positions.
        if (! hasHostPosition)
            ownSamplePosition += numSamples;
    }

    if (const double rate = currentSampleRate.load(); rate > 0.0)
        playheadSeconds.store ((double) position / rate);

    monitorMix.setTargetValue (monitorValue->load() > 0.5f ? 1.0f : 0.0f);
    const float gainDb = refGainDb.load();
    refGainSmoothed.setTargetValue (gainDb > silentGainDb ? std::pow (10.0f, gainDb * 0.05f) : 0.0f);

    playReference (buffer, outs, playing, hasHostPosition ? &hostPosition : nullptr);
}

void AurelithProcessor::meterLoudness (const juce::AudioBuffer<float>& buffer, int ins)
{
    auto& meter = loudnessMeter;

    // Reset Analysis, handed over from the message thread: the partial block and the filter
    // states go too, so the first block after it holds only audio from after it.
    if (loudnessMeterResetPending.exchange (false))
    {
        for (auto& filter : meter.filters)
        {
            filter.shelf.reset();
            filter.highPass.reset();
        }
        meter.samplesInBlock = 0;
        meter.energySum = 0.0;
    }

    const int numChannels = juce::jmin ((int) meter.filters.size(), ins);
    const float* const* channels = buffer.getArrayOfReadPointers();

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        double energy = 0.0;
        for (int c = 0; c < numChannels; ++c)
        {
            const double y = meter.filters[(size_t) c].processSample (FiniteSamples::orZero (channels[c][i]));
            energy += y * y;
        }

        meter.energySum += energy;

        if (++meter.samplesInBlock >= meter.blockLength)
        {
            // Left and right are summed, not averaged: BS.1770 weighs both channels by 1.
            blockEnergyFifo.write (meter.energySum / meter.blockLength);
            meter.energySum = 0.0;
            meter.samplesInBlock = 0;
        }
    }
}

void AurelithProcessor::playReference (juce::AudioBuffer<float>& buffer, int outs, bool playing,
                                       const juce::int64* hostPosition)
{
    // One try, never a wait: a block that meets the timer's swap plays no reference.
    const bool locked = referenceSlot.lock.tryEnter();
    const ReferenceTrack* reference = locked ? referenceSlot.current.get() : nullptr;

    if (resetRefPosition.exchange (false))
        refPlayPosition = 0;

    // The same tolerance as the timer's reload rule: a rate it keeps must play, or a reference
    // exactly at the tolerance would stay silent and never be reloaded.
    const bool usable = reference != nullptr && reference->reader != nullptr && reference->lengthInSamples >= 1 &&
                        std::abs (reference->sampleRate - currentSampleRate.load()) <= sampleRateToleranceHz;
    const juce::int64 length = usable ? reference->lengthInSamples : 1;
    juce::int64 position = hostPosition != nullptr ? *hostPosition : refPlayPosition;

    float* out0 = buffer.getWritePointer (0);
    float* out1 = outs >= 2 ? buffer.getWritePointer (1) : nullptr;
    float* ref0 = refScratch.getWritePointer (0);
    float* ref1 = refScratch.getWritePointer (1);
    const int chunkLength = refScratch.getNumSamples();
    const int numSamples = buffer.getNumSamples();

    for (int offset = 0; offset < numSamples; offset += chunkLength)
    {
        const int count = juce::jmin (chunkLength, numSamples - offset);

        if (usable && playing)
        {
            // A negative position counts back from the end of the reference.
            const juce::int64 start = ((position % length) + length) % length;
            const int first = (int) std::min<juce::int64> (length - start, count);
            readReference (*reference, 0, first, start);
            if (first < count)
                readReference (*reference, first, count - first, 0);
            position += count;
            refSpectrumFifo.write (ref0, ref1, count);
        }
        else
        {
            juce::FloatVectorOperations::clear (ref0, count);
            juce::FloatVectorOperations::clear (ref1, count);
        }

        if (out1 != nullptr)
        {
            for (int j = 0; j < count; ++j)
            {
                const float m = monitorMix.getNextValue();
                const float g = refGainSmoothed.getNextValue();
                out0[offset + j] = (1.0f - m) * out0[offset + j] + (g * ref0[j]) * m;
                out1[offset + j] = (1.0f - m) * out1[offset + j] + (g * ref1[j]) * m;
            }
        }
        else
        {
            for (int j = 0; j < count; ++j)
            {
                const float m = monitorMix.getNextValue();
                const float g = refGainSmoothed.getNextValue();
                out0[offset + j] = (0.5f * (ref1[j] + ref0[j])) * g * m + (1.0f - m) * out0[offset + j];
            }
        }
    }

    if (playing && hostPosition == nullptr)
        refPlayPosition = position;

    if (locked)
        referenceSlot.lock.exit();
}

// Targets are taken once per block, so a parameter change inside a block is heard from the next.
void AurelithProcessor::setEqTargets (EqBand& band)
{
    const bool on = eqOnValue->load() > 0.5f && band.onValue->load() > 0.5f;

    band.gain.setTargetValue (on ? band.gainValue->load() : 0.0f);
    band.log2Frequency.setTargetValue (
        std::log2 (juce::jmax (band.frequencyValue->load(), (float) minimumDesignFrequencyHz)));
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

        // Samples of this sub-block that reached a filtering band as infinity or NaN, per channel.
        std::uint32_t replaced[maxFilteredChannels] = {};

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
                const auto coefficients =
                    makeEqCoefficients (eqBandType (i), std::exp2 ((double) log2Frequency), gainDb, q, eqSampleRate);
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

                // A non-finite sample enters the filter as 0, so no state ever holds it and the
                // samples after it come out as for that audio with a 0 in its place. Checked at
                // every band: a band boosting a huge finite sample can round it to infinity. The
                // check runs beside the filter's chain of dependent operations, nearly for free.
                std::uint32_t bad = 0;

                for (int s = 0; s < length; ++s)
                {
                    const float x = samples[s];
                    const bool finite = FiniteSamples::isFinite (x);
                    bad |= (std::uint32_t) (! finite) << s;
                    samples[s] = (float) filter.processSample (finite ? x : 0.0f);
                }

                replaced[c] |= bad;
            }
        }

        // The replaced samples themselves leave the EQ as silence. A sub-block that no band
        // filtered has nothing replaced and passes untouched.
        for (int c = 0; c < numFilteredChannels; ++c)
            if (replaced[c] != 0)
                FiniteSamples::zeroMasked (channels[c] + offset, replaced[c]);
    }
}

void AurelithProcessor::readReference (const ReferenceTrack& reference, int destStart, int count,
                                       juce::int64 readerStart)
{
    auto& reader = *reference.reader;

    // In real time one read, which never waits; it also moves the read-ahead to this position.
    // A region not read ahead yet plays as silence, except where the start kept in memory holds
    // it: after a wrap to the start, which the read-ahead never buffers in advance.
    if (reader.read (&refScratch, destStart, count, readerStart, true, true))
        return;

    if (! isNonRealtime())
    {
        const auto& start = reference.startFrames;
        const auto inStart = juce::jmin ((juce::int64) count, (juce::int64) start.getNumSamples() - readerStart);

        if (start.getNumChannels() == refScratch.getNumChannels() && inStart > 0)
            for (int c = 0; c < refScratch.getNumChannels(); ++c)
                refScratch.copyFrom (c, destStart, start, c, (int) readerStart, (int) inStart);

        return;
    }

    // A host rendering offline outruns the read-ahead; it has time to wait for the disk, and the
    // render would otherwise carry gaps. The read-ahead thread gives no signal when a region
    // arrives, so the read is tried again each millisecond, for a bounded time: a file that stays
    // unreadable costs a slower render, never a hang.
    const double deadlineMs = juce::Time::getMillisecondCounterHiRes() + offlineReadTimeoutMs;

    while (juce::Time::getMillisecondCounterHiRes() < deadlineMs)
    {
        juce::Thread::sleep (offlineReadRetryMs);

        if (reader.read (&refScratch, destStart, count, readerStart, true, true))
            return;
    }
}
