/*
 * Checks the processor's fixed host-facing answers, which bus layouts it accepts, and its idle
 * behaviour before prepareToPlay. Its timer and streaming thread run from construction, and ticks
 * leave the status at "noRef" until a sample rate is given. Two instances must keep their own
 * threads and parameter values, and destroying one must leave the other working.
 */
#include "processor/AurelithProcessor.h"
#include "common/ProcessorTestAccess.h"

#include <gtest/gtest.h>

TEST (ProcessorShell, IdentityAndFixedAnswers)
{
    AurelithProcessor processor;
    EXPECT_EQ (processor.getName(), "Aurelith");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorShell, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* what;
        Set in, out;
        bool accepted;
    };
    // Only matching mono or stereo pairs are accepted. Mismatched widths, a disabled bus on either
    // side, and 5.1 are all refused.
    const Case cases[] = {
        {"stereo in, stereo out", Set::stereo(), Set::stereo(), true},
        {"mono in, mono out", Set::mono(), Set::mono(), true},
        {"stereo in, mono out", Set::stereo(), Set::mono(), false},
        {"mono in, stereo out", Set::mono(), Set::stereo(), false},
        {"no input, stereo out", Set::disabled(), Set::stereo(), false},
        {"5.1 in, 5.1 out", Set::create5point1(), Set::create5point1(), false},
        {"stereo in, no output", Set::stereo(), Set::disabled(), false},
    };

    AurelithProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted) << c.what;
    }

    // A layout with no input bus at all, as opposed to one with a disabled input, must also be
    // refused.
    juce::AudioProcessor::BusesLayout withoutInputBus;
    withoutInputBus.outputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.checkBusesLayoutSupported (withoutInputBus));
}

// The processor ticks from the start, with no editor open; until the host gives a sample rate the
// ticks measure nothing and load nothing, and the status stays "noRef".
TEST (ProcessorShell, BeforeTheHostPreparesTheTimerTicksWithoutMeasuring)
{
    AurelithProcessor processor;
    EXPECT_TRUE (processor.isTimerRunning());
    EXPECT_TRUE (processor.streamingThread.isThreadRunning());

    // Ticks are called directly, standing in for the timer; three of them must change nothing
    // without a sample rate.
    for (int tick = 0; tick < 3; ++tick)
        processor.timerCallback();

    const auto status = processor.getStatus();
    EXPECT_EQ (status.code, "noRef");
    EXPECT_TRUE (status.detail.isEmpty());
    EXPECT_FALSE (processor.loadingReference.load());
    EXPECT_EQ (processor.getCurrentReference(), nullptr);
    // A sample rate of 0 marks analysis that has not been started.
    EXPECT_EQ (ProcessorTestAccess::analysis (processor).sampleRate, 0.0)
        << "no analysis rate before the host gives one";
}

TEST (ProcessorShell, TwoInstancesSideBySide)
{
    auto first = std::make_unique<AurelithProcessor>();
    auto second = std::make_unique<AurelithProcessor>();

    EXPECT_TRUE (first->streamingThread.isThreadRunning());
    EXPECT_TRUE (second->streamingThread.isThreadRunning());
    EXPECT_NE (first->streamingThread.getThreadId(), second->streamingThread.getThreadId());

    // Only the first instance is changed to 0.75 normalised, so a different raw value in the
    // second shows that the two do not share parameter state.
    first->parameters.getParameter ("b1Gain")->setValueNotifyingHost (0.75f);
    EXPECT_NE (first->parameters.getRawParameterValue ("b1Gain")->load(),
               second->parameters.getRawParameterValue ("b1Gain")->load());

    // Destroying the first instance, thread included, must leave the second one able to answer.
    first.reset();
    EXPECT_EQ (second->getStatus().code, "noRef");
}
