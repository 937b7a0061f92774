#include "ZoradurFilter/CounterRetention.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zoradur;

namespace {

struct Reading
{
    double at;
    quint64 bytes;
    bool expired;
};

} // namespace

TEST(CounterRetention, KeepsASocketsCountersUntilItIsClosedOrUnownedAndQuiet)
{
    constexpr double closed = CounterRetention::closedSeconds;
    constexpr double unowned = CounterRetention::unownedSeconds;
    const struct
    {
        const char *name;
        bool closed;
        bool owned;
        std::vector<Reading> readings;
    } rows[] = {
        {"open socket of a known process, however quiet", false, true,
         {{0, 100, false}, {unowned * 10, 100, false}}},
        {"closed and quiet", true, true, {{0, 100, false}, {closed - 1, 100, false},
                                          {closed, 100, true}}},
        // Data still leaving after the close keeps the counters.
        {"closed and still sending", true, true,
         {{0, 100, false}, {closed - 1, 200, false}, {closed, 200, false},
          {2 * closed - 1, 200, true}}},
        {"unowned and quiet", false, false, {{0, 5, false}, {unowned - 1, 5, false},
                                              {unowned, 5, true}}},
        {"unowned and busy", false, false, {{0, 5, false}, {unowned, 6, false}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CounterRetention retention;
        for (const Reading &reading : row.readings) {
            retention.beginPass(reading.at);
            EXPECT_EQ(retention.isExpired(7, reading.bytes, row.closed, row.owned),
                      reading.expired)
                << "at " << reading.at;
            retention.endPass();
        }
    }
}

TEST(CounterRetention, StartsAgainForASocketThatLeftAndCameBack)
{
    CounterRetention retention;
    retention.beginPass(0);
    EXPECT_FALSE(retention.isExpired(7, 100, true, true));
    retention.endPass();
    // A pass that did not see it: its quiet is forgotten.
    retention.beginPass(5);
    retention.endPass();
    retention.beginPass(CounterRetention::closedSeconds);
    EXPECT_FALSE(retention.isExpired(7, 100, true, true));
    retention.endPass();

    // Once let go, the same counters seen again (a late packet made them anew) wait again.
    retention.beginPass(2 * CounterRetention::closedSeconds);
    EXPECT_TRUE(retention.isExpired(7, 100, true, true));
    retention.endPass();
    retention.beginPass(2 * CounterRetention::closedSeconds + 1);
    EXPECT_FALSE(retention.isExpired(7, 100, true, true));
    retention.endPass();
}
