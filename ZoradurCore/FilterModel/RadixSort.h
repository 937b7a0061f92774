#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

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

// Sorts 64-bit numbers in place: one pass deals the items into 256 buckets by their highest
// byte, swapping them into place (American flag sort); each bucket is then sorted by
// radixSort through a scratch the size of the largest bucket. For hashes, which spread evenly,
// that scratch is a 256th of the table, so a table the size of the whole Protection index is
// sorted without a second one beside it. A bucket too large for a small scratch (keys that
// share their high bytes) is dealt again in place by the next byte.
inline void radixSortInPlace(quint64 *items, size_t count, int shift = 56)
{
    constexpr size_t smallBucket = 48;
    constexpr size_t largestScratch = 64 * 1024;
    if (count <= smallBucket || shift < 0) {
        std::sort(items, items + count);
        return;
    }
    std::array<size_t, 256> ends{};
    for (size_t i = 0; i < count; ++i)
        ++ends[(items[i] >> shift) & 0xff];
    std::array<size_t, 256> next{};
    size_t position = 0;
    size_t scratchSize = 0;
    for (size_t bucket = 0; bucket < 256; ++bucket) {
        next[bucket] = position;
        position += ends[bucket];
        if (ends[bucket] <= largestScratch)
            scratchSize = std::max(scratchSize, ends[bucket]);
        ends[bucket] = position;
    }
    for (size_t bucket = 0; bucket < 256; ++bucket) {
        // Each item taken out is put into the bucket of its byte, taking out the item it
        // displaces, until one belongs where the first came from.
        while (next[bucket] < ends[bucket]) {
            quint64 item = items[next[bucket]];
            size_t digit = (item >> shift) & 0xff;
            while (digit != bucket) {
                std::swap(item, items[next[digit]++]);
                digit = (item >> shift) & 0xff;
            }
            items[next[bucket]++] = item;
        }
    }
    std::vector<quint64> scratch(scratchSize);
    size_t start = 0;
    for (size_t bucket = 0; bucket < 256; ++bucket) {
        const size_t size = ends[bucket] - start;
        if (size > largestScratch)
            radixSortInPlace(items + start, size, shift - 8);
        else
            radixSort(items + start, size, scratch.data(), [](quint64 item) { return item; });
        start = ends[bucket];
    }
}

} // namespace zoradur
