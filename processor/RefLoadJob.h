#pragma once

#include "analysis/ReferenceTrack.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

class AurelithProcessor;

// One background load of a reference file: decodes it with the first of JUCE's basic formats that
// reads it, brings it to the host's rate, writes it as a two-channel float WAV into the private
// decoded-reference folder while measuring exactly the written samples, and hands the finished
// track to the processor. Runs on the processor's one pool thread, which converts and writes
// while two threads of the load's own decode the next chunks and measure what was written; the
// pool deletes it.
//
// Everything the job uses from the processor (the result step and the streaming thread) is
// touched inside runJob only, never by the destructor: the pool deletes a finished job after it
// has told removeAllJobs that the job ended, so the destructor may run after the processor has
// moved on.
class RefLoadJob : public juce::ThreadPoolJob
{
public:
    static constexpr int chunkFrames = 32768;        // source frames decoded between exit checks
    static constexpr int polyphaseTailFrames = 4096; // zeros per flush block of the polyphase path
    static constexpr int maxPolyphaseTailBlocks = 4;
    static constexpr double readAheadSeconds = 8.0; // how far playback buffers ahead
    // The start kept in memory for playback that wraps to it: long enough to cover the time the
    // read-ahead takes to buffer the start again, even on a busy streaming thread.
    static constexpr double startInMemorySeconds = 2.0;

    // Converter outputs produced between two exit checks, whatever the rate ratio: a chunk of a
    // low-rate file becomes many outputs at a high host rate, so conversion goes in steps.
    static constexpr int maxOutputsPerStep = 32768;

    // Does not allocate beyond the path; any thread.
    RefLoadJob (AurelithProcessor& owner, juce::String path, double targetSampleRate);
    ~RefLoadJob() override;

    // Loads, then hands the result over unless the job was asked to exit. Always reports
    // jobHasFinished. The pool's worker thread.
    JobStatus runJob() override;

    // Decodes, converts, writes and measures the file. On success track holds the finished track
    // and errorText stays empty; on failure track is null and errorText is "errOpen" (with a
    // detail when the file is damaged or in a sample format that cannot be read, when the
    // decoded-reference folder is refused, holds no free name, or a write fails), "errEmpty" or
    // "errTooLong:30"; on cancellation both stay empty and no file is left behind.
    // Allocates; the pool's worker thread (tests may call it on their own thread).
    void loadReferenceFile (std::unique_ptr<ReferenceTrack>& track, juce::String& errorText);

    AurelithProcessor& owner;
    const juce::String path;
    const double targetSampleRate; // 0 when the host had not prepared the processor

private:
    struct LoadState;

    // The steps of one load; all work on the load's state. Those that return bool return false
    // when the load ends there (errorText set, or empty after a cancellation).
    bool openSource (LoadState& load, juce::String& errorText);
    bool createDecodedFile (LoadState& load, juce::String& errorText);
    void setUpConversion (LoadState& load);
    bool decodeAndConvert (LoadState& load, juce::String& errorText);
    bool flushConverter (LoadState& load);
    bool closeDecodedFile (LoadState& load, juce::String& errorText);
    void measure (LoadState& load);
    bool openPlaybackReader (LoadState& load, juce::String& errorText);

    // The chunk steps: convert count frames, in steps of bounded output with an exit check after
    // each; false when the job was asked to exit.
    bool convertChunk (LoadState& load, const float* left, const float* right, int count);
    void writeAndAnalyse (LoadState& load, const float* left, const float* right, juce::int64 count);
    bool resampleChunk (LoadState& load, const float* left, const float* right, int count);
    bool interpolateChunk (LoadState& load);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RefLoadJob)
};
