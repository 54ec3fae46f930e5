#include "processor/PcmLayout.h"

#include <cstring>

namespace PcmLayout
{
namespace
{
// The block alignment (bytes per frame) that a WAV file's format chunk states, or -1 when no
// format chunk lies before the data (among the first chunks).
int wavBlockAlign (const juce::File& file)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk() || ! stream.setPosition (12))
        return -1;

    constexpr int maxChunks = 64;

    for (int chunk = 0; chunk < maxChunks && ! stream.isExhausted(); ++chunk)
    {
        char id[4] = {};

        if (stream.read (id, 4) != 4)
            return -1;

        const auto size = (juce::int64) (juce::uint32) stream.readInt();

        if (std::memcmp (id, "fmt ", 4) == 0)
        {
            if (size < 16 || ! stream.setPosition (stream.getPosition() + 12))
                return -1;
            return (int) (juce::uint16) stream.readShort();
        }

        if (std::memcmp (id, "data", 4) == 0 || ! stream.setPosition (stream.getPosition() + size + (size & 1)))
            return -1;
    }

    return -1;
}
} // namespace

bool isDecodable (const juce::AudioFormatReader& reader, const juce::File& file, bool isWav)
{
    const auto bits = reader.bitsPerSample;

    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;

    if (reader.usesFloatingPointData && bits != 32)
        return false;

    if (! isWav)
        return true;

    // A block alignment of 0 is a careless writer's, not a layout; any other value is the size
    // the frames really have.
    const auto blockAlign = wavBlockAlign (file);
    return blockAlign <= 0 || blockAlign == (int) (reader.numChannels * bits / 8);
}
} // namespace PcmLayout
