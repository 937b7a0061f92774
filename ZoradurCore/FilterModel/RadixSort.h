#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace zoradur {

// Sorts `count` items by their 64-bit key a byte at a time from the lowest (a stable counting
// sort per byte), through `scratch` of the same size; the result ends in `items`. Keys that
// are hashes spread evenly, so eight linear passes beat a comparison sort's twenty-odd
// scattered ones on a million items, and a byte that is the same in every key costs only its
// count.
template<typename Item, typename KeyOf>
void radixSort(Item *items, size_t count, Item *scratch, KeyOf keyOf)
{
    Item *from = items;
    Item *to = scratch;
    std::array<std::array<size_t, 256>, 8> counts{};
    for (size_t i = 0; i < count; ++i) {
        const quint64 key = keyOf(items[i]);
        for (int digit = 0; digit < 8; ++digit)
            ++counts[digit][(key >> (8 * digit)) & 0xff];
    }
    for (int digit = 0; digit < 8; ++digit) {
        std::array<size_t, 256> &buckets = counts[digit];
        const int shift = 8 * digit;
        if (std::find(buckets.begin(), buckets.end(), count) != buckets.end())
            continue;
        size_t position = 0;
        for (size_t &bucket : buckets) {
            const size_t size = bucket;
            bucket = position;
            position += size;
        }
        for (size_t i = 0; i < count; ++i)
            to[buckets[(keyOf(from[i]) >> shift) & 0xff]++] = from[i];
        std::swap(from, to);
    }
    if (from != items)
        std::copy(from, from + count, items);
}

} // namespace zoradur
