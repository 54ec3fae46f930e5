/*
 * Keeps, for each channel, the largest absolute sample and the sum of squares across all blocks
 * added, and turns them into dBFS lines on demand.
 */
#include "tools/host/cli/OutputLevels.h"

namespace
{
// Levels below this print as silence.
constexpr double floorDb = -200.0;

juce::String dbText (double gain)
{
    return juce::String (juce::Decibels::gainToDecibels (gain, floorDb), 2) + " dBFS";
}
} // namespace

OutputLevels::OutputLevels (int numChannels)
    : peaks ((size_t) juce::jmax (0, numChannels), 0.0f), sumsOfSquares ((size_t) juce::jmax (0, numChannels), 0.0)
{
}

void OutputLevels::add (const juce::AudioBuffer<float>& block)
{
    // Channels beyond the count given at construction are ignored, and a block with fewer channels
    // leaves the remaining ones untouched.
    const auto channels = juce::jmin ((int) peaks.size(), block.getNumChannels());

    for (int c = 0; c < channels; ++c)
    {
        const auto* samples = block.getReadPointer (c);

        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            peaks[(size_t) c] = juce::jmax (peaks[(size_t) c], std::abs (samples[i]));
            sumsOfSquares[(size_t) c] += (double) samples[i] * samples[i];
        }
    }

    // Counted once per block, not per channel, so RMS divides by frames; a channel missing from
    // some blocks therefore reads lower.
    numSamples += block.getNumSamples();
}

juce::String OutputLevels::describe() const
{
    juce::String text;

    for (size_t c = 0; c < peaks.size(); ++c)
    {
        // A full-scale sine gives an RMS near 0.707, printed as -3.01 dBFS. With no samples the
        // RMS is 0 and prints as the -200.00 floor.
        const auto rms = numSamples > 0 ? std::sqrt (sumsOfSquares[c] / (double) numSamples) : 0.0;
        text << "output channel " << (int) c + 1 << ": peak " << dbText (peaks[c]) << ", RMS " << dbText (rms) << "\n";
    }

    return text;
}
