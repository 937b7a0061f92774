#include "ZoradurFilter/CounterRetention.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zoradur;

namespace {

// A change of the socket at a moment, and whether its counters have gone just before it.
struct Change
{
    double at;
    bool closed;
};

using Expired = std::vector<std::pair<quint32, quint64>>;

} // namespace

TEST(CounterRetention, LetsASocketsCountersGoOnlyOnceItIsClosedOrUnownedAndQuiet)
{
    constexpr double closed = CounterRetention::closedSeconds;
    constexpr double unowned = CounterRetention::unownedSeconds;
    const struct
    {
        const char *name;
        bool owned;
        std::vector<Change> changes;
        // The last moment the counters stay, and when they go.
        double staysUntil;
        double goesAt;
    } rows[] = {
        {"open socket of a known process, however quiet", true, {{0, false}}, unowned * 10, -1},
        {"closed and quiet", true, {{0, false}, {5, true}}, 5 + closed - 0.5, 5 + closed},
        // Data still leaving after the close keeps the counters.
        {"closed and still sending", true, {{0, true}, {8, true}}, 8 + closed - 0.5, 8 + closed},
        {"unowned and quiet", false, {{0, false}}, unowned - 1, unowned},
        {"unowned and busy", false, {{0, false}, {unowned - 1, false}}, 2 * unowned - 2,
         2 * unowned - 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CounterRetention retention;
        for (const Change &change : row.changes)
            retention.changed(3, 77, change.closed, row.owned, change.at);
        EXPECT_EQ(retention.takeExpired(row.staysUntil), Expired());
        if (row.goesAt >= 0) {
            EXPECT_EQ(retention.takeExpired(row.goesAt), (Expired{{3, 77}}));
            // Once gone, forgotten.
            EXPECT_EQ(retention.takeExpired(row.goesAt + unowned * 10), Expired());
        }
    }
}

TEST(CounterRetention, WatchesEachSlotForItsLatestSocket)
{
    CounterRetention retention;
    retention.changed(1, 10, true, true, 0);
    retention.changed(2, 20, true, true, 1);
    // The slot's next socket (a new cookie), open and of a known process, is not watched.
    retention.changed(1, 11, false, true, 2);
    EXPECT_EQ(retention.takeExpired(100), (Expired{{2, 20}}));
}
