#pragma once

#include "tools/host/SignalSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's editor in a real top-level window, as a DAW opens it, while the mix plays through
// the plug-in on an audio thread of its own and a reference is loaded through the saved state's
// "refPath". After a while the window is captured from outside the process: the plug-in draws in
// a native child window of its own, which no snapshot of the host's components contains.
namespace EditorShot
{
struct Settings
{
    juce::File output; // PNG to write; empty with grabFromOutside
    int width = 1300, height = 880;
    double seconds = 6.0;         // audio played with the window open before the capture
    bool grabFromOutside = false; // print the window's screen area and hold it open instead
    double holdSeconds = 4.0;     // how long an outside grab gets; the mix keeps playing
    double sampleRate = 48000.0;
    int blockSize = 512;
};

// Runs the session; the capture goes to settings.output through ImageMagick's "import" unless
// grabFromOutside, in which case the line "editor-shot-ready X Y W H" goes to out and the window
// stays open for holdSeconds. Returns false with an error when the plug-in has no editor, the
// window cannot open or the capture fails. Message thread; allocates.
bool run (juce::AudioPluginInstance& instance, SignalSource& mix, const juce::File& reference, const Settings& settings,
          std::ostream& out, juce::String& error);

// Parses "WxH" into width and height. Allocates.
bool parseSize (const juce::String& text, int& width, int& height);
} // namespace EditorShot
