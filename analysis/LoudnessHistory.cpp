/*
 * Turns 100 ms block energies into 400 ms gating blocks and gates them into an integrated
 * loudness, and saves or restores those blocks. addBlockEnergy adds to the deque of recent
 * energies and, from the fourth energy on, appends the mean of the last four to blocks. Each
 * change clears cacheValid, so getIntegratedLoudness recomputes only after new data and otherwise
 * returns cachedLufs. The stream format is an int count followed by that many doubles.
 */
#include "analysis/LoudnessHistory.h"

#include "analysis/LoudnessScale.h"

#include <cmath>

namespace
{
constexpr double blockMeanFactor = 1.0 / LoudnessHistory::energiesPerBlock;
// One writeDouble per block, so a count of 3 needs 24 bytes still in the stream.
constexpr int bytesPerStoredBlock = 8;

double negativeInfinity() noexcept
{
    return -std::numeric_limits<double>::infinity();
}
} // namespace

const double LoudnessHistory::absoluteGate = LoudnessScale::meanSquareFromLufs (LoudnessScale::absoluteGateLufs);

void LoudnessHistory::addBlockEnergy (double meanSquare)
{
    recentEnergies.push_back (meanSquare);

    if ((int) recentEnergies.size() > maxRecentEnergies)
        recentEnergies.pop_front();

    // With energies e1 to e5, the fourth closes (e1+e2+e3+e4)/4 and the fifth closes
    // (e2+e3+e4+e5)/4, which gives the 75 % overlap.
    if ((int) recentEnergies.size() >= energiesPerBlock)
    {
        double sum = 0.0;

        for (auto it = recentEnergies.end() - energiesPerBlock; it != recentEnergies.end(); ++it)
            sum += *it;

        blocks.push_back (sum * blockMeanFactor);
    }

    cacheValid = false;
}

double LoudnessHistory::getIntegratedLoudness()
{
    if (cacheValid)
        return cachedLufs;

    double result = negativeInfinity();
    int64_t absoluteCount = 0;
    double absoluteSum = 0.0;

    for (const double block : blocks)
    {
        if (block > absoluteGate)
        {
            ++absoluteCount;
            absoluteSum += block;
        }
    }

    gatedBlockCount = absoluteCount;

    if (absoluteCount > 0)
    {
        // An absolutely gated mean of 1e-3 gives a relative gate of 1e-4, 10 LU lower; the second
        // pass must test both gates again.
        const double relativeGate =
            (absoluteSum / (double) absoluteCount) * LoudnessScale::integratedRelativeGatePowerRatio;
        int64_t count = 0;
        double sum = 0.0;

        for (const double block : blocks)
        {
            if (block > absoluteGate && block > relativeGate)
            {
                ++count;
                sum += block;
            }
        }

        if (count > 0)
            result = LoudnessScale::lufsFromMeanSquare (sum / (double) count);
    }

    cachedLufs = result;
    cacheValid = true;
    return result;
}

void LoudnessHistory::reset()
{
    blocks.clear();
    recentEnergies.clear();
    cacheValid = false;
}

void LoudnessHistory::writeToStream (juce::OutputStream& stream) const
{
    stream.writeInt ((int) blocks.size());

    for (const double block : blocks)
        stream.writeDouble (block);
}

bool LoudnessHistory::readFromStream (juce::InputStream& stream)
{
    reset();

    const int count = stream.readInt();

    if (count < 0 || count > maxStoredBlocks)
        return false;

    // A stream of known length that cannot hold the stored blocks is truncated
    // or corrupt: refuse it instead of restoring silent blocks. Streams of
    // unknown length are read as they come (missing values read as 0).
    const juce::int64 remaining = stream.getNumBytesRemaining();

    if (stream.getTotalLength() >= 0 && remaining < (juce::int64) count * bytesPerStoredBlock)
        return false;

    blocks.resize ((size_t) count);

    for (auto& block : blocks)
    {
        block = stream.readDouble();

        // Stops at the first implausible block, so no partly damaged history is kept.
        if (! isPlausibleEnergy (block))
        {
            reset();
            return false;
        }
    }

    return true;
}
