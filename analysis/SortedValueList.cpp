/*
 * Keeps the multiset as a list of ascending chunks whose concatenation is sorted. A single insert
 * finds its chunk by binary search over the chunk maxima, and splits that chunk in two once it
 * grows past maxChunk. A bulk insert either falls back to single inserts or flattens everything,
 * merges and rechunks. count mirrors the total, and every path keeps it in step.
 */
#include "analysis/SortedValueList.h"

#include <iterator>

void SortedValueList::clear() noexcept
{
    chunks.clear();
    count = 0;
}

void SortedValueList::insert (double value)
{
    if (chunks.empty())
    {
        chunks.push_back ({value});
        count = 1;
        return;
    }

    // The first chunk whose largest value exceeds the new one, or the last chunk.
    auto chunk = std::partition_point (chunks.begin(), chunks.end() - 1,
                                       [value] (const std::vector<double>& c) { return c.back() <= value; });
    chunk->insert (std::upper_bound (chunk->begin(), chunk->end(), value), value);
    ++count;

    // Splitting at the middle keeps chunks ordered and non-empty: 2049 values leave 1024 here and
    // move 1025 into a new chunk right after this one.
    if (chunk->size() > maxChunk)
    {
        const auto half = (std::ptrdiff_t) (chunk->size() / 2);
        std::vector<double> upper (chunk->begin() + half, chunk->end());
        chunk->erase (chunk->begin() + half, chunk->end());
        chunks.insert (std::next (chunk), std::move (upper));
    }
}

void SortedValueList::insert (std::vector<double>& values)
{
    std::sort (values.begin(), values.end());

    // A few values go in one by one; more than a chunk's worth are cheaper merged with all.
    if (values.size() <= maxChunk / 8)
    {
        for (const double value : values)
            insert (value);
        return;
    }

    std::vector<double> merged;
    merged.reserve (count + values.size());
    for (const auto& chunk : chunks)
        merged.insert (merged.end(), chunk.begin(), chunk.end());
    const auto middle = merged.insert (merged.end(), values.begin(), values.end());
    // Both runs are already ascending: the chunks concatenate in order, and values was sorted
    // above.
    std::inplace_merge (merged.begin(), middle, merged.end());
    rechunk (merged);
}

void SortedValueList::rechunk (const std::vector<double>& sorted)
{
    constexpr size_t filled = maxChunk / 2; // room to grow before the first split
    chunks.clear();
    // Refills chunks half full, so 2500 values become chunks of 1024, 1024 and 452.
    for (size_t begin = 0; begin < sorted.size(); begin += filled)
        chunks.emplace_back (sorted.begin() + (std::ptrdiff_t) begin,
                             sorted.begin() + (std::ptrdiff_t) std::min (sorted.size(), begin + filled));
    count = sorted.size();
}

double SortedValueList::operator[] (size_t index) const noexcept
{
    // Skips whole chunks by size, subtracting each one's length, so a lookup costs one step per
    // chunk before the one that holds index.
    for (const auto& chunk : chunks)
    {
        if (index < chunk.size())
            return chunk[index];
        index -= chunk.size();
    }
    return chunks.back().back();
}
