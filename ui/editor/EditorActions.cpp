#include "ui/editor/AurelithEditor.h"

#include "processor/ParameterLayout.h"
#include "ui/text/UiText.h"

namespace
{
// The formats the loader reads, as JUCE's extension list; the chooser's patterns are built from
// it.
constexpr const char* referenceExtensions = "wav;aif;aiff;flac;mp3;ogg";

// "*.wav;*.aif;..." and, where file names are case-sensitive (Linux), the upper-case patterns too:
// the chooser's filter would otherwise hide MIX.WAV, which a drop accepts.
juce::String chooserPatterns()
{
    juce::StringArray patterns;
    for (const auto& extension : juce::StringArray::fromTokens (referenceExtensions, ";", {}))
        patterns.add ("*." + extension);

    if (juce::File::areFileNamesCaseSensitive())
        for (const auto& extension : juce::StringArray::fromTokens (referenceExtensions, ";", {}))
            patterns.add ("*." + extension.toUpperCase());

    return patterns.joinIntoString (";");
}

bool isReferenceFile (const juce::String& path)
{
    return juce::File::createFileWithoutCheckingPath (path).hasFileExtension (referenceExtensions);
}
} // namespace

void AurelithEditor::openReferenceChooser()
{
    // The window as parent: where no system dialog exists, JUCE's own opens inside it, centred and
    // in its look-and-feel, instead of as a loose window placed before it has a size.
    fileChooser = std::make_unique<juce::FileChooser> (getUiText (language)[TextId::chooserTitle], juce::File(),
                                                       chooserPatterns(), true, false, this);

    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this] (const juce::FileChooser& chooser)
                              {
                                  // A cancelled dialog, or a file gone meanwhile, changes nothing.
                                  const auto file = chooser.getResult();
                                  if (file.existsAsFile())
                                      audioProcessor.loadReference (file);
                              });
}

void AurelithEditor::setMonitor (int value)
{
    setParameterWithGesture (ParameterIds::monitor, (float) value);
}

void AurelithEditor::setParameterWithGesture (const juce::String& parameterId, float plainValue)
{
    auto* parameter = audioProcessor.parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    // Sent even when the value does not change, so the host records the press.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    parameter->endChangeGesture();
}

void AurelithEditor::flattenEq()
{
    for (int band = 0; band < numEqBands; ++band)
    {
        const auto& defaults = eqBandDefaults[band];
        setParameterWithGesture (bandParameterId (band, BandParameter::gain), 0.0f);
        setParameterWithGesture (bandParameterId (band, BandParameter::frequency), defaults.frequencyHz);
        setParameterWithGesture (bandParameterId (band, BandParameter::q), defaults.q);
        setParameterWithGesture (bandParameterId (band, BandParameter::on), 1.0f);
    }
}

bool AurelithEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (isReferenceFile (path))
            return true;
    return false;
}

void AurelithEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    dragHover = true;
    repaint();
}

void AurelithEditor::fileDragExit (const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

void AurelithEditor::filesDropped (const juce::StringArray& files, int, int)
{
    dragHover = false;

    // The first file the loader reads; a missing one becomes the status "notFound".
    for (const auto& path : files)
    {
        if (isReferenceFile (path))
        {
            audioProcessor.loadReference (juce::File::createFileWithoutCheckingPath (path));
            break;
        }
    }

    repaint();
}
