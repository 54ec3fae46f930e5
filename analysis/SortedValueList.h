#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

/** A multiset of doubles kept in ascending order, for rank and percentile queries on a set that
    keeps growing (hours of short-term loudness values). The values live in sorted chunks of at
    most maxChunk, so an insertion moves at most one chunk's values, and a query walks the chunk
    sizes instead of the values: both stay in the microseconds at any length a session reaches.
    NaN must not be inserted. One thread at a time; inserting allocates. */
class SortedValueList
{
public:
    static constexpr size_t maxChunk = 2048;

    void clear() noexcept;

    void insert (double value);

    // Inserts all of values (which it sorts). Faster than one insert per value when many
    // arrive at once, as after a restore.
    void insert (std::vector<double>& values);

    size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }

    // The index-th smallest value; index < size().
    double operator[] (size_t index) const noexcept;

    double back() const noexcept { return chunks.back().back(); }

    // How many of the smallest values satisfy isBelow, which must hold for a leading run of the
    // ascending values and for none after it.
    template <typename IsBelow> size_t countBelow (IsBelow&& isBelow) const
    {
        const auto chunk = std::partition_point (chunks.begin(), chunks.end(),
                                                 [&] (const std::vector<double>& c) { return isBelow (c.back()); });
        size_t below = 0;
        for (auto c = chunks.begin(); c != chunk; ++c)
            below += c->size();
        if (chunk != chunks.end())
            below += (size_t) (std::partition_point (chunk->begin(), chunk->end(), isBelow) - chunk->begin());
        return below;
    }

private:
    void rechunk (const std::vector<double>& sorted);

    std::vector<std::vector<double>> chunks; // each ascending, never empty, in ascending order
    size_t count = 0;
};
