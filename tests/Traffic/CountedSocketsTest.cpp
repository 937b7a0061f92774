#include "CountedSockets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <netinet/in.h>
#include <sys/socket.h>

using namespace zoradur;

namespace {

SocketTraffic socket(quint64 cookie, quint64 received)
{
    SocketTraffic counted;
    counted.cookie = cookie;
    counted.family = AF_INET;
    counted.protocol = IPPROTO_UDP;
    counted.received = received;
    return counted;
}

// The cookies and bytes held, in cookie order.
std::vector<std::pair<quint64, quint64>> held(const CountedSockets &counted)
{
    std::vector<std::pair<quint64, quint64>> sockets;
    for (const SocketTraffic &socket : counted.sockets())
        sockets.emplace_back(socket.cookie, socket.received);
    std::sort(sockets.begin(), sockets.end());
    return sockets;
}

SocketTrafficChanges changes(quint64 look, bool whole, QList<SocketTraffic> sockets,
                             QList<quint64> gone = {})
{
    SocketTrafficChanges told;
    told.mark = SocketTrafficMark{7, look};
    told.whole = whole;
    told.sockets = std::move(sockets);
    for (const quint64 cookie : gone)
        told.gone.append({cookie, 0});
    return told;
}

using Held = std::vector<std::pair<quint64, quint64>>;

} // namespace

TEST(CountedSockets, KeepsWhatTheFilterToldAndTakesInWhatChanged)
{
    CountedSockets counted;
    EXPECT_EQ(counted.mark(), SocketTrafficMark{});

    counted.apply(changes(1, true, {socket(1, 10), socket(2, 20), socket(3, 30), socket(4, 40)}));
    EXPECT_EQ(counted.mark(), (SocketTrafficMark{7, 1}));
    EXPECT_EQ(held(counted), (Held{{1, 10}, {2, 20}, {3, 30}, {4, 40}}));

    // One changed, one new, one gone (the first, whose place the last takes), one gone that
    // was never heard of.
    counted.apply(changes(2, false, {socket(3, 35), socket(5, 50)}, {1, 99}));
    EXPECT_EQ(counted.mark(), (SocketTrafficMark{7, 2}));
    EXPECT_EQ(held(counted), (Held{{2, 20}, {3, 35}, {4, 40}, {5, 50}}));
    // The one moved is found again where it went.
    counted.apply(changes(3, false, {socket(4, 45)}, {5}));
    EXPECT_EQ(held(counted), (Held{{2, 20}, {3, 35}, {4, 45}}));

    // A whole answer (the counters of another run) replaces everything.
    counted.apply(changes(1, true, {socket(8, 1)}));
    EXPECT_EQ(held(counted), (Held{{8, 1}}));
    counted.apply(changes(2, false, {socket(2, 2)}));
    EXPECT_EQ(held(counted), (Held{{2, 2}, {8, 1}}));
}
