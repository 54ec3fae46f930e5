/*
 * Converts argv to UTF-8 strings, parses them into HostOptions and hands them to HostApp, whose
 * run result becomes the exit status. Bad arguments print the error and the usage on stderr, and
 * --help prints the usage and returns before JUCE is initialised.
 */
#include "tools/host/cli/HostApp.h"
#include "tools/host/cli/HostOptions.h"

#include <iostream>

int main (int argc, char** argv)
{
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    HostOptions options;
    juce::String error;

    if (! HostOptions::parse (arguments, options, error))
    {
        std::cerr << "aurelith-host: " << error << "\n\n" << HostOptions::usage();
        return HostApp::badCommandLine;
    }

    if (options.showHelp)
    {
        std::cout << HostOptions::usage();
        return HostApp::done;
    }

    // The message thread is this one: VST3 modules are loaded, instantiated and prepared here.
    juce::ScopedJuceInitialiser_GUI juce;
    HostApp app (options, std::cout, std::cerr);
    return app.run();
}
