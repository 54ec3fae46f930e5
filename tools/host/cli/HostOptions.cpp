/*
 * Turns the program's arguments into a HostOptions. parse walks them with one ArgumentReader, and
 * it shares that reader's index with the option readers: a reader that takes a value moves the
 * index onto it, and the loop's own increment then steps past it. Each argument is offered to four
 * groups of options in turn, and the first group that knows it reads it. An argument that no group
 * knows is either an unknown option or the single plug-in path. Options that ask for output or a
 * run set askedForSomething; when none does, identity and parameters are printed. usage holds the
 * help text.
 */
#include "tools/host/cli/HostOptions.h"
#include "tools/host/EditorShot.h"

#include <limits>

namespace
{
// The longest run the command line accepts, so that a slip cannot start an endless render.
constexpr double longestRunSeconds = 24.0 * 3600.0;

// Splits at the first '='. The key is trimmed and must not be empty; the value is kept as written
// and may be empty or contain further '='. "gain = 6" gives "gain" and " 6", "a=b=c" gives "a" and
// "b=c", and "=5" fails.
bool splitPair (const juce::String& text, juce::String& key, juce::String& value)
{
    if (! text.contains ("="))
        return false;

    key = text.upToFirstOccurrenceOf ("=", false, false).trim();
    value = text.fromFirstOccurrenceOf ("=", false, false);
    return key.isNotEmpty();
}

// Accepts text that, once trimmed, has at least one digit and only sign and digit characters, plus
// point and exponent characters with allowFraction. Without allowFraction the only sign allowed is
// '+', so "-3", "1.5" and "1e3" are refused for whole-number options, while "-0.5" and "2e-3" pass
// with it.
bool isPlainNumber (const juce::String& text, bool allowFraction)
{
    const auto trimmed = text.trim();
    return trimmed.isNotEmpty() && trimmed.containsAnyOf ("0123456789") &&
           trimmed.containsOnly (allowFraction ? "+-0123456789.eE" : "+0123456789");
}

// Walks the arguments. The readers of an option's value step past it; on a missing or malformed
// value they leave a message naming the option in error and return false.
struct ArgumentReader
{
    const juce::StringArray& arguments;
    juce::String& error;
    // Position of the argument being read. value moves it onto the option's value, so the caller's
    // loop must carry on from here.
    int index = 0;
    juce::String option; // the option being read

    // Stores the message as the error and returns false, so a reader can end with return refuse
    // (...).
    bool refuse (const juce::String& message)
    {
        error = message;
        return false;
    }

    // Takes the next argument whatever it looks like, even one starting with '-', which is how a
    // negative number reaches --editor-seconds. When there is no next argument it refuses with,
    // for example, "--rate needs a value".
    bool value (juce::String& result)
    {
        if (index + 1 >= arguments.size())
            return refuse (option + " needs a value");

        result = arguments[++index];
        return true;
    }

    // Accepts the value only in the shape isPlainNumber allows, so result is never read from text
    // without digits. Range checks are left to within or to the caller.
    bool number (double& result, bool allowFraction)
    {
        juce::String text;

        if (! value (text))
            return false;

        if (! isPlainNumber (text, allowFraction))
            return refuse (option + " needs a number, not \"" + text + "\"");

        result = text.getDoubleValue();
        return true;
    }

    // True when lowest <= value <= highest, else refuses with rangeError.
    bool within (double value, double lowest, double highest, const juce::String& rangeError)
    {
        return (value >= lowest && value <= highest) || refuse (rangeError);
    }

