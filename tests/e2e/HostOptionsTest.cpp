/*
 * Checks the host's command-line parser by table: each accepted line is parsed into HostOptions
 * and compared, through a one-line summary of every field, with the defaults plus the changes its
 * row names. Each refused line must fail with an exact message. Arguments are split on spaces with
 * no quoting, so every token is one word. Rows that ask for no job expect info and parameters to
 * be printed, as a bare plug-in path does.
 */
#include "tools/host/cli/HostOptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
juce::StringArray argumentsOf (const char* commandLine)
{
    // Splits on single spaces and treats no character as a quote, so an empty command line gives
    // an empty array and no argument can hold a space.
    return juce::StringArray::fromTokens (commandLine, " ", "");
}

// A summary of every field, so that a row checks that an option sets its own field and no other.
juce::String describe (const HostOptions& o)
{
    juce::StringArray fields;
    fields.add ("plugin=" + o.pluginPath);
    // The three print flags become three digits, so print=101 means info and parameters but not
    // layouts.
    fields.add ("print=" + juce::String ((int) o.printInfo) + juce::String ((int) o.printLayouts) +
                juce::String ((int) o.printParameters));
    fields.add ("rate=" + juce::String (o.sampleRate) + " block=" + juce::String (o.blockSize) + " layout=" + o.layout);
    fields.add ("playhead=" + juce::String ((int) o.playHeadAttached) + " playing=" + juce::String ((int) o.playing) +
                " position=" + juce::String (o.startPositionSamples));
    fields.add ("load=" + o.loadStatePath + " save=" + o.saveStatePath +
                " check=" + juce::String ((int) o.checkStateRoundTrip));
    fields.add ("state=" + o.stateKeys.joinIntoString (",") + "/" + o.stateValues.joinIntoString (","));
    fields.add ("set=" + o.parameterKeys.joinIntoString (",") + "/" + o.parameterValues.joinIntoString (","));
    fields.add ("run=" + juce::String ((int) o.runAudio) + " input=" + o.input +
                " seconds=" + juce::String (o.seconds) + " samples=" + juce::String (o.samples) +
                " output=" + o.outputPath + " wait=" + juce::String (o.waitMs));
    fields.add ("compare=" + juce::String ((int) o.compare) + " reference=" + o.referencePath);
    fields.add ("shot=" + o.editorShotPath + " outside=" + juce::String ((int) o.editorShotOutside) +
                " size=" + juce::String (o.editorWidth) + "x" + juce::String (o.editorHeight) +
                " editorSeconds=" + juce::String (o.editorSeconds) + " hold=" + juce::String (o.editorHoldSeconds));
    fields.add ("help=" + juce::String ((int) o.showHelp));
    return fields.joinIntoString ("; ");
}
} // namespace

