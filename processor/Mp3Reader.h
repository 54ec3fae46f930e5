#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Decodes an MPEG audio stream (layer I, II or III) with libmpg123, front to back, as 32-bit
// float. It gives every frame the stream holds, as a plain decoder does: the Info frame that
// carries a Xing or LAME tag is not audio and gives nothing, but nothing else is trimmed (neither
// the encoder's delay and padding nor the decoder's own delay), and a tag's frame count does not
// end the stream. Whoever reads it trims what the tag declares.
//
// After the last frame come trailingSilence samples of silence: JUCE's decoder, which loaded
// references before, ends every stream so, and a stream without a tag keeps the length it has
// always loaded with.
//
// Reads must follow one another (each starting where the last one ended); a read of frames the
// stream no longer holds returns false with silence. Samples come as the stream holds them
// (unclipped).
class Mp3Reader : public juce::AudioFormatReader
{
public:
    static constexpr int trailingSilence = 1152;

    // The stream starting at firstFrameOffset bytes into file (past any tag before the first
    // frame), or null when no frame of it decodes. Allocates; any thread.
    static std::unique_ptr<Mp3Reader> open (const juce::File& file, juce::int64 firstFrameOffset);

    ~Mp3Reader() override;

    // Decodes on from the last read. Allocates only when the decoder grows its input buffer;
    // the reading thread.
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    struct Decoder;

    explicit Mp3Reader (juce::InputStream* stream);

    // Moves to the next decoded frame; false at the end of the stream.
    bool decodeNextFrame();

    std::unique_ptr<Decoder> decoder;
    const float* frame = nullptr; // interleaved samples of the current frame
    int frameValues = 0;          // samples in it, all channels
    int frameLength = 0;          // frames in it
    int frameUsed = 0;            // frames of it handed out
    juce::int64 nextPosition = 0; // the frame the next read starts at
    bool ended = false;
    int silenceLeft = trailingSilence; // of the silence after the last frame

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mp3Reader)
};