    // Appends to both arrays together, so they stay the same length and pair up by index in
    // command-line order.
    bool pair (juce::StringArray& keys, juce::StringArray& values)
    {
        juce::String text, key, pairValue;

        if (! value (text))
            return false;

        if (! splitPair (text, key, pairValue))
            return refuse (option + " needs NAME=VALUE, not \"" + text + "\"");

        keys.add (key);
        values.add (pairValue);
        return true;
    }
};

// Each group of options reads the ones it knows and leaves the rest to the next group.
enum class Outcome
{
    notThisGroup,
    read,
    failed
};

// Maps a single reader call's success to a group outcome.
Outcome outcomeOf (bool ok)
{
    return ok ? Outcome::read : Outcome::failed;
}

// What to print, and the other options that take no value.
Outcome readSwitch (const juce::String& option, HostOptions& options, bool& askedForSomething)
{
    // These options take no value: only the current argument is looked at, and the index is left
    // alone. The ones that ask for output or a run also set askedForSomething; --help,
    // --no-playhead and --stopped do not.
    if (option == "-h" || option == "--help")
        options.showHelp = true;
    else if (option == "--info")
        options.printInfo = askedForSomething = true;
    else if (option == "--layouts")
        options.printLayouts = askedForSomething = true;
    else if (option == "--params")
        options.printParameters = askedForSomething = true;
    else if (option == "--no-playhead")
        options.playHeadAttached = false;
    else if (option == "--stopped")
        options.playing = false;
    else if (option == "--check-state")
        options.checkStateRoundTrip = askedForSomething = true;
    else if (option == "--editor-shot-outside")
        options.editorShotOutside = askedForSomething = true;
    else if (option == "--run")
        options.runAudio = askedForSomething = true;
    else
        return Outcome::notThisGroup;

    return Outcome::read;
}

// The session the plug-in runs in, and the parameters and state applied before the audio.
Outcome readSessionOption (ArgumentReader& reader, HostOptions& options, bool& askedForSomething)
{
    const auto& option = reader.option;
    double number = 0.0;

    // Fractions are allowed here, but zero must be excluded, and within's bounds are inclusive, so
    // the range is checked by hand. For example, 0 and 2000000 are refused and 44100.5 passes.
    if (option == "--rate")
    {
        if (! reader.number (number, true))
            return Outcome::failed;

        if (! (number > 0.0 && number <= 1.0e6))
            return outcomeOf (reader.refuse ("--rate out of range: " + juce::String (number)));

        options.sampleRate = number;
    }
    else if (option == "--block")
    {
        // Whole numbers from 1 to 1 << 20 = 1048576, so the cast to int is exact.
        if (! reader.number (number, false) ||
            ! reader.within (number, 1.0, (double) (1 << 20), "--block must lie between 1 and 1048576"))
            return Outcome::failed;

        options.blockSize = (int) number;
    }
    else if (option == "--position")
    {
        // A whole sample count up to 1e15, well inside int64.
        if (! reader.number (number, false) || ! reader.within (number, 0.0, 1.0e15, "--position out of range"))
            return Outcome::failed;

        options.startPositionSamples = (juce::int64) number;
    }
    else if (option == "--layout")
        return outcomeOf (reader.value (options.layout));
    else if (option == "--load-state")
        return outcomeOf (reader.value (options.loadStatePath));
    else if (option == "--state-set")
        return outcomeOf (reader.pair (options.stateKeys, options.stateValues));
    else if (option == "--set")
        return outcomeOf (reader.pair (options.parameterKeys, options.parameterValues));
    else if (option == "--save-state")
    {
        if (! reader.value (options.saveStatePath))
            return Outcome::failed;

        // Saving counts as a request, so --save-state alone does not add the default printout.
        askedForSomething = true;
    }
    else
        return Outcome::notThisGroup;

    return Outcome::read;
}

// The audio run and what follows it.
Outcome readAudioOption (ArgumentReader& reader, HostOptions& options, bool& askedForSomething)
{
    const auto& option = reader.option;
    double number = 0.0;

    // Every option of this group except --wait also switches on the audio run at the end.
    if (option == "--input")
    {
        if (! reader.value (options.input))
            return Outcome::failed;
    }
    else if (option == "--seconds")
    {
        // From 0 to longestRunSeconds (86400), fractions allowed; 0 is accepted.
        if (! reader.number (number, true) ||
            ! reader.within (number, 0.0, longestRunSeconds,
                             "--seconds must lie between 0 and " + juce::String (longestRunSeconds)))
            return Outcome::failed;

        options.seconds = number;
    }
    else if (option == "--samples")
    {
        // The cap is longestRunSeconds times 1e6, which is 8.64e10 samples. It limits the count
        // and does not depend on the sample rate.
        if (! reader.number (number, false) ||
            ! reader.within (number, 0.0, longestRunSeconds * 1.0e6, "--samples out of range"))
            return Outcome::failed;

        options.samples = (juce::int64) number;
    }
    else if (option == "--output")
    {
        if (! reader.value (options.outputPath))
            return Outcome::failed;
    }
    else if (option == "--wait")
    {
        // In milliseconds, up to 86400000, which fits in an int.
        if (! reader.number (number, false) ||
            ! reader.within (number, 0.0, longestRunSeconds * 1000.0, "--wait out of range"))
            return Outcome::failed;

        options.waitMs = (int) number;
        return Outcome::read; // waiting alone runs no audio
    }
    else
        return Outcome::notThisGroup;

    // Reached by --input, --seconds, --samples and --output, so naming any of them runs audio.
    options.runAudio = askedForSomething = true;
    return Outcome::read;
}

// The comparison with a reference and the editor shot.
Outcome readComparisonOption (ArgumentReader& reader, HostOptions& options, bool& askedForSomething)
{
    const auto& option = reader.option;
    const auto& arguments = reader.arguments;

    if (option == "--compare")
    {
        options.compare = askedForSomething = true;

        // The reference is optional. The next argument is taken only when it does not start with
        // '-'; otherwise referencePath keeps "generated". Any such argument, a plug-in path
        // included, is read as the reference here.
        if (reader.index + 1 < arguments.size() && ! arguments[reader.index + 1].startsWith ("-"))
            options.referencePath = arguments[++reader.index];
    }
    else if (option == "--editor-shot")
    {
        if (! reader.value (options.editorShotPath))
            return Outcome::failed;

        askedForSomething = true;
    }
    else if (option == "--editor-size")
    {
        juce::String size;
        if (! reader.value (size))
            return Outcome::failed;

        // EditorShot::parseSize checks the size and also fills the width and height fields.
        if (! EditorShot::parseSize (size, options.editorWidth, options.editorHeight))
            return outcomeOf (reader.refuse ("--editor-size wants WIDTHxHEIGHT, each 100 to 8192"));
    }
    else if (option == "--editor-seconds")
    {
        // The value is written into the options before the range check, and a refusal ends parse
        // with false. Only an upper bound applies, so a negative value passes.
        if (! reader.number (options.editorSeconds, true) ||
            ! reader.within (options.editorSeconds, -std::numeric_limits<double>::infinity(), longestRunSeconds,
                             "--editor-seconds out of range"))
            return Outcome::failed;
    }
    else if (option == "--editor-hold")
    {
        // From 0 to 86400 seconds, fractions allowed.
        if (! reader.number (options.editorHoldSeconds, true) ||
            ! reader.within (options.editorHoldSeconds, 0.0, longestRunSeconds, "--editor-hold out of range"))
            return Outcome::failed;
    }
    else
        return Outcome::notThisGroup;

    return Outcome::read;
}

// Asks each group in turn until one recognises the option. The groups know disjoint names, so
// their order only sets which group is asked first.
Outcome readOption (ArgumentReader& reader, HostOptions& options, bool& askedForSomething)
{
    auto outcome = readSwitch (reader.option, options, askedForSomething);

    if (outcome == Outcome::notThisGroup)
        outcome = readSessionOption (reader, options, askedForSomething);

    if (outcome == Outcome::notThisGroup)
        outcome = readAudioOption (reader, options, askedForSomething);

    if (outcome == Outcome::notThisGroup)
        outcome = readComparisonOption (reader, options, askedForSomething);

    return outcome;
}
} // namespace

