/*
 * Runs one command-line session against a loaded plug-in. run loads the plug-in and may print its
 * identity and which layouts it accepts. It then restores state and sets parameters, runs audio,
 * the comparison and the editor shot as asked, pumps the message loop, prints parameters, saves
 * state and ends with the state round trip. Each step's error is printed before the run stops with
 * its exit code. Helpers report errors through complain, which returns false, so a caller can
 * return its result directly. The comparison and the editor shot share prepareMixAndReference,
 * which may write a generated reference into a temporary RunFolder that is removed when the step
 * ends.
 */
#include "tools/host/cli/HostApp.h"

#include "tools/host/BusLayouts.h"
#include "tools/host/ComparisonRun.h"
#include "tools/host/EditorShot.h"
#include "tools/host/HostedParameters.h"
#include "tools/host/HostedState.h"
#include "tools/host/HostMessageLoop.h"
#include "tools/host/PluginRunner.h"
#include "tools/host/SignalSourceFactory.h"
#include "tools/host/WavFileSink.h"
#include "tools/host/cli/HostPrinter.h"
#include "tools/host/cli/OutputLevels.h"

#include <ostream>

namespace
{
constexpr double defaultSampleRate = 48000.0;
constexpr double defaultRunSeconds = 1.0;

// A folder of this run's own for the generated reference, removed with everything in it.
struct RunFolder
{
    RunFolder() = default;
    // Deletes the folder and its contents when the step's scope ends, whether the step succeeded
    // or returned early.
    ~RunFolder() { folder.deleteRecursively(); }

    // Only a fresh name is chosen here; the folder is created on disk only when
    // prepareMixAndReference needs it.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("aurelith-host-run", {}, false);
};
} // namespace

HostApp::HostApp (const HostOptions& optionsToUse, std::ostream& outStream, std::ostream& errStream)
    : options (optionsToUse), out (outStream), err (errStream)
{
}

int HostApp::fail (const juce::String& message)
{
    complain (message);
    return failed;
}

bool HostApp::complain (const juce::String& message)
{
    // std::endl flushes err, so the message appears at once.
    err << "aurelith-host: " << message << std::endl;
    return false;
}

int HostApp::run()
{
    // loaded owns the instance until run returns, so every step below works on the same instance.
    auto loaded = loader.load (options.pluginPath);

    if (loaded.instance == nullptr)
        return fail (loaded.error);

    auto& instance = *loaded.instance;

    if (options.printInfo)
        out << HostPrinter::identity (loaded.description) << HostPrinter::programs (HostedPrograms::read (instance));

    if (options.printLayouts)
    {
        std::vector<HostPrinter::LayoutLine> lines;

        for (const auto& named : BusLayouts::standard())
            lines.push_back ({named.name, BusLayouts::isAccepted (instance, named.layout)});

        out << HostPrinter::layouts (lines);
    }

    // State comes before parameters so that values given on the command line override whatever the
    // restored state carried.
    if (! applyState (instance) || ! applyParameters (instance))
        return failed;

    if (options.runAudio && ! runAudio (instance))
        return failed;

    if (options.compare && ! runComparison (instance))
        return failed;

    // Either a shot path or the outside-grab option asks for an editor shot.
    if ((options.editorShotPath.isNotEmpty() || options.editorShotOutside) && ! runEditorShot (instance))
        return failed;

    // Placed before the parameter print and the state save, so both read the plug-in after the
    // message loop has run for waitMs.
    HostMessageLoop::runFor (options.waitMs);

    if (options.printParameters)
        out << HostPrinter::parameters (HostedParameters::describeAll (instance));

    if (options.saveStatePath.isNotEmpty())
    {
        juce::String error;
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.saveStatePath);

        if (! HostedState::capture (instance).save (file, error))
            return fail (error);

        out << "state saved: " << file.getFullPathName() << "\n";
    }

    // The round trip comes last, and its exit code, stateMismatch when any parameter differs,
    // becomes the run's.
    if (options.checkStateRoundTrip)
        return checkStateRoundTrip (instance, loaded.description);

    out.flush();
    return done;
}

bool HostApp::applyState (juce::AudioPluginInstance& instance)
{
    juce::String error;
    HostedState state;

    // Three cases: a loaded file, whose properties the keys then override; no file and no keys,
    // which leaves the plug-in untouched; or keys alone, applied to a capture of the current state
    // so that other properties keep their values.
    if (options.loadStatePath.isNotEmpty())
    {
        if (! state.load (juce::File::getCurrentWorkingDirectory().getChildFile (options.loadStatePath), error))
            return complain (error);

        if (! state.isHostContainer())
            return complain ("not a state saved by a VST3 host: " + options.loadStatePath);
    }
    else if (options.stateKeys.isEmpty())
    {
        return true;
    }
    else
    {
        state = HostedState::capture (instance);
    }

    // stateKeys and stateValues are read by the same index, so the options must hold a value for
    // every key.
    for (int i = 0; i < options.stateKeys.size(); ++i)
        if (! state.setPluginProperty (options.stateKeys[i], options.stateValues[i], error))
            return complain (error);

    // Every change is made in the state first and restored once, so the plug-in receives a single
    // restore.
    state.restoreInto (instance);
    return true;
}

