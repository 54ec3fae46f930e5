#pragma once

#include "analysis/ReferenceTrack.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

class AurelithProcessor;

// One background load of a reference file: decodes it with the first of JUCE's basic formats that
// reads it, brings it to the host's rate, writes it as a two-channel float WAV into the private
// decoded-reference folder while measuring exactly the written samples, and hands the finished
// track to the processor. Runs on the processor's one pool thread; the pool deletes it.
//
// Everything the job uses from the processor (the result step and the streaming thread) is
// touched inside runJob only, never by the destructor: the pool deletes a finished job after it
// has told removeAllJobs that the job ended, so the destructor may run after the processor has
// moved on.
class RefLoadJob : public juce::ThreadPoolJob
{
public:
    static constexpr int chunkFrames = 32768;                // source frames decoded between exit checks
    static constexpr double maxDurationSeconds = 1800.0;     // longer files are refused
    static constexpr int maxDurationMinutes = 30;            // the same limit, as the error detail
    static constexpr int polyphaseTailFrames = 4096;         // zeros per flush block of the polyphase path
    static constexpr int maxPolyphaseTailBlocks = 4;
    static constexpr double readAheadSeconds = 8.0;          // how far playback buffers ahead

    // Inputs no real file has, refused before any work so that a hostile header cannot make the
    // job run for hours or decoders loop on frames wider than their buffers.
    static constexpr int maxSourceChannels = 256;
    static constexpr double maxSourceSampleRate = 1536000.0;

    // Does not allocate beyond the path; any thread.
    RefLoadJob (AurelithProcessor& owner, juce::String path, double targetSampleRate);
    ~RefLoadJob() override;

    // Loads, then hands the result over unless the job was asked to exit. Always reports
    // jobHasFinished. The pool's worker thread.
    JobStatus runJob() override;

    // Decodes, converts, writes and measures the file. On success track holds the finished track
    // and errorText stays empty; on failure track is null and errorText is "errOpen", "errEmpty"
    // or "errTooLong:30"; on cancellation both stay empty and no file is left behind.
    // Allocates; the pool's worker thread (tests may call it on their own thread).
    void loadReferenceFile (std::unique_ptr<ReferenceTrack>& track, juce::String& errorText);

    AurelithProcessor& owner;
    const juce::String path;
    const double targetSampleRate; // 0 when the host had not prepared the processor

private:
    struct LoadState;

    // The chunk steps of one load; all work on the load's state.
    void writeAndAnalyse (LoadState& load, const float* left, const float* right, juce::int64 count);
    void resampleChunk (LoadState& load, const float* left, const float* right, int count);
    void interpolateChunk (LoadState& load);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RefLoadJob)
};