// Each row is a command line and what it must set, starting from the defaults with the plug-in
// given: an option sets its own field (and asks for a job where it is one), and nothing else.
TEST (HostOptions, EachOptionSetsItsOwnField)
{
    struct Case
    {
        const char* commandLine;
        std::function<void (HostOptions&)> expect;
    };

    // Clears both print flags on the expected value, whatever their defaults, so each row states
    // them; rows that ask only for settings, such as --rate or --wait, set both back to true as a
    // bare plug-in path does.
    const auto asked = [] (HostOptions& o) { o.printInfo = o.printParameters = false; };

    const Case cases[] = {
        {"p.vst3", [] (HostOptions& o) { o.printInfo = o.printParameters = true; }},
        {"p.vst3 --info", [] (HostOptions& o) { o.printInfo = true; }},
        {"p.vst3 --layouts", [] (HostOptions& o) { o.printLayouts = true; }},
        {"p.vst3 --params", [] (HostOptions& o) { o.printParameters = true; }},
        {"p.vst3 --help", [] (HostOptions& o) { o.showHelp = true; }}, // help alone: nothing else is asked for
        {"p.vst3 --rate 44100.5 --block 480 --layout mono>mono --position 96000",
         [] (HostOptions& o)
         {
             o.sampleRate = 44100.5;
             o.blockSize = 480;
             o.layout = "mono>mono";
             o.startPositionSamples = 96000;
             o.printInfo = o.printParameters = true;
         }},
        {"p.vst3 --no-playhead --stopped",
         [] (HostOptions& o)
         {
             // --no-playhead and --stopped each clear their own flag and, being settings rather
             // than jobs, leave the default printing on.
             o.playHeadAttached = o.playing = false;
             o.printInfo = o.printParameters = true;
         }},
        {"p.vst3 --load-state in.bin --state-set refPath=/a=b.wav --set b4Gain=6 --set 3=On",
         [] (HostOptions& o)
         {
             o.loadStatePath = "in.bin";
             // --state-set splits at the first '=' only, so the value keeps the '=' inside
             // /a=b.wav; --set may be repeated and its pairs stay in command-line order.
             o.stateKeys = {"refPath"};
             o.stateValues = {"/a=b.wav"};
             o.parameterKeys = {"b4Gain", "3"};
             o.parameterValues = {"6", "On"};
             o.printInfo = o.printParameters = true;
         }},
        {"p.vst3 --save-state out.bin", [] (HostOptions& o) { o.saveStatePath = "out.bin"; }},
        {"p.vst3 --check-state", [] (HostOptions& o) { o.checkStateRoundTrip = true; }},
        {"p.vst3 --input noise:-20 --seconds 2.5",
         [] (HostOptions& o)
         {
             o.input = "noise:-20";
             o.seconds = 2.5;
             o.runAudio = true;
         }},
        {"p.vst3 --samples 1000 --output out.wav",
         [] (HostOptions& o)
         {
             o.samples = 1000;
             o.outputPath = "out.wav";
             o.runAudio = true;
         }},
        {"p.vst3 --run --wait 250",
         [] (HostOptions& o)
         {
             // --run asks for audio on its own, while --wait alone, in the next row, is only a
             // setting.
             o.runAudio = true;
             o.waitMs = 250;
         }},
        {"p.vst3 --wait 250",
         [] (HostOptions& o)
         {
             o.waitMs = 250;
             o.printInfo = o.printParameters = true;
         }},
        {"p.vst3 --compare", [] (HostOptions& o) { o.compare = true; }},
        {"p.vst3 --compare ref.flac --info",
         [] (HostOptions& o)
         {
             // Here the word after --compare is not an option, so it becomes the reference path;
             // in the next row --compare is followed by --info, keeps no reference, and p.vst3
             // after the options is still the plug-in.
             o.compare = o.printInfo = true;
             o.referencePath = "ref.flac";
         }},
        {"--compare --info p.vst3", [] (HostOptions& o) { o.compare = o.printInfo = true; }},
        {"p.vst3 --editor-shot shot.png --editor-size 800x600 --editor-seconds 1.5",
         [] (HostOptions& o)
         {
             o.editorShotPath = "shot.png";
             // --editor-size 800x600 fills width and height from the two numbers either side of
             // the x.
             o.editorWidth = 800;
             o.editorHeight = 600;
             o.editorSeconds = 1.5;
         }},
        {"p.vst3 --editor-shot-outside", [] (HostOptions& o) { o.editorShotOutside = true; }},
        {"p.vst3 --editor-shot-outside --editor-hold 7.5",
         [] (HostOptions& o)
         {
             o.editorShotOutside = true;
             o.editorHoldSeconds = 7.5;
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.commandLine);
        // Both start default-constructed, so any field no row mentions must stay at its default in
        // the parsed value.
        HostOptions parsed, expected;
        juce::String error;
        ASSERT_TRUE (HostOptions::parse (argumentsOf (c.commandLine), parsed, error)) << error;
        EXPECT_TRUE (error.isEmpty()) << error;

        expected.pluginPath = "p.vst3";
        // Runs before the row's own changes, so a row that sets the print flags overrides the
        // cleared ones.
        asked (expected);
        c.expect (expected);
        // Comparing summaries rather than fields shows every differing field in one failure
        // message.
        EXPECT_EQ (describe (parsed), describe (expected));
    }
}

// A command line the host cannot follow is refused with a message that names what is wrong.
TEST (HostOptions, MistakesAreRefusedWithTheirMessage)
{
    struct Case
    {
        const char* commandLine;
        const char* error;
    };

    // Messages are compared exactly: a rate is echoed as the parser formats it (2e6 as 2e+06), and
    // --block refuses -4 and 1.5 as not numbers rather than as out of range.
    const Case cases[] = {
        {"", "no plug-in given"},
        {"--info", "no plug-in given"},
        {"p.vst3 q.vst3", "one plug-in only; unexpected argument \"q.vst3\""},
        {"p.vst3 --frobnicate", "unknown option --frobnicate"},
        {"p.vst3 --rate", "--rate needs a value"},
        {"p.vst3 --rate fast", "--rate needs a number, not \"fast\""},
        {"p.vst3 --rate 0", "--rate out of range: 0"},
        {"p.vst3 --rate 2e6", "--rate out of range: 2e+06"},
        {"p.vst3 --block 0", "--block must lie between 1 and 1048576"},
        {"p.vst3 --block 1048577", "--block must lie between 1 and 1048576"},
        {"p.vst3 --block 1.5", "--block needs a number, not \"1.5\""},
        {"p.vst3 --block -4", "--block needs a number, not \"-4\""},
        {"p.vst3 --position 2000000000000000", "--position out of range"},
        {"p.vst3 --state-set refPath", "--state-set needs NAME=VALUE, not \"refPath\""},
        {"p.vst3 --set =6", "--set needs NAME=VALUE, not \"=6\""},
        {"p.vst3 --save-state", "--save-state needs a value"},
        {"p.vst3 --seconds -1", "--seconds must lie between 0 and 86400"},
        {"p.vst3 --samples 100000000000", "--samples out of range"},
        {"p.vst3 --wait 100000000", "--wait out of range"},
        {"p.vst3 --input", "--input needs a value"},
        {"p.vst3 --editor-size 50x50", "--editor-size wants WIDTHxHEIGHT, each 100 to 8192"},
        {"p.vst3 --editor-seconds 1e9", "--editor-seconds out of range"},
        {"p.vst3 --editor-hold -1", "--editor-hold out of range"},
        {"p.vst3 --editor-hold", "--editor-hold needs a value"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.commandLine);
        HostOptions parsed;
        juce::String error;
        EXPECT_FALSE (HostOptions::parse (argumentsOf (c.commandLine), parsed, error));
        // The whole message must match, not just a prefix of it.
        EXPECT_EQ (error, c.error);
    }
}

// Help is answered even without a plug-in.
TEST (HostOptions, HelpNeedsNoPlugIn)
{
    HostOptions parsed;
    juce::String error;
    // Succeeds with --help as the only argument, though --info alone is refused with no plug-in
    // given.
    EXPECT_TRUE (HostOptions::parse (argumentsOf ("--help"), parsed, error)) << error;
    EXPECT_TRUE (parsed.showHelp);
}
