#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// JUCE's WAV and AIFF readers take any sample size a header states, but decode only 8, 16, 24
// and 32 bits (32 as integer or float), each packed without gaps; anything else (12 bits, 24
// bits in 4-byte frames, 16-bit float) they "open" and then read as silence or as noise. Such a
// file is refused as unreadable instead.
namespace PcmLayout
{
// True when reader, JUCE's reader of file (a WAV when isWav, else an AIFF), decodes the samples
// as they are stored: a sample size it reads, and for a WAV frames of the size the file's format
// chunk states. Allocates; any thread.
bool isDecodable (const juce::AudioFormatReader& reader, const juce::File& file, bool isWav);
} // namespace PcmLayout