bool HostApp::applyParameters (juce::AudioPluginInstance& instance)
{
    // Stops at the first unknown name or unreadable value; parameters set before it keep their new
    // values.
    for (int i = 0; i < options.parameterKeys.size(); ++i)
    {
        auto* parameter = HostedParameters::find (instance, options.parameterKeys[i]);

        if (parameter == nullptr)
            return complain ("no parameter \"" + options.parameterKeys[i] + "\"");

        juce::String error;

        if (! HostedParameters::setFromText (*parameter, options.parameterValues[i], error))
            return complain (error);

        // Echoes the value as the plug-in reports it after the change, adding the unit when there
        // is one.
        const auto unit = parameter->getLabel();
        out << "set " << parameter->getName (128) << " = " << parameter->getCurrentValueAsText()
            << (unit.isNotEmpty() ? " " + unit : juce::String()) << "\n";
    }

    return true;
}

bool HostApp::runAudio (juce::AudioPluginInstance& instance)
{
    juce::String error;
    // A session rate of 0 lets a file input keep its own rate.
    auto source = SignalSourceFactory::create (options.input, options.sampleRate, error);

    if (source == nullptr)
        return complain (error);

    // An explicit rate wins; otherwise generated input runs at 48 kHz and a file at its own rate,
    // which create then accepted without a check.
    const auto sampleRate = options.sampleRate > 0.0                           ? options.sampleRate
                            : SignalSourceFactory::isGenerated (options.input) ? defaultSampleRate
                                                                               : source->getSampleRate();

    juce::AudioProcessor::BusesLayout layout;

    if (! BusLayouts::parse (options.layout, layout))
        return complain ("unknown bus layout \"" + options.layout + "\"");

    // The runner only borrows the instance; its destructor releases the plug-in and detaches the
    // play head on every return from runAudio, early ones included.
    PluginRunner runner (instance);
    runner.setPlayHeadAttached (options.playHeadAttached);
    runner.getPlayHead().setPlaying (options.playing);
    runner.getPlayHead().setPositionSamples (options.startPositionSamples);

    if (! runner.prepare (layout, sampleRate, options.blockSize, error))
        return complain (error);

    // Length precedence: the sample count, then the seconds, then the source's own length, then
    // one second, which an endless source (length -1) falls through to. Example: 2.5 s at 44100 Hz
    // rounds to 110250 samples.
    juce::int64 numSamples = juce::roundToInt (defaultRunSeconds * sampleRate);

    if (options.samples >= 0)
        numSamples = options.samples;
    else if (options.seconds >= 0.0)
        numSamples = (juce::int64) std::llround (options.seconds * sampleRate);
    else if (source->getLengthSamples() >= 0)
        numSamples = source->getLengthSamples();

    WavFileSink sink;
    juce::File outputFile;

    if (options.outputPath.isNotEmpty())
    {
        outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.outputPath);

        // The file gets the plug-in's output channel count; blocks may carry more channels, but
        // only that many are written.
        if (! sink.open (outputFile, sampleRate, runner.getNumOutputChannels(), error))
            return complain (error);
    }

    OutputLevels levels (runner.getNumOutputChannels());
    bool written = true;
    juce::int64 numBlocks = 0;

    // render cannot refuse here: prepare already succeeded with options.blockSize, and it requires
    // that value to be positive.
    runner.render (*source, numSamples, options.blockSize,
                   [&] (const juce::AudioBuffer<float>& block, juce::int64)
                   {
                       ++numBlocks;
                       levels.add (block);

                       if (sink.isOpen())
                           written = sink.write (block, 0, block.getNumSamples()) && written;
                   });

    // Released and closed before reporting, so the WAV file is finished by the time its path is
    // printed.
    runner.release();
    sink.close();

    if (! written)
        return complain ("writing " + outputFile.getFullPathName() + " failed");

    out << "processed " << numSamples << " samples in " << numBlocks << " blocks of up to " << options.blockSize
        << " at " << sampleRate << " Hz, layout " << BusLayouts::describe (layout) << ", "
        << (options.playHeadAttached ? juce::String (options.playing ? "playing" : "stopped") + " from sample " +
                                           juce::String (options.startPositionSamples)
                                     : juce::String ("no play head"))
        << "\n";
    out << levels.describe();

    // outputFile keeps its default value when no output was asked for.
    if (outputFile != juce::File())
        out << "output written: " << outputFile.getFullPathName() << "\n";

    return true;
}