bool HostOptions::parse (const juce::StringArray& arguments, HostOptions& options, juce::String& error)
{
    // The reader refers to arguments and error, so it lives only for this call. Its option starts
    // empty and is set for each argument.
    ArgumentReader reader{arguments, error, 0, {}};
    bool askedForSomething = false;

    // The increment runs after each argument, so it steps past any value a reader consumed by
    // moving the index onto it.
    for (; reader.index < arguments.size(); ++reader.index)
    {
        const auto& arg = arguments[reader.index];
        reader.option = arg;
        const auto outcome = readOption (reader, options, askedForSomething);

        if (outcome == Outcome::failed)
            return false;

        if (outcome == Outcome::read)
            continue;

        // Anything starting with '-' and longer than one character is an unknown option. A lone
        // "-" falls through and becomes the plug-in path.
        if (arg.startsWith ("-") && arg.length() > 1)
        {
            error = "unknown option " + arg;
            return false;
        }

        // Only one positional argument is allowed; a second one fails rather than replacing the
        // first.
        if (options.pluginPath.isNotEmpty())
        {
            error = "one plug-in only; unexpected argument \"" + arg + "\"";
            return false;
        }

        options.pluginPath = arg;
    }

    // With help asked for, no plug-in is needed, because main prints the usage and stops.
    if (options.showHelp)
        return true;

    if (options.pluginPath.isEmpty())
    {
        error = "no plug-in given";
        return false;
    }

    // When no option asked for something, the run defaults to printing identity and parameters.
    // This also happens when only options such as --set, --layout or --wait are given.
    if (! askedForSomething)
        options.printInfo = options.printParameters = true;

    return true;
}

