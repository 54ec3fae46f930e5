#pragma once

#include "analysis/EqBand.h"
#include "analysis/EqBandTable.h"
#include "analysis/LoudnessBlockMeter.h"
#include "processor/ReferenceStatus.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The plug-in's one audio processor. It owns everything kept between audio blocks; each concern
// lives in its own source file (lifecycle here, the audio callback, the timer, the state, the
// reference status and the loader), all methods of this one class.
//
// Threads: the host's audio thread runs prepareToPlay and processBlock; the message thread runs
// the timer and the editor; the state calls come from the host.
class AurelithProcessor : public juce::AudioProcessor,
                          public juce::Timer
{
public:
    AurelithProcessor();
    ~AurelithProcessor() override;

    const juce::String getName() const override;

    // Audio thread (host's): allocates only the meter's filter vector.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    // Audio thread: never allocates, locks or waits.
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

    juce::AudioProcessorValueTreeState parameters;

    EqBand eqBands[numEqBands];
    std::atomic<float>* eqOnValue = nullptr;
    double eqSampleRate = 48000.0;
    std::atomic<float>* monitorValue = nullptr;
    std::atomic<float>* autoGainValue = nullptr;
    std::atomic<float>* trimValue = nullptr;
    std::atomic<double> currentSampleRate { 0.0 };
    LoudnessBlockMeter loudnessMeter;
    juce::SmoothedValue<float> monitorMix;
    juce::SmoothedValue<float> refGainSmoothed;
    juce::AudioBuffer<float> refScratch;
    juce::int64 refPlayPosition = 0;
    std::atomic<bool> resetRefPosition { false };
    juce::int64 ownSamplePosition = 0;
    std::atomic<double> playheadSeconds { 0.0 };
    juce::TimeSliceThread streamingThread { "Aurelith streaming" };
    juce::SpinLock referenceLock;
    juce::CriticalSection handoverLock;
    bool clearRequested = false;
    double analysisSampleRate = 0.0;
    std::atomic<float> refGainDb { 0.0f };
    float autoGainDb = 0.0f;
    bool autoGainMatched = false;
    std::atomic<bool> loadingReference { false };
    juce::CriticalSection statusLock;
    juce::String statusCode;
    juce::String statusDetail;
    juce::String referencePath;
    juce::ThreadPool loaderPool { 1, 0 };
    juce::CriticalSection analysisLock;

private:
    void runEqStage (juce::AudioBuffer<float>& buffer, int numFilteredChannels);
    void setEqTargets (EqBand& band);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AurelithProcessor)
};
