#pragma once

#include "analysis/DynamicsResult.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <limits>
#include <memory>
#include <vector>

/** One loaded reference: where it came from, its decoded copy on disk with the reader that plays
    it, and its measurements.

    Built completely by the loader, then handed on as std::unique_ptr and never changed again, so
    readers need no lock on the record itself. The record owns its temporary WAV file: destroying
    the record deletes it.
*/
struct ReferenceTrack
{
    /** A record with no file, no reader and no measurements. Any thread. */
    ReferenceTrack() = default;

    /** Deletes the reader, then the temporary file, then the rest. Runs on whichever thread lets
        go of the record last; never on the audio thread (it frees memory and touches the disk). */
    ~ReferenceTrack();

    /** Fills startFrames with the first numFrames frames of source (all of them when it is
        shorter), as two channels; leaves startFrames empty when source cannot be read. Allocates
        and reads the disk: the loader's thread, before the track is handed on. The read writes
        every frame, so the system maps the buffer's pages on this thread, never on the audio
        thread that later reads them. */
    void readStartFrames (juce::AudioFormatReader& source, int numFrames);

    juce::String sourcePath; // the file the user chose; reloaded from when the host's rate changes
    juce::File tempFile;     // decoded two-channel 32-bit WAV at sampleRate; owned by this record

    // Reads tempFile ahead on the processor's streaming thread; the audio thread plays from it.
    std::unique_ptr<juce::BufferingAudioReader> reader;

    // The first frames of tempFile (both channels), read once before the track is handed on.
    // The read-ahead only ever buffers forward from the play position, never across the end, so
    // when playback loops from the end to the start, or the host jumps back to 0, the start is not
    // buffered yet: the audio thread plays these frames wherever the reader reports the region
    // missing, until the read-ahead has caught up. Empty when the start could not be read.
    juce::AudioBuffer<float> startFrames;

    juce::int64 lengthInSamples = 0;
    double sampleRate = 0.0;
    double integratedLufs = -std::numeric_limits<double>::infinity(); // equals dynamics.integratedLufs
    double durationSeconds = 0.0;                                     // lengthInSamples / sampleRate
    std::vector<double> averageSpectrum;                              // average power per bin
    DynamicsResult dynamics;
    double cutoffFrequency = 0.0; // Hz, 0 when none was found

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReferenceTrack)
};
