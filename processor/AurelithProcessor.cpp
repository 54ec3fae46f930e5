#include "processor/AurelithProcessor.h"

#include "analysis/WriteEveryPage.h"
#include "platform/Platform.h"
#include "processor/DecodedReferenceFiles.h"
#include "processor/ParameterLayout.h"

namespace
{
constexpr int timerIntervalMs = 33;
constexpr int refScratchFrames = 4096;
constexpr int jobShutdownTimeoutMs = 20000;
constexpr int streamingThreadStopTimeoutMs = 2000;
} // namespace

AurelithProcessor::AurelithProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "AurelithState", createParameterLayout())
{
    monitorValue = parameters.getRawParameterValue (ParameterIds::monitor);
    autoGainValue = parameters.getRawParameterValue (ParameterIds::autoGain);
    trimValue = parameters.getRawParameterValue (ParameterIds::trim);
    eqOnValue = parameters.getRawParameterValue (ParameterIds::eqOn);

    for (int i = 0; i < numEqBands; ++i)
    {
        auto& band = eqBands[i];
        band.onValue = parameters.getRawParameterValue (bandParameterId (i, BandParameter::on));
        band.frequencyValue = parameters.getRawParameterValue (bandParameterId (i, BandParameter::frequency));
        band.gainValue = parameters.getRawParameterValue (bandParameterId (i, BandParameter::gain));
        band.qValue = parameters.getRawParameterValue (bandParameterId (i, BandParameter::q));
    }

    refScratch.setSize (2, refScratchFrames);
    writeEveryPage (refScratch); // the audio thread writes it; its pages are mapped here, not there

    streamingThread.startThread();

    DecodedReferenceFiles::deleteStale (platform::getDecodedReferenceFolder (false));

    setStatus (StatusCodes::noRef, {});

    startTimer (timerIntervalMs);
}

AurelithProcessor::~AurelithProcessor()
{
    stopTimer();

    // A loader job stops at its next chunk, well within the time-out. One that has not (a decoder
    // stuck inside a single read) must still never outlive the members it uses: it calls back into
    // this processor and its track's reader joins streamingThread, and JUCE's pool would kill its
    // thread by force. So past the time-out we keep waiting, without a limit, until runJob has
    // returned; the job touches nothing of ours after that (its destructor uses no member).
    if (! loaderPool.removeAllJobs (true, jobShutdownTimeoutMs))
        loaderPool.removeAllJobs (true, -1);

    {
        // Only here is the current track destroyed inside the spin lock: audio may still be
        // running, and this is the last time anyone plays it.
        const juce::SpinLock::ScopedLockType lock (referenceSlot.lock);
        referenceSlot.current.reset();
    }

    {
        const juce::ScopedLock lock (referenceSlot.handoverLock);
        referenceSlot.pending.reset();
    }

    // The readers of both tracks were the streaming thread's clients; both are gone now.
    streamingThread.stopThread (streamingThreadStopTimeoutMs);
}

const juce::String AurelithProcessor::getName() const
{
    return "Aurelith";
}

void AurelithProcessor::releaseResources() {}

double AurelithProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool AurelithProcessor::acceptsMidi() const
{
    return false;
}
bool AurelithProcessor::producesMidi() const
{
    return false;
}

// createEditor lives with the editor (ui/editor/CreateEditor.cpp): the processor's code never
// depends on the user interface.

bool AurelithProcessor::hasEditor() const
{
    return true;
}

int AurelithProcessor::getNumPrograms()
{
    return 1;
}
int AurelithProcessor::getCurrentProgram()
{
    return 0;
}
void AurelithProcessor::setCurrentProgram (int) {}

// Hosts and validators reject a program without a name, and JUCE publishes the single program
// as a program list, so it is called "Default".
const juce::String AurelithProcessor::getProgramName (int)
{
    return "Default";
}

void AurelithProcessor::changeProgramName (int, const juce::String&) {}

bool AurelithProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::stereo() && output != juce::AudioChannelSet::mono())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

ReferenceStatus AurelithProcessor::getStatus() const
{
    const juce::ScopedLock lock (statusSlot.lock);
    return {statusSlot.code, statusSlot.detail};
}

void AurelithProcessor::setStatus (const juce::String& code, const juce::String& detail)
{
    const juce::ScopedLock lock (statusSlot.lock);
    statusSlot.code = code;
    statusSlot.detail = detail;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new AurelithProcessor();
}