int HostApp::checkStateRoundTrip (juce::AudioPluginInstance& instance, const juce::PluginDescription& description)
{
    // The captured state goes into a fresh instance of the same plug-in, and the two instances'
    // parameters are compared; the second instance is destroyed on return.
    const auto state = HostedState::capture (instance);
    auto second = loader.createInstance (description);

    if (second.instance == nullptr)
        return fail ("second instance: " + second.error);

    state.restoreInto (*second.instance);
    const auto differences = HostedParameters::differences (instance, *second.instance);

    if (! differences.isEmpty())
    {
        err << "state round trip changed " << differences.size() << " parameters:\n"
            << differences.joinIntoString ("\n") << std::endl;
        return stateMismatch;
    }

    out << "state round trip: all " << instance.getParameters().size() << " parameters restored in a second instance\n";
    out.flush();
    return done;
}

bool HostApp::runComparison (juce::AudioPluginInstance& instance)
{
    juce::String error;
    ComparisonRun::Settings settings;
    // Settings keep ComparisonRun's own defaults unless the options give a rate or a positive
    // length.
    if (options.sampleRate > 0.0)
        settings.sampleRate = options.sampleRate;
    settings.blockSize = options.blockSize;
    if (options.seconds > 0.0)
        settings.mixSeconds = settings.referenceSeconds = juce::jmax (4.0, options.seconds);

    const RunFolder folder;
    std::unique_ptr<SignalSource> mix;
    juce::File reference;
    // Without an explicit input, the mix is noise at -26 dBFS peak.
    if (! prepareMixAndReference (settings.sampleRate, "noise:-26", folder.folder, mix, reference, error))
        return complain (error);

    out << "Mix: " << (hasExplicitInput() ? options.input : juce::String ("generated noise")) << "\n"
        << "Reference: "
        << (options.referencePath == "generated" ? juce::String ("generated (44.1 kHz, 20 s)")
                                                 : reference.getFullPathName())
        << "\n"
        << "Session: " << settings.sampleRate << " Hz, " << settings.blockSize << "-sample blocks\n\n";

    ComparisonRun::Report report;
    if (! ComparisonRun::run (instance, *mix, reference, settings, report, error))
        return complain (error);

    out << ComparisonRun::format (report);
    return true;
}

bool HostApp::runEditorShot (juce::AudioPluginInstance& instance)
{
    juce::String error;
    EditorShot::Settings settings;
    if (options.sampleRate > 0.0)
        settings.sampleRate = options.sampleRate;
    settings.blockSize = options.blockSize;
    settings.width = options.editorWidth;
    settings.height = options.editorHeight;
    settings.seconds = options.editorSeconds;
    settings.grabFromOutside = options.editorShotOutside;
    settings.holdSeconds = options.editorHoldSeconds;
    if (options.editorShotPath.isNotEmpty())
        settings.output = juce::File::getCurrentWorkingDirectory().getChildFile (options.editorShotPath);

    const RunFolder folder;
    std::unique_ptr<SignalSource> mix;
    juce::File reference;
    // The editor shot uses louder generated noise than the comparison, -20 dBFS peak, when no
    // input was given.
    if (! prepareMixAndReference (settings.sampleRate, "noise:-20", folder.folder, mix, reference, error))
        return complain (error);

    if (! EditorShot::run (instance, *mix, reference, settings, out, error))
        return complain (error);
    return true;
}

bool HostApp::hasExplicitInput() const
{
    // Input counts as given only when it differs from a default HostOptions' input, so naming the
    // default value itself counts as not given.
    return options.input != HostOptions().input;
}

bool HostApp::prepareMixAndReference (double sampleRate, const char* generatedMix, const juce::File& runFolder,
                                      std::unique_ptr<SignalSource>& mix, juce::File& reference,
                                      juce::String& error) const
{
    mix = SignalSourceFactory::create (hasExplicitInput() ? options.input : juce::String (generatedMix), sampleRate,
                                       error);
    if (mix == nullptr)
        return false;

    // A named reference path is only resolved against the working folder here; nothing checks that
    // the file exists.
    if (options.referencePath != "generated")
    {
        reference = juce::File::getCurrentWorkingDirectory().getChildFile (options.referencePath);
        return true;
    }

    // Named as a user's file would be: the editor shows the name.
    reference = runFolder.getChildFile ("Reference Master.wav");
    // The folder is created only when a generated reference is needed; the comma expression sets
    // error and returns false in a single statement.
    if (! runFolder.createDirectory())
        return (error = "cannot create " + runFolder.getFullPathName()), false;
    return ComparisonRun::writeGeneratedReference (reference, error);
}
