#pragma once

#include "tools/host/SignalSource.h"

#include <memory>

// Turns a signal description from the command line into a source:
//   sine[:frequencyHz[:levelDb]]   a sine (default 1000 Hz, -6 dBFS peak)
//   noise[:levelDb[:seed]]         white noise (default -6 dBFS peak, seed 1)
//   silence                        digital silence
//   anything else                  the path of an audio file
namespace SignalSourceFactory
{
// sampleRate is the rate of the session; an audio file must be at that rate, or at any rate
// when sampleRate is 0 (the caller then takes the file's). Null with an error for a bad
// description. Message thread; allocates.
std::unique_ptr<SignalSource> create (const juce::String& description, double sampleRate, juce::String& error);

// True when the description names a generated signal rather than a file. Any thread.
bool isGenerated (const juce::String& description);
} // namespace SignalSourceFactory
