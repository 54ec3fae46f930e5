#include "processor/AurelithProcessor.h"
#include "ui/editor/AurelithEditor.h"

// The host asks for the window; it deletes the editor before the processor. Message thread.
juce::AudioProcessorEditor* AurelithProcessor::createEditor()
{
    return new AurelithEditor (*this);
}
