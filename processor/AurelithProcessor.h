#pragma once

#include "analysis/BlockEnergyFifo.h"
#include "analysis/DynamicsAnalyser.h"
#include "analysis/EqBand.h"
#include "analysis/EqBandTable.h"
#include "analysis/FiniteStereoFeed.h"
#include "analysis/LoudnessBlockMeter.h"
#include "analysis/LoudnessHistory.h"
#include "analysis/ReferenceTrack.h"
#include "analysis/SpectrumAnalyser.h"
#include "analysis/StereoFifo.h"
#include "analysis/TimedStereoFifo.h"
#include "processor/ProcessorSharedState.h"
#include "processor/ReferenceStatus.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The plug-in's one audio processor. It owns everything kept between audio blocks; each concern
// lives in its own source file (lifecycle here, the audio callback, the timer, the state, the
// reference status and the loader), all methods of this one class.
//
// Threads, and what crosses between them:
// - Audio (the host's): prepareToPlay and processBlock; processBlock never allocates, and never
//   waits in real time. It writes the four FIFOs and playheadSeconds; reads the parameters,
//   refGainDb and currentSampleRate; takes the flags loudnessMeterResetPending and
//   resetRefPosition; and plays the current reference only when a try of the reference slot's
//   spin lock succeeds.
// - Message: the timer (every 33 ms) and the editor. The timer makes a handed-over track current
//   (the hand-over lock, then the spin lock, each alone), drains the FIFOs into the mix analysis
//   under the analysis lock (only tried), and stores refGainDb and autoGainMatched. The editor
//   reads the mix analysis through tryReadAnalysis, the current reference through
//   getCurrentReference (only the timer replaces it, on this thread) and the status through
//   getStatus; it starts loads and clears, and writes uiLanguage and uiPage.
// - Loader (the pool's one worker): decodes a file, hands the track over under the hand-over
//   lock, sets the status under the status lock and clears loadingReference. Its track's reader
//   reads ahead on streamingThread.
// - Measuring (one per load, owned by the loader's job): measures the decoded chunks; it touches
//   only the job's own analysers, nothing of the processor.
// - Any host thread: the state calls. They take the analysis lock and the status lock (the
//   status lock alone or inside the analysis lock, never the other way round) and copy
//   uiLanguage and uiPage.
// Lock order: the analysis lock before the status lock; the reference slot's two locks are
// never held together, nor with the status lock.
class AurelithProcessor : public juce::AudioProcessor, public juce::Timer
{
public:
    AurelithProcessor();
    ~AurelithProcessor() override;

    const juce::String getName() const override;

    // Audio thread (host's): allocates only the meter's filter vector.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    // Audio thread: never allocates or locks, and never waits in real time (an offline render
    // may wait, bounded, for the reference's read-ahead).
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Message thread, every 33 ms.
    void timerCallback() override;

    // A copy of the status, taken under the status lock. Any thread; allocates.
    ReferenceStatus getStatus() const;
    // Any thread except the audio thread; allocates.
    void setStatus (const juce::String& code, const juce::String& detail);

    // The result step of a load, on the loader's pool thread: hands a finished track over to the
    // timer, or turns the loader's error text ("code" or "code:detail") into the status.
    void onReferenceResult (std::unique_ptr<ReferenceTrack> track, const juce::String& errorText);

    // Drops the reference: cancels a load (waiting up to 5 s), withdraws a waiting track and asks
    // the next timer tick to drop the current one. Message thread.
    void clearReference();

    // Starts decoding file in the background, cancelling any earlier load (waiting up to 5 s).
    // Message thread (the timer and state restore call it too, under the analysis lock).
    void loadReference (const juce::File& file);

    // Clears the mix and reference measurements, keeping the analysis sample rate; the audio
    // thread's loudness meter follows at its next block. Message thread.
    void resetAnalysis();

    // The editor's one way to the mix analysis: tries the analysis lock and, when it has it,
    // calls reader with the analysis for as long as the call lasts. Returns whether reader ran.
    // Never waits: a host thread holds the lock while it saves or restores state. The view is not
    // const because the loudness reads update the history's cache, which the lock guards too.
    // Message thread.
    template <typename Reader> bool tryReadAnalysis (Reader&& reader)
    {
        const juce::ScopedTryLock lock (mixAnalysis.lock);

        if (! lock.isLocked())
            return false;

        reader (mixAnalysis);
        return true;
    }

    // The track being played, or nullptr. Only the timer replaces it, on the message thread, so
    // a caller there may use it without a lock until it returns. Message thread.
    const ReferenceTrack* getCurrentReference() const noexcept { return referenceSlot.current.get(); }

    // Members in construction order, here and in the private part below; the order of tear-down
    // depends on it: the streaming thread outlives the reference slot, declared after it. The
    // destructor empties the pool and then both reference slots before any member goes.
    juce::AudioProcessorValueTreeState parameters;

    EqBand eqBands[numEqBands];
    std::atomic<float>* autoGainValue = nullptr;
    std::atomic<float>* trimValue = nullptr;
    LoudnessBlockMeter loudnessMeter;
    std::atomic<bool> resetRefPosition{false};

