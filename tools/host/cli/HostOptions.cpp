#include "tools/host/cli/HostOptions.h"
#include "tools/host/EditorShot.h"

namespace
{
// The longest run the command line accepts, so that a slip cannot start an endless render.
constexpr double longestRunSeconds = 24.0 * 3600.0;

bool splitPair (const juce::String& text, juce::String& key, juce::String& value)
{
    if (! text.contains ("="))
        return false;

    key = text.upToFirstOccurrenceOf ("=", false, false).trim();
    value = text.fromFirstOccurrenceOf ("=", false, false);
    return key.isNotEmpty();
}

bool isPlainNumber (const juce::String& text, bool allowFraction)
{
    const auto trimmed = text.trim();
    return trimmed.isNotEmpty() && trimmed.containsAnyOf ("0123456789")
           && trimmed.containsOnly (allowFraction ? "+-0123456789.eE" : "+0123456789");
}
} // namespace

bool HostOptions::parse (const juce::StringArray& arguments, HostOptions& options, juce::String& error)
{
    bool askedForSomething = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& arg = arguments[i];

        auto next = [&] (juce::String& value) -> bool
        {
            if (i + 1 >= arguments.size())
            {
                error = arg + " needs a value";
                return false;
            }

            value = arguments[++i];
            return true;
        };

        auto nextNumber = [&] (double& value, bool allowFraction) -> bool
        {
            juce::String text;

            if (! next (text))
                return false;

            if (! isPlainNumber (text, allowFraction))
            {
                error = arg + " needs a number, not \"" + text + "\"";
                return false;
            }

            value = text.getDoubleValue();
            return true;
        };

        auto nextPair = [&] (juce::StringArray& keys, juce::StringArray& values) -> bool
        {
            juce::String text, key, value;

            if (! next (text))
                return false;

            if (! splitPair (text, key, value))
            {
                error = arg + " needs NAME=VALUE, not \"" + text + "\"";
                return false;
            }

            keys.add (key);
            values.add (value);
            return true;
        };

        double number = 0.0;

        if (arg == "-h" || arg == "--help")
        {
            options.showHelp = true;
        }
        else if (arg == "--info")
        {
            options.printInfo = askedForSomething = true;
        }
        else if (arg == "--layouts")
        {
            options.printLayouts = askedForSomething = true;
        }
        else if (arg == "--params")
        {
            options.printParameters = askedForSomething = true;
        }
        else if (arg == "--rate")
        {
            if (! nextNumber (number, true))
                return false;

            if (! (number > 0.0 && number <= 1.0e6))
            {
                error = "--rate out of range: " + juce::String (number);
                return false;
            }

            options.sampleRate = number;
        }
        else if (arg == "--block")
        {
            if (! nextNumber (number, false))
                return false;

            if (number < 1.0 || number > (double) (1 << 20))
            {
                error = "--block must lie between 1 and 1048576";
                return false;
            }

            options.blockSize = (int) number;
        }
        else if (arg == "--layout")
        {
            if (! next (options.layout))
                return false;
        }
        else if (arg == "--no-playhead")
        {
            options.playHeadAttached = false;
        }
        else if (arg == "--stopped")
        {
            options.playing = false;
        }
        else if (arg == "--position")
        {
            if (! nextNumber (number, false))
                return false;

            if (number > 1.0e15)
            {
                error = "--position out of range";
                return false;
            }

            options.startPositionSamples = (juce::int64) number;
        }
        else if (arg == "--load-state")
        {
            if (! next (options.loadStatePath))
                return false;
        }
        else if (arg == "--state-set")
        {
            if (! nextPair (options.stateKeys, options.stateValues))
                return false;
        }
        else if (arg == "--set")
        {
            if (! nextPair (options.parameterKeys, options.parameterValues))
                return false;
        }
        else if (arg == "--save-state")
        {
            if (! next (options.saveStatePath))
                return false;

            askedForSomething = true;
        }
        else if (arg == "--check-state")
        {
            options.checkStateRoundTrip = askedForSomething = true;
        }
        else if (arg == "--input")
        {
            if (! next (options.input))
                return false;

            options.runAudio = askedForSomething = true;
        }
        else if (arg == "--seconds")
        {
            if (! nextNumber (number, true))
                return false;

            if (! (number >= 0.0 && number <= longestRunSeconds))
            {
                error = "--seconds must lie between 0 and " + juce::String (longestRunSeconds);
                return false;
            }

            options.seconds = number;
            options.runAudio = askedForSomething = true;
        }
        else if (arg == "--samples")
        {
            if (! nextNumber (number, false))
                return false;

            if (number > longestRunSeconds * 1.0e6)
            {
                error = "--samples out of range";
                return false;
            }

            options.samples = (juce::int64) number;
            options.runAudio = askedForSomething = true;
        }
        else if (arg == "--output")
        {
            if (! next (options.outputPath))
                return false;

            options.runAudio = askedForSomething = true;
        }
        else if (arg == "--wait")
        {
            if (! nextNumber (number, false))
                return false;

            if (number > longestRunSeconds * 1000.0)
            {
                error = "--wait out of range";
                return false;
            }

            options.waitMs = (int) number;
        }
        else if (arg == "--compare")
        {
            options.compare = askedForSomething = true;

            if (i + 1 < arguments.size() && ! arguments[i + 1].startsWith ("-"))
                options.referencePath = arguments[++i];
        }
        else if (arg == "--editor-shot")
        {
            if (! next (options.editorShotPath))
                return false;

            askedForSomething = true;
        }
        else if (arg == "--editor-shot-outside")
        {
            options.editorShotOutside = askedForSomething = true;
        }
        else if (arg == "--editor-size")
        {
            juce::String size;
            if (! next (size))
                return false;

            if (! EditorShot::parseSize (size, options.editorWidth, options.editorHeight))
            {
                error = "--editor-size wants WIDTHxHEIGHT, each 100 to 8192";
                return false;
            }
        }
        else if (arg == "--editor-seconds")
        {
            if (! nextNumber (options.editorSeconds, true))
                return false;

            if (options.editorSeconds > longestRunSeconds)
            {
                error = "--editor-seconds out of range";
                return false;
            }
        }
        else if (arg == "--run")
        {
            options.runAudio = askedForSomething = true;
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            error = "unknown option " + arg;
            return false;
        }
        else if (options.pluginPath.isEmpty())
        {
            options.pluginPath = arg;
        }
        else
        {
            error = "one plug-in only; unexpected argument \"" + arg + "\"";
            return false;
        }
    }

    if (options.showHelp)
        return true;

    if (options.pluginPath.isEmpty())
    {
        error = "no plug-in given";
        return false;
    }

    if (! askedForSomething)
        options.printInfo = options.printParameters = true;

    return true;
}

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
                         reference and the reference as played, with the playback gain
  --wait MS              keep the message loop running for MS ms after the audio, so the
                         plug-in's timer can take up what it produced

The editor in a real window (needs a display; the mix plays on an audio thread while the
reference given by --compare, or a generated one, loads)
  --editor-shot FILE.png capture the window with ImageMagick's import after the run
  --editor-shot-outside  instead print "editor-shot-ready X Y W H" and hold the window open
                         a few seconds for a capture from outside (Wine)
  --editor-size WxH      the editor's size (default 1300x880)
  --editor-seconds S     audio played with the window open before the capture (default 6)

Exit status: 0 done, 1 bad command line, 2 the plug-in or a file failed, 3 the state
round trip changed a parameter.
)";
}
