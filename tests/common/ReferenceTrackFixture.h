#pragma once

#include "analysis/ReferenceTrack.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

// Builds a ReferenceTrack the way the loader does: a two-channel 32-bit float WAV in a
// temporary folder, read back through a BufferingAudioReader that a TimeSliceThread fills.
namespace ReferenceTrackFixture
{
// Writes the two channels to a new float WAV file in folder and returns it.
juce::File writeStereoWav (const juce::File& folder, const std::vector<float>& left, const std::vector<float>& right,
                           double sampleRate);

// A track over a new WAV of the given channels, with its start in memory as the loader keeps it.
// readTimeoutMs -1 makes reads wait for the read-ahead, so tests can compare samples exactly; the
// plug-in itself never waits.
std::unique_ptr<ReferenceTrack> makeTrack (juce::TimeSliceThread& thread, const std::vector<float>& left,
                                           const std::vector<float>& right, double sampleRate,
                                           const juce::String& sourcePath = "song.wav", int readTimeoutMs = -1);

// A ramp reference whose every sample tells its own position: left[i] = i / length - 0.5 and
// right[i] = -left[i], so a wrong read position shows as a wrong value.
std::vector<float> rampChannel (int length, bool negate);
} // namespace ReferenceTrackFixture
