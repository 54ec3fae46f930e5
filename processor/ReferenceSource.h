#pragma once

#include "processor/Mp3StreamInfo.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// A reference file opened for decoding, read front to back in chunks.
//
// The decoder is chosen by the file's content: its signature (RIFF, RF64 or BW64 for WAV, FORM for
// AIFF, fLaC for FLAC, OggS for Ogg Vorbis), or for MPEG audio, which has none, frames that follow
// one another as real MPEG audio does, whatever the file's name. Only a file with neither goes by
// its extension (never to the MP3 decoder). So a WAV renamed ".mp3" is read as the WAV it is, an
// MP3 named ".wav" or without an extension as the MP3 it is, and random bytes are refused
// instead of decoding to noise. A WAV or AIFF in a sample format JUCE's readers would decode
// wrongly (12 bits, say) is refused too, and so is any decoded sample beyond DecodedSampleBound.
//
// A header's length is an upper bound, never a promise: a WAV or AIFF is read up to the bytes its
// data chunk really holds, a FLAC up to the end of its last frame, an MP3 until its stream ends
// (trimmed by the encoder delay and padding its LAME tag declares). Reads stop there.
class ReferenceSource
{
public:
    // More channels than any real file has. JUCE's PCM readers never finish a read of frames
    // wider than their buffer, so such a file is refused before its first read.
    static constexpr int maxChannels = 256;

    enum class Kind
    {
        pcm,        // WAV, AIFF: samples as stored
        compressed, // FLAC, Ogg Vorbis, MP3 and whatever else a format reads
    };

    // Null when no decoder reads the file, or it claims no channels or more than maxChannels;
    // whyRefused, when given, then receives the reason when there is more to say than that no
    // decoder reads it (a sample format the decoder cannot read). Allocates; any thread.
    static std::unique_ptr<ReferenceSource> open (const juce::File& file, juce::String* whyRefused = nullptr);

    ~ReferenceSource();

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }

    // The frames the file holds at most. When isLengthKnown() is false (an MP3) it is only the
    // decoder's estimate, and reading goes on until the stream ends or the frame count of its
    // tag is reached.
    juce::int64 getLengthBound() const noexcept { return lengthBound; }
    bool isLengthKnown() const noexcept { return lengthKnown; }

    // Decodes the next frames into channels 0 and 1 of buffer from its start (a mono file's
    // channel into both), at most numFrames and never past maxPosition frames in all. Returns the
    // frames the file really held (fewer than asked at its end, 0 past it), or -1 when a decoded
    // sample lies beyond DecodedSampleBound (a damaged file). Samples that are not finite
    // become 0. The buffer must hold numFrames. Does not allocate; the loading thread.
    int readNext (juce::AudioBuffer<float>& buffer, int numFrames, juce::int64 maxPosition);

    // Frames read so far.
    juce::int64 getPosition() const noexcept { return position; }

private:
    ReferenceSource() = default;

    // The steps of open, in order. readMp3Info reads the stream's frames and tag, false when they
    // are not MPEG audio; openReader opens the decoder, false when it refuses the file, its
    // channel count or (a WAV or AIFF) its sample format, and bounds the length (a WAV or AIFF to the frames its data
    // chunk holds); startMp3AtItsMusic skips the encoder's and the decoder's delay and caps the reading at the tag's
    // frame count.
    bool readMp3Info (const juce::File& file);
    bool openReader (const juce::File& file, juce::AudioFormat& format, bool isWav, bool isOgg,
                     juce::String* whyRefused);
    void startMp3AtItsMusic();

    bool readMp3Blocks (float* const* channels, int numFrames, int& framesHeld);

    std::unique_ptr<juce::AudioFormatReader> reader;
    Kind kind = Kind::compressed;
    bool mp3 = false;
    Mp3StreamInfo mp3Info;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 lengthBound = 0;
    bool lengthKnown = true;
    juce::int64 readCap = 0;        // where reading stops when the length is not known
    juce::int64 position = 0;       // frames handed out
    juce::int64 readerPosition = 0; // where the reader stands (an MP3's skipped start included)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReferenceSource)
};
