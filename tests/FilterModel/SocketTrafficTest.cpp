#include "FilterModel/SocketTraffic.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

using namespace zoradur;

namespace {

SocketTraffic udp6()
{
    SocketTraffic socket;
    socket.cookie = 0x1122334455667788;
    socket.pid = 812;
    socket.uid = 1000;
    socket.family = AF_INET6;
    socket.protocol = IPPROTO_UDP;
    socket.localAddress = {0xfd, 0, 2, 0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    socket.remoteAddress = {0xfd, 0, 2, 0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    socket.localPort = 51000;
    socket.remotePort = 443;
    socket.boundInterface = 3;
    socket.received = 0xffff'ffff'ffff'fffe;
    socket.sent = 48'000;
    socket.loopbackReceived = 1;
    socket.loopbackSent = 2;
    socket.closed = true;
    return socket;
}

// The bytes with one of them changed.
QByteArray changed(QByteArray bytes, qsizetype at, char byte)
{
    bytes[at] = byte;
    return bytes;
}

struct Malformed
{
    const char *name;
    QByteArray bytes;
};

} // namespace

TEST(SocketTraffic, SnapshotKeepsEveryFieldOfEverySocket)
{
    SocketTraffic tcp4;
    tcp4.cookie = 4097;
    tcp4.family = AF_INET;
    tcp4.protocol = IPPROTO_TCP;
    tcp4.localAddress = {10, 231, 0, 1};
    tcp4.localPort = 40512;
    const QList<SocketTraffic> sockets{udp6(), tcp4};

    const QByteArray bytes = SocketTraffic::encode(sockets);
    EXPECT_EQ(bytes.size(), 2 * SocketTraffic::recordSize);
    EXPECT_EQ(SocketTraffic::decode(bytes), sockets);
    EXPECT_EQ(SocketTraffic::decode({}), QList<SocketTraffic>());
}

TEST(SocketTraffic, RefusesASnapshotWithAnyMalformedRecord)
{
    const QByteArray good = SocketTraffic::encode({udp6(), udp6()});
    const Malformed rows[] = {
        {"cut short", good.first(good.size() - 1)},
        {"a byte too many", good + '\0'},
        {"a family not counted", changed(good, SocketTraffic::recordSize + 88, char(AF_UNIX))},
        {"a protocol not counted", changed(good, 89, char(IPPROTO_SCTP))},
    };
    for (const Malformed &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(SocketTraffic::decode(row.bytes));
    }
}

TEST(SocketTrafficChanges, CarriesTheMarkTheSocketsAndTheGoneButNotTheirOwners)
{
    SocketTrafficChanges changes;
    changes.mark = SocketTrafficMark{0xfffffffe, quint64(1) << 52};
    changes.whole = false;
    changes.sockets = {udp6(), udp6()};
    changes.gone = {{4097, 1000}, {4098, 0}};
    const QByteArray bytes = changes.encode();
    EXPECT_EQ(bytes.size(), 32 + 2 * SocketTraffic::recordSize + 2 * 8);

    SocketTrafficChanges told = changes;
    told.gone = {{4097, 0}, {4098, 0}};
    EXPECT_EQ(SocketTrafficChanges::decode(bytes), told);
    EXPECT_EQ(SocketTrafficChanges::decode(SocketTrafficChanges{}.encode()), SocketTrafficChanges{});

    const Malformed rows[] = {
        {"no preamble", bytes.first(31)},
        {"a gone cookie cut short", bytes.first(bytes.size() - 1)},
        {"more sockets than sent", changed(bytes, 24, 3)},
        {"more gone than sent", changed(bytes, 28, 3)},
        {"a run wider than a run", changed(bytes, 4, 1)},
        {"whole neither yes nor no", changed(bytes, 16, 2)},
        {"a malformed record", changed(bytes, 32 + 88, char(AF_UNIX))},
    };
    for (const Malformed &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(SocketTrafficChanges::decode(row.bytes));
    }
}