    // Audio thread -> timer. Each has one producer (the audio callback) and one consumer (the timer).
    StereoFifo mixSpectrumFifo;      // input before the EQ
    StereoFifo refSpectrumFifo;      // reference as played
    BlockEnergyFifo blockEnergyFifo; // 100 ms K-weighted energies after the EQ
    TimedStereoFifo dynamicsFifo;    // audio after the EQ with the timeline position of each block

    juce::int64 ownSamplePosition = 0; // timeline used when the host gives no position
    std::atomic<double> playheadSeconds{0.0};
    juce::TimeSliceThread streamingThread{"Aurelith streaming"};

    std::atomic<float> refGainDb{0.0f};
    float autoGainDb = 0.0f;
    bool autoGainMatched = false;
    std::atomic<bool> loadingReference{false};

    // One worker, "Pool": loads run one at a time. The destructor empties it before anything
    // else goes, so no job outlives what it uses.
    juce::ThreadPool loaderPool{1, 0};

    // The editor's language (0 English, 1 Thai) and page (0 spectrum, 1 dynamics), carried in the
    // saved state as the properties "language" and "page". The editor writes them on the message
    // thread while a host may save or restore on its own, so they live here as atomics rather than
    // as properties of the parameter tree; the state calls copy them into and out of the saved
    // tree. noUiSetting means the restored state had no such property (the editor then falls back
    // to the settings file for the language, to page 0 for the page). Any thread.
    static constexpr int noUiSetting = -1;
    std::atomic<int> uiLanguage{noUiSetting};
    std::atomic<int> uiPage{noUiSetting};

    // Sample rates this close are one rate: the analysis, the decoded reference and playback all
    // judge "the host's rate" by it.
    static constexpr double sampleRateToleranceHz = 0.5;

    // How long a new load, a clear or a restore waits for a running load to give up.
    static constexpr int cancelTimeoutMs = 5000;

private:
    // The tests' one way to the state below (tests/common/ProcessorTestAccess.h).
    friend struct ProcessorTestAccess;

    std::atomic<float>* eqOnValue = nullptr;
    double eqSampleRate = 48000.0;
    std::atomic<float>* monitorValue = nullptr;
    std::atomic<double> currentSampleRate{0.0};
    juce::SmoothedValue<float> monitorMix;      // 0 = mix heard, 1 = reference heard
    juce::SmoothedValue<float> refGainSmoothed; // linear playback gain of the reference
    juce::AudioBuffer<float> refScratch;        // one chunk of reference frames; never resized while playing
    juce::int64 refPlayPosition = 0;            // used when the host gives no timeline position
    // Set by resetAnalysis on the message thread; the audio thread clears the loudness meter
    // (states and partial block) when it takes the flag.
    std::atomic<bool> loudnessMeterResetPending{false};

    ReferenceSlot referenceSlot;
    MixAnalysis mixAnalysis;
    FiniteStereoFeed analysisFeed;        // the timer's way from the FIFOs into the analysers, under the analysis lock
    bool refSpectrumResetPending = false; // a reference change whose refSpectrum reset waits for the analysis lock
    StatusSlot statusSlot;

    // The timer's hand-over step: makes a handed-over track current, or drops the current one on
    // a clear request. Returns whether the current reference changed. Message thread.
    bool takeHandedOverReference();

    void runEqStage (juce::AudioBuffer<float>& buffer, int numFilteredChannels);
    void setEqTargets (EqBand& band);
    void meterLoudness (const juce::AudioBuffer<float>& buffer, int ins);
    void playReference (juce::AudioBuffer<float>& buffer, int outs, bool playing, const juce::int64* hostPosition);
    // Reads count reference frames into refScratch; in real time a region the read-ahead has
    // not buffered comes from the track's start frames where they hold it; waits (bounded) for
    // the read-ahead only while the host renders offline. Audio thread.
    void readReference (const ReferenceTrack& reference, int destStart, int count, juce::int64 readerStart);
    // The timer's steps while it holds the analysis lock, in this order. followHostRate starts the
    // analysis afresh when the host's rate has moved and reloads a reference decoded at another
    // rate; drainAnalysisFifos feeds what the audio thread measured (only what is ready when the
    // tick starts) to the analysers; matchReferenceLoudness sets autoGainDb when both loudness
    // values allow a match. Message thread.
    void followHostRate (double sr);
    void drainAnalysisFifos (double sr);
    void matchReferenceLoudness();
    // The timer's last step, also on a tick that could not take the analysis lock: refGainDb from
    // the last matched gain or the trim. Message thread.
    void storeReferenceGain();
    void feedDynamics (const float* left, const float* right, int numSamples, juce::int64& position, double sampleRate);

    // Saved state (ProcessorState.cpp). writeAnalysis and readAnalysis take the analysis lock
    // themselves; loadReferenceFromPath is loadReference for a stored path (a path that is not
    // absolute names no file and gives "notFound" without building a juce::File). Host's thread.
    void writeAnalysis (juce::ValueTree& state);
    void readAnalysis (const juce::ValueTree& state);
    void loadReferenceFromPath (const juce::String& path);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AurelithProcessor)
};
