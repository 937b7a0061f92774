#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

#include <array>
#include <optional>

namespace zoradur {

// The bytes one TCP or UDP socket moved, as the filter's kernel counters hold them and hand
// them to the traffic sampler. Bytes are whole IP packets (headers included) and are kept
// apart for traffic over the loopback interface; they grow for as long as the socket lives
// and stay a while after it closes, so a reader that comes within that while sees its last
// bytes.
struct SocketTraffic
{
    // Unique for the life of the system: the kernel's socket cookie.
    quint64 cookie = 0;
    // The process that created the socket; 0 when unknown (a socket older than the counters,
    // or the kernel's own).
    qint32 pid = 0;
    // The socket's owner as the kernel records it.
    quint32 uid = 0;
    int family = 0; // AF_INET or AF_INET6
    int protocol = 0; // IPPROTO_TCP or IPPROTO_UDP
    // Network byte order, IPv4 in the first four bytes; ports in host order. Unset is zero.
    std::array<quint8, 16> localAddress{};
    std::array<quint8, 16> remoteAddress{};
    quint16 localPort = 0;
    quint16 remotePort = 0;
    quint32 boundInterface = 0;
    quint64 received = 0;
    quint64 sent = 0;
    quint64 loopbackReceived = 0;
    quint64 loopbackSent = 0;
    // Its last descriptor is closed; packets may still follow for a while.
    bool closed = false;

    bool operator==(const SocketTraffic &) const = default;

    // Each socket takes this many bytes in a snapshot.
    static constexpr qsizetype recordSize = 96;

    // The records one after another, little-endian.
    [[nodiscard]] static QByteArray encode(const QList<SocketTraffic> &sockets);
    // The records of that form; none when its length is not a whole number of records or a
    // record names a family or protocol other than the four counted.
    [[nodiscard]] static std::optional<QList<SocketTraffic>> decode(QByteArrayView bytes);
};

// Where a reader of the counters stands: the run of the counters it read (another run counts
// anew) and the last look it took. The first look stands nowhere.
struct SocketTrafficMark
{
    quint32 run = 0;
    quint64 look = 0;

    bool operator==(const SocketTrafficMark &) const = default;
};

// What a reader needs to know since its mark: every socket counted, when the reader stands
// nowhere the counters can tell it from (`whole`), else the sockets new or changed since and
// the cookies of those no longer counted. Most sockets are quiet from one second to the next,
// so a reader that keeps what it was told takes in little each time.
struct SocketTrafficChanges
{
    SocketTrafficMark mark;
    bool whole = true;
    QList<SocketTraffic> sockets;
    // With their owners, so that each user is told of their own only.
    struct Gone
    {
        quint64 cookie = 0;
        quint32 uid = 0;

        bool operator==(const Gone &) const = default;
    };
    QList<Gone> gone;

    bool operator==(const SocketTrafficChanges &) const = default;

    // The bytes that carry it: a preamble of 32 bytes (the run, the look, whether whole, how
    // many sockets and how many gone), the sockets' records, then the gone cookies, 8 bytes
    // each; little-endian. The owners of the gone stay behind.
    [[nodiscard]] QByteArray encode() const;
    // None when the lengths do not add up or a record is malformed.
    [[nodiscard]] static std::optional<SocketTrafficChanges> decode(QByteArrayView bytes);
};

} // namespace zoradur
