#include "FilterModel/RadixSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

using namespace zoradur;

namespace {

struct SortCase
{
    const char *name;
    size_t count;
    // The n-th item of the input.
    std::function<quint64(size_t n, std::mt19937_64 &random)> item;
};

} // namespace

// The in-place sort deals by the highest byte first, then sorts each bucket through a small
// scratch or, when a bucket is too large for it, deals that bucket again by the next byte: the
// cases that matter are those where buckets are skewed, empty, tiny or huge.
TEST(RadixSort, SortsInPlaceAsAComparisonSortWould)
{
    const std::vector<SortCase> cases{
        {"nothing", 0, {}},
        {"one item", 1, [](size_t, std::mt19937_64 &r) { return r(); }},
        {"just below the small-bucket size", 48, [](size_t, std::mt19937_64 &r) { return r(); }},
        {"just above it", 49, [](size_t, std::mt19937_64 &r) { return r(); }},
        {"hashes spread evenly", 200'000, [](size_t, std::mt19937_64 &r) { return r(); }},
        {"all alike", 1'000, [](size_t, std::mt19937_64 &) { return quint64(0x1234); }},
        {"differing only in the lowest byte", 5'000,
         [](size_t, std::mt19937_64 &r) { return 0xabcdef0123456700ULL | (r() & 0xff); }},
        {"sharing the highest bytes, more than a scratch holds", 300'000,
         [](size_t, std::mt19937_64 &r) { return 0x4200000000000000ULL | (r() >> 20); }},
        {"differing only in the highest byte", 5'000,
         [](size_t, std::mt19937_64 &r) { return (r() & 0xff) << 56; }},
        {"every value many times", 50'000,
         [](size_t, std::mt19937_64 &r) { return r() % 300 * 0x0101010101010101ULL; }},
        {"descending", 10'000, [](size_t n, std::mt19937_64 &) { return ~quint64(0) - n * 977; }},
        {"extremes", 3'000,
         [](size_t n, std::mt19937_64 &) { return n % 2 ? ~quint64(0) : quint64(n % 3); }},
    };
    for (const SortCase &row : cases) {
        SCOPED_TRACE(row.name);
        std::mt19937_64 random(7);
        std::vector<quint64> items(row.count);
        for (size_t n = 0; n < row.count; ++n)
            items[n] = row.item(n, random);
        std::vector<quint64> expected = items;
        std::sort(expected.begin(), expected.end());
        radixSortInPlace(items.data(), items.size());
        EXPECT_EQ(items, expected);
    }
}
