#pragma once

#include <juce_core/juce_core.h>

// What the start of an MPEG audio stream says about it: where the first of a run of consecutive
// frames lies, the frame size in samples, and, from a Xing or Info tag, the number of frames
// and, from a LAME tag, the encoder's delay and padding.
//
// MPEG audio has no file signature, and its decoders resynchronise on any two bytes that look
// like a frame header, so any file at all decodes to something. A stream counts as MPEG audio
// only when several frame headers follow one another exactly, each where the previous frame
// ends; random bytes or another format's file never do.
struct Mp3StreamInfo
{
    // Decoders delay their output by this many samples beyond what the encoder declares.
    static constexpr int decoderDelaySamples = 529;

    // Frame headers that must follow one another for a stream to count as MPEG audio.
    static constexpr int framesToConfirm = 4;

    // How far into the file (past an ID3v2 tag) the first frame is looked for.
    static constexpr int searchBytes = 65536;

    bool valid = false;
    juce::int64 firstFrameOffset = 0;
    int sampleRate = 0;
    int samplesPerFrame = 0;

    juce::int64 taggedFrames = 0; // audio frames the Xing or Info tag counts; 0 when none
    bool hasEncoderGap = false;   // a LAME tag gave the delay and padding below
    int encoderDelay = 0;
    int encoderPadding = 0;

    // Samples a standard decoder drops at the start: the encoder's delay plus the decoder's own.
    int samplesToSkip() const noexcept { return hasEncoderGap ? encoderDelay + decoderDelaySamples : 0; }

    // The exact number of samples the stream holds once trimmed, or -1 when no tag counts its
    // frames (a plain VBR or CBR stream: only decoding to the end tells).
    juce::int64 exactLength() const noexcept;

    // Reads the start of stream (from its current position). Allocates; any thread.
    static Mp3StreamInfo read (juce::InputStream& stream);
};
