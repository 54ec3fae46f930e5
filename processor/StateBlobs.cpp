#include "processor/StateBlobs.h"

#include "analysis/LoudnessScale.h"

#include <cmath>

namespace
{
constexpr int bytesPerDouble = 8;
constexpr int bytesPerFloat = 4;

// A count that announces more values than the stream still holds belongs to a cut or damaged
// block: refusing it keeps zeros that were never measured out of the restored analysis.
bool holds (juce::InputStream& stream, int count, int bytesPerValue)
{
    return stream.getNumBytesRemaining() >= (juce::int64) count * bytesPerValue;
}

// The loudness of the largest energy an analysis can measure; short-term values and timeline
// slots above it come from a damaged state.
const double maxLoudnessLufs = LoudnessScale::lufsFromMeanSquare (LoudnessHistory::maxBlockEnergy);

// The running totals of a dynamics analyser as an analysis leaves them: times, peaks and the
// gated energy finite and not negative, the gated sample count within the analyser's limit, and
// no more energy than that many samples of the largest measurable blocks hold.
bool plausibleTotals (const DynamicsAnalyser& dynamics)
{
    const auto finiteAndNotNegative = [] (double value) { return value >= 0.0 && std::isfinite (value); };

    return finiteAndNotNegative (dynamics.duration) && finiteAndNotNegative (dynamics.samplePeak) &&
           finiteAndNotNegative (dynamics.truePeak) && dynamics.gatedSamples >= 0 &&
           dynamics.gatedSamples <= DynamicsAnalyser::maxGatedSamples && finiteAndNotNegative (dynamics.gatedEnergy) &&
           dynamics.gatedEnergy <= (double) dynamics.gatedSamples * LoudnessHistory::maxBlockEnergy;
}

// Reads an int32 count; false when it is negative, above maxCount or not backed by the data.
bool readCount (juce::InputStream& stream, int maxCount, int bytesPerValue, int& count)
{
    count = stream.readInt();
    return count >= 0 && count <= maxCount && holds (stream, count, bytesPerValue);
}
} // namespace

namespace StateBlobs
{
juce::MemoryBlock writeSpectrumBlob (const SpectrumAnalyser& spectrum)
{
    juce::MemoryOutputStream stream;
    stream.writeInt (spectrum.numBins);
    stream.writeInt64 (spectrum.frameCount);

    for (int bin = 0; bin < spectrum.numBins; ++bin)
        stream.writeDouble (spectrum.powerSum[(size_t) bin]);

    return stream.getMemoryBlock();
}

juce::MemoryBlock writeLoudnessBlob (const LoudnessHistory& loudness)
{
    juce::MemoryOutputStream stream;
    loudness.writeToStream (stream);
    return stream.getMemoryBlock();
}

juce::MemoryBlock writeDynamicsBlob (const DynamicsAnalyser& dynamics)
{
    juce::MemoryOutputStream stream;
    stream.writeDouble (dynamics.sampleRate);
    stream.writeBool (dynamics.hasData);
    stream.writeDouble (dynamics.duration);
    stream.writeFloat (dynamics.samplePeak);
    stream.writeFloat (dynamics.truePeak);
    stream.writeDouble (dynamics.gatedEnergy);
    stream.writeInt64 (dynamics.gatedSamples);
    dynamics.loudness.writeToStream (stream);

    stream.writeInt ((int) dynamics.shortTermValues.size());
    for (const double value : dynamics.shortTermValues)
        stream.writeFloat ((float) value);

    // NaN marks an empty slot; writeFloat keeps its bits.
    stream.writeInt ((int) dynamics.timeline.size());
    for (const float value : dynamics.timeline)
        stream.writeFloat (value);

    return stream.getMemoryBlock();
}

bool readSpectrumBlob (const juce::MemoryBlock& block, SpectrumAnalyser& spectrum)
{
    spectrum.reset();
    juce::MemoryInputStream stream (block, false);

    if (stream.readInt() != spectrum.numBins)
        return false;

    const juce::int64 frameCount = juce::jmax ((juce::int64) 0, stream.readInt64());

    if (frameCount > SpectrumAnalyser::maxFrameCount || ! holds (stream, spectrum.numBins, bytesPerDouble))
        return false;

    // Each bin sums at most frameCount frames' powers; a sum beyond that, or one below 0 or not
    // finite, would show as a spectrum no audio has.
    const double maxPowerSum = (double) frameCount * SpectrumAnalyser::maxBinPowerPerFrame;

    for (auto& power : spectrum.powerSum)
    {
        power = stream.readDouble();

        if (! (power >= 0.0 && power <= maxPowerSum))
            return false;
    }

    spectrum.frameCount = frameCount;
    return true;
}

bool readLoudnessBlob (const juce::MemoryBlock& block, LoudnessHistory& loudness)
{
    juce::MemoryInputStream stream (block, false);
    return loudness.readFromStream (stream);
}

bool readDynamicsBlob (const juce::MemoryBlock& block, DynamicsAnalyser& dynamics)
{
    juce::MemoryInputStream stream (block, false);
    const double rate = stream.readDouble();

    if (! (rate >= minDynamicsRateHz && rate <= maxDynamicsRateHz))
        return false;

    dynamics.setSampleRate (rate);

    dynamics.hasData = stream.readByte() != 0;
    dynamics.duration = stream.readDouble();
    dynamics.samplePeak = stream.readFloat();
    dynamics.truePeak = stream.readFloat();
    dynamics.gatedEnergy = stream.readDouble();
    dynamics.gatedSamples = stream.readInt64();

    if (! plausibleTotals (dynamics) || ! dynamics.loudness.readFromStream (stream))
        return false;

    int count = 0;

    if (! readCount (stream, maxShortTermValues, bytesPerFloat, count))
        return false;

    dynamics.shortTermValues.resize ((size_t) count);
    for (auto& value : dynamics.shortTermValues)
    {
        value = stream.readFloat();

        if (std::isnan (value) || value > maxLoudnessLufs)
            return false;
    }

    if (! readCount (stream, DynamicsAnalyser::maxTimelineSlots, bytesPerFloat, count))
        return false;

    dynamics.timeline.resize ((size_t) count);
    for (auto& value : dynamics.timeline)
    {
        value = stream.readFloat();

        // NaN marks an empty slot; silence is stored as a finite floor, never as infinity.
        if (std::isinf (value) || value > maxLoudnessLufs)
            return false;
    }

    dynamics.position = restoredPositionSeconds;
    return true;
}
} // namespace StateBlobs