// Printed on stdout for --help, and on stderr after the error for a bad command line.
juce::String HostOptions::usage()
{
    return R"(Usage: aurelith-host PLUGIN.vst3 [options]

Loads a VST3 plug-in through its factory, as a DAW does, and drives it.
With no option it prints the plug-in's identity and parameters.

What to print
  --info                 identity: name, vendor, version, category, unique ID
  --layouts              the bus layouts the plug-in accepts
  --params               parameters: index, VST3 ID, name, default, range, value

Session
  --rate HZ              sample rate (default: the input file's, else 48000)
  --block N              block size in samples (default 512)
  --layout L             bus layout: stereo, mono or IN>OUT, e.g. mono>mono (default stereo)
  --no-playhead          give the plug-in no play head
  --stopped              the transport stands still (default: playing)
  --position N           timeline position of the first block, in samples (default 0)

Parameters and state, applied in this order before any audio runs
  --load-state FILE      restore a state saved with --save-state
  --state-set KEY=VALUE  set an attribute of the plug-in's own saved state and restore it
                         (for example refPath=/music/reference.wav); repeatable
  --set NAME=VALUE       set a parameter found by index, name or plug-in ID; VALUE as the
                         plug-in writes it (6, 1000, On, Reference) or @0..1 normalised;
                         repeatable
After the run
  --save-state FILE      save the plug-in's state as a host does
  --check-state          restore the state into a second instance and compare parameters

Audio
  --input SIGNAL         sine[:HZ[:DBFS]], noise[:DBFS[:SEED]], silence or an audio file
                         (default sine:1000:-6)
  --seconds S            length of the run (default: the file's length, else 1 s)
  --samples N            length of the run in samples
  --output FILE.wav      write the plug-in's output as 32-bit float WAV
  --run                  process audio with the defaults above

Comparing with a reference
  --compare [REFERENCE]  play the input as the mix (default noise), load REFERENCE (an audio
                         file; default: a generated one) through the saved state's refPath,
                         flip the monitor to REF and print the measurements of the mix, the
                         reference (read as the plug-in reads it, by content) and the reference
                         as played, with the playback gain; a reference the plug-in refuses
                         ends the run with the plug-in's status
  --wait MS              keep the message loop running for MS ms after the audio, so the
                         plug-in's timer can take up what it produced

The editor in a real window (needs a display; the mix plays on an audio thread while the
reference given by --compare, or a generated one, loads)
  --editor-shot FILE.png capture the window with ImageMagick's import after the run
  --editor-shot-outside  instead print "editor-shot-ready X Y W H" and hold the window open
                         for a capture from outside (Wine), while the mix keeps playing
  --editor-hold S        how long --editor-shot-outside holds the window open (default 4)
  --editor-size WxH      the editor's size (default 1300x880)
  --editor-seconds S     audio played with the window open before the capture (default 6)

Exit status: 0 done, 1 bad command line, 2 the plug-in or a file failed, 3 the state
round trip changed a parameter.
)";
}
