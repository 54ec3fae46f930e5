#pragma once

#include "processor/AurelithProcessor.h"
#include "ui/editor/AurelithEditor.h"

#include <gtest/gtest.h>

#include <memory>

// A processor in a fresh temporary folder with the user's settings redirected into it, and the
// means to open editors on it. The test thread stands in for the message thread: no timer fires
// on its own, ticks run when a test calls them.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<AurelithEditor> openEditor();

    // The settings file this test's editors read and write.
    juce::File settingsFile() const;

    // Plays generated noise through the processor at 48 kHz with the timer ticking: a mix
    // analysis of seconds, more in the highs than the reference below.
    void analyseMix (double seconds);

    // Writes a generated reference (noise darker than the mix) and waits until it is current.
    void loadGeneratedReference();

    std::unique_ptr<AurelithProcessor> processor;
};
