#include "processor/AurelithProcessor.h"

#include "processor/StateBlobs.h"
#include "processor/StateXml.h"

#include <cmath>

namespace
{
const juce::Identifier refPathId ("refPath");
const juce::Identifier analysisType ("Analysis");
const juce::Identifier versionId ("version");
const juce::Identifier sampleRateId ("sampleRate");
const juce::Identifier spectrumId ("spectrum");
const juce::Identifier loudnessId ("loudness");
const juce::Identifier dynamicsId ("dynamics");
const juce::Identifier parameterType ("PARAM");
const juce::Identifier parameterValueId ("value");
const juce::Identifier languageId ("language");
const juce::Identifier pageId ("page");

constexpr int analysisVersion = 1;

// A stored parameter value that is not a finite number (NaN, an infinity) would reach the audio
// as it is; without its value the parameter takes its default instead.
void dropNonFiniteParameterValues (juce::ValueTree& state)
{
    for (auto child : state)
    {
        if (! child.hasType (parameterType) || ! child.hasProperty (parameterValueId))
            continue;

        if (! std::isfinite ((double) child.getProperty (parameterValueId)))
            child.removeProperty (parameterValueId, nullptr);
    }
}

void removeAnalysisChildren (juce::ValueTree& state)
{
    for (auto child = state.getChildWithName (analysisType); child.isValid();
         child = state.getChildWithName (analysisType))
        state.removeChild (child, nullptr);
}

// The tree carries the editor's settings as int properties, present only once set.
void writeUiSetting (juce::ValueTree& state, const juce::Identifier& id, const std::atomic<int>& setting)
{
    const int value = setting.load();

    if (value == AurelithProcessor::noUiSetting)
        state.removeProperty (id, nullptr);
    else
        state.setProperty (id, value, nullptr);
}

// Only 1 means Thai (or the dynamics page); any other stored value means English (the spectrum
// page), as the editor would read it.
void readUiSetting (const juce::ValueTree& state, const juce::Identifier& id, std::atomic<int>& setting)
{
    setting = state.hasProperty (id) ? ((int) state.getProperty (id) == 1 ? 1 : 0) : AurelithProcessor::noUiSetting;
}

// A property that holds no block of bytes (missing, or a text that was not a valid block
// encoding) fails the read like a damaged block.
template <typename Analyser, typename Reader>
bool readBlob (const juce::ValueTree& analysis, const juce::Identifier& id, Analyser& analyser, Reader reader)
{
    const auto* block = analysis.getProperty (id).getBinaryData();
    return block != nullptr && reader (*block, analyser);
}
} // namespace

void AurelithProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    writeUiSetting (state, languageId, uiLanguage);
    writeUiSetting (state, pageId, uiPage);

    {
        const juce::ScopedLock lock (statusSlot.lock);
        state.setProperty (refPathId, statusSlot.path, nullptr);
    }

    writeAnalysis (state);

    // The XML is built with no lock held: it can take a while for a long analysis.
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void AurelithProcessor::writeAnalysis (juce::ValueTree& state)
{
    removeAnalysisChildren (state);

    const juce::ScopedLock lock (mixAnalysis.lock);

    if (! (mixAnalysis.sampleRate > 0.0 && mixAnalysis.mixSpectrum.frameCount > 0))
        return;

    juce::ValueTree analysis (analysisType);
    analysis.setProperty (versionId, analysisVersion, nullptr);
    analysis.setProperty (sampleRateId, mixAnalysis.sampleRate, nullptr);
    analysis.setProperty (spectrumId, StateBlobs::writeSpectrumBlob (mixAnalysis.mixSpectrum), nullptr);
    analysis.setProperty (loudnessId, StateBlobs::writeLoudnessBlob (mixAnalysis.mixLoudness), nullptr);
    analysis.setProperty (dynamicsId, StateBlobs::writeDynamicsBlob (mixAnalysis.mixDynamics), nullptr);
    state.appendChild (analysis, nullptr);
}

void AurelithProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = StateXml::readContainer (data, sizeInBytes);
    const auto stateType = parameters.state.getType().toString();

    // Tags compare without regard to case; the tree keeps our own spelling of its type.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType))
        return;

    xml->setTagName (stateType);
    auto state = juce::ValueTree::fromXml (*xml);
    const auto refPath = state.getProperty (refPathId).toString();

    readAnalysis (state);
    removeAnalysisChildren (state);
    readUiSetting (state, languageId, uiLanguage);
    readUiSetting (state, pageId, uiPage);
    state.removeProperty (languageId, nullptr);
    state.removeProperty (pageId, nullptr);
    dropNonFiniteParameterValues (state);
    parameters.replaceState (state);

    if (refPath.isEmpty())
        return;

    // Hosts restore on threads of their own while the timer may be starting a reload: taking
    // the timer's lock keeps the path, the status and the queued job of each load together.
    const juce::ScopedLock lock (mixAnalysis.lock);
    const bool reachable = juce::File::isAbsolutePath (refPath) && juce::File (refPath).existsAsFile();

    loadReferenceFromPath (refPath);

    if (! reachable)
    {
        // A reference on a drive that is not mounted yet stays part of the project: the status
        // says "notFound", and the next save still writes its path.
        const juce::ScopedLock statusSection (statusSlot.lock);
        statusSlot.path = refPath;
    }
}

void AurelithProcessor::readAnalysis (const juce::ValueTree& state)
{
    const auto analysis = state.getChildWithName (analysisType);

    if (! analysis.isValid() || (int) analysis.getProperty (versionId, 0) != analysisVersion)
        return;

    const double rate = analysis.getProperty (sampleRateId, 0.0);

    if (! (rate > 0.0 && std::isfinite (rate)))
        return;

    const juce::ScopedLock lock (mixAnalysis.lock);

    mixAnalysis.mixSpectrum.reset();
    mixAnalysis.mixLoudness.reset();
    mixAnalysis.mixDynamics.setSampleRate (rate);

    const bool restored = readBlob (analysis, spectrumId, mixAnalysis.mixSpectrum, StateBlobs::readSpectrumBlob) &&
                          readBlob (analysis, loudnessId, mixAnalysis.mixLoudness, StateBlobs::readLoudnessBlob) &&
                          readBlob (analysis, dynamicsId, mixAnalysis.mixDynamics, StateBlobs::readDynamicsBlob);

    if (restored)
    {
        // The stored rate, not the dynamics blob's own: it is what the timer compares with the host.
        mixAnalysis.sampleRate = rate;
        // Sorted here, once, rather than by the dynamics page's first result.
        mixAnalysis.mixDynamics.takeNewShortTermValues();
        return;
    }

    // Nothing half-restored stays; the rate and block length set last in the attempt do.
    mixAnalysis.mixSpectrum.reset();
    mixAnalysis.mixLoudness.reset();
    mixAnalysis.mixDynamics.reset();
}

void AurelithProcessor::loadReferenceFromPath (const juce::String& path)
{
    if (juce::File::isAbsolutePath (path))
        loadReference (juce::File (path));
    else
        setStatus (StatusCodes::notFound, path);
}
