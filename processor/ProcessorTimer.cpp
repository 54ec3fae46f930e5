#include "processor/AurelithProcessor.h"

#include <cmath>

namespace
{
constexpr float maxAutoGainDb = 30.0f;
constexpr juce::int64 minGatedBlocksForMatch = 30; // 3 s of gated 100 ms-hop blocks
} // namespace

void AurelithProcessor::timerCallback()
{
    // The swap comes first and outside the analysis lock: it only takes the hand-over lock and the
    // spin lock, each alone.
    if (takeHandedOverReference())
    {
        autoGainDb = 0.0f;
        refSpectrumResetPending = true;
    }

    // Held to the end of the tick; loadReference below takes the status lock, so the analysis lock always
    // comes first. It is only tried: a host that saves or restores state on its own thread holds
    // it (a restore for as long as a running load takes to cancel), and the message thread, which
    // also runs the host's UI once the editor is open, must not stand still meanwhile. Such a tick
    // leaves the analysers alone; the FIFOs keep their data for the next tick, and what the audio
    // thread cannot fit in the meantime is dropped as for any late tick.
    const juce::ScopedTryLock lock (mixAnalysis.lock);

    if (! lock.isLocked())
    {
        autoGainMatched = false;
        storeReferenceGain();
        return;
    }

    const double sr = currentSampleRate.load();

    // Deferred to a tick that holds the lock, so the new reference's spectrum never starts from
    // the old one's.
    if (refSpectrumResetPending)
    {
        mixAnalysis.refSpectrum.reset();
        refSpectrumResetPending = false;
    }

    if (sr > 0.0)
        followHostRate (sr);

    drainAnalysisFifos (sr);
    matchReferenceLoudness();
    storeReferenceGain();
}

void AurelithProcessor::followHostRate (double sr)
{
    if (std::abs (sr - mixAnalysis.sampleRate) > sampleRateToleranceHz)
    {
        mixAnalysis.sampleRate = sr;
        mixAnalysis.mixSpectrum.reset();
        mixAnalysis.refSpectrum.reset();
        mixAnalysis.mixLoudness.reset();
        mixAnalysis.mixDynamics.setSampleRate (sr);
    }

    // Checked on every tick, so a reload that failed is tried again; never while one runs.
    if (referenceSlot.current != nullptr && ! loadingReference.load() &&
        std::abs (referenceSlot.current->sampleRate - sr) > sampleRateToleranceHz)
        loadReferenceFromPath (referenceSlot.current->sourcePath);
}

void AurelithProcessor::drainAnalysisFifos (double sr)
{
    // The FIFOs carry the audio as it was; a non-finite sample reaches the analysers as 0.
    mixSpectrumFifo.readAll (
        [this] (const float* left, const float* right, int numSamples)
        {
            analysisFeed.pass (left, right, numSamples,
                               [this] (const float* l, const float* r, int n)
                               { mixAnalysis.mixSpectrum.process (l, r, n); });
        });

    refSpectrumFifo.readAll (
        [this] (const float* left, const float* right, int numSamples)
        {
            analysisFeed.pass (left, right, numSamples,
                               [this] (const float* l, const float* r, int n)
                               { mixAnalysis.refSpectrum.process (l, r, n); });
        });

    // Only what is ready now: a producer that outpaces the drain (a host rendering faster than
    // real time) must not keep one tick, and with it the message thread, busy for ever.
    for (int blocksLeft = dynamicsFifo.getNumBlocksReady(); blocksLeft > 0; --blocksLeft)
    {
        // A block that wrapped around the ring's end comes in two pieces; the running position
        // carries on from the first into the second.
        juce::int64 position = 0;
        bool firstPiece = true;

        const bool gotBlock = dynamicsFifo.readBlock (
            [&] (const float* left, const float* right, int numSamples, juce::int64 piecePosition)
            {
                if (firstPiece)
                    position = piecePosition;

                firstPiece = false;
                feedDynamics (left, right, numSamples, position, sr);
            });

        if (! gotBlock)
            break;
    }
    // Sorted as they arrive, whether or not the dynamics page asks for results: the page's first
    // result after hours on the other page would otherwise sort them all in one frame.
    mixAnalysis.mixDynamics.takeNewShortTermValues();

    double energy = 0.0;
    for (int energiesLeft = blockEnergyFifo.getNumReady(); energiesLeft > 0 && blockEnergyFifo.read (energy);
         --energiesLeft)
        mixAnalysis.mixLoudness.addBlockEnergy (energy);
}

void AurelithProcessor::matchReferenceLoudness()
{
    autoGainMatched = false;

    if (autoGainValue->load() > 0.5f)
    {
        const double mixLufs = mixAnalysis.mixLoudness.getIntegratedLoudness();

        if (referenceSlot.current != nullptr && std::isfinite (referenceSlot.current->integratedLufs) &&
            std::isfinite (mixLufs) && mixAnalysis.mixLoudness.gatedBlockCount >= minGatedBlocksForMatch)
        {
            autoGainDb = (float) juce::jlimit ((double) -maxAutoGainDb, (double) maxAutoGainDb,
                                               mixLufs - referenceSlot.current->integratedLufs);
            autoGainMatched = true;
        }
    }
}

void AurelithProcessor::storeReferenceGain()
{
    // With matching on and no match this tick, the last matched gain stands (0 after a reference
    // change).
    refGainDb.store (autoGainValue->load() > 0.5f ? autoGainDb : trimValue->load());
}

void AurelithProcessor::feedDynamics (const float* left, const float* right, int numSamples, juce::int64& position,
                                      double sampleRate)
{
    if (sampleRate > 0.0)
        mixAnalysis.mixDynamics.setTime ((double) position / sampleRate);

    analysisFeed.pass (left, right, numSamples,
                       [this] (const float* l, const float* r, int n) { mixAnalysis.mixDynamics.process (l, r, n); });
    position += numSamples;
}

void AurelithProcessor::resetAnalysis()
{
    const juce::ScopedLock lock (mixAnalysis.lock);
    mixAnalysis.mixSpectrum.reset();
    mixAnalysis.refSpectrum.reset();
    mixAnalysis.mixLoudness.reset();
    mixAnalysis.mixDynamics.reset();
    loudnessMeterResetPending.store (true);
}
