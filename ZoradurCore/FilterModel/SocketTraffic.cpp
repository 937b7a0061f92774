#include "SocketTraffic.h"

#include <QtEndian>

#include <cstring>

#include <netinet/in.h>
#include <sys/socket.h>

namespace zoradur {

namespace {

// Where each field sits in a record.
enum Offset : qsizetype {
    cookieAt = 0,
    receivedAt = 8,
    sentAt = 16,
    loopbackReceivedAt = 24,
    loopbackSentAt = 32,
    pidAt = 40,
    uidAt = 44,
    localAddressAt = 48,
    remoteAddressAt = 64,
    localPortAt = 80,
    remotePortAt = 82,
    boundInterfaceAt = 84,
    familyAt = 88,
    protocolAt = 89,
    flagsAt = 90,
};

constexpr quint8 closedFlag = 1;
constexpr qsizetype preambleSize = 32;

template<typename T>
void put(char *record, qsizetype at, T value)
{
    qToLittleEndian(value, record + at);
}

template<typename T>
T take(const char *record, qsizetype at)
{
    return qFromLittleEndian<T>(record + at);
}

} // namespace

QByteArray SocketTraffic::encode(const QList<SocketTraffic> &sockets)
{
    QByteArray bytes(sockets.size() * recordSize, '\0');
    char *record = bytes.data();
    for (const SocketTraffic &socket : sockets) {
        put<quint64>(record, cookieAt, socket.cookie);
        put<quint64>(record, receivedAt, socket.received);
        put<quint64>(record, sentAt, socket.sent);
        put<quint64>(record, loopbackReceivedAt, socket.loopbackReceived);
        put<quint64>(record, loopbackSentAt, socket.loopbackSent);
        put<qint32>(record, pidAt, socket.pid);
        put<quint32>(record, uidAt, socket.uid);
        std::memcpy(record + localAddressAt, socket.localAddress.data(), 16);
        std::memcpy(record + remoteAddressAt, socket.remoteAddress.data(), 16);
        put<quint16>(record, localPortAt, socket.localPort);
        put<quint16>(record, remotePortAt, socket.remotePort);
        put<quint32>(record, boundInterfaceAt, socket.boundInterface);
        record[familyAt] = char(socket.family);
        record[protocolAt] = char(socket.protocol);
        record[flagsAt] = char(socket.closed ? closedFlag : 0);
        record += recordSize;
    }
    return bytes;
}

std::optional<QList<SocketTraffic>> SocketTraffic::decode(QByteArrayView bytes)
{
    if (bytes.size() % recordSize != 0)
        return std::nullopt;
    // Filled in place: a snapshot holds thousands of records.
    QList<SocketTraffic> sockets(bytes.size() / recordSize);
    SocketTraffic *next = sockets.data();
    for (const char *record = bytes.data(); record != bytes.data() + bytes.size();
         record += recordSize) {
        SocketTraffic &socket = *next++;
        socket.family = quint8(record[familyAt]);
        socket.protocol = quint8(record[protocolAt]);
        if ((socket.family != AF_INET && socket.family != AF_INET6)
            || (socket.protocol != IPPROTO_TCP && socket.protocol != IPPROTO_UDP)) {
            return std::nullopt;
        }
        socket.cookie = take<quint64>(record, cookieAt);
        socket.received = take<quint64>(record, receivedAt);
        socket.sent = take<quint64>(record, sentAt);
        socket.loopbackReceived = take<quint64>(record, loopbackReceivedAt);
        socket.loopbackSent = take<quint64>(record, loopbackSentAt);
        socket.pid = take<qint32>(record, pidAt);
        socket.uid = take<quint32>(record, uidAt);
        std::memcpy(socket.localAddress.data(), record + localAddressAt, 16);
        std::memcpy(socket.remoteAddress.data(), record + remoteAddressAt, 16);
        socket.localPort = take<quint16>(record, localPortAt);
        socket.remotePort = take<quint16>(record, remotePortAt);
        socket.boundInterface = take<quint32>(record, boundInterfaceAt);
        socket.closed = (quint8(record[flagsAt]) & closedFlag) != 0;
    }
    return sockets;
}

QByteArray SocketTrafficChanges::encode() const
{
    QByteArray bytes(preambleSize, '\0');
    char *preamble = bytes.data();
    put<quint64>(preamble, 0, mark.run);
    put<quint64>(preamble, 8, mark.look);
    preamble[16] = char(whole ? 1 : 0);
    put<quint32>(preamble, 24, quint32(sockets.size()));
    put<quint32>(preamble, 28, quint32(gone.size()));
    bytes += SocketTraffic::encode(sockets);
    const qsizetype goneAt = bytes.size();
    bytes.resize(goneAt + gone.size() * 8);
    for (qsizetype i = 0; i < gone.size(); ++i)
        put<quint64>(bytes.data() + goneAt, i * 8, gone[i].cookie);
    return bytes;
}

std::optional<SocketTrafficChanges> SocketTrafficChanges::decode(QByteArrayView bytes)
{
    if (bytes.size() < preambleSize)
        return std::nullopt;
    const char *preamble = bytes.data();
    const quint64 run = take<quint64>(preamble, 0);
    const quint32 socketCount = take<quint32>(preamble, 24);
    const quint32 goneCount = take<quint32>(preamble, 28);
    const qsizetype recordsLength = qsizetype(socketCount) * SocketTraffic::recordSize;
    if (run > 0xffffffffu || quint8(preamble[16]) > 1
        || bytes.size() != preambleSize + recordsLength + qsizetype(goneCount) * 8)
        return std::nullopt;
    std::optional<QList<SocketTraffic>> sockets =
        SocketTraffic::decode(bytes.sliced(preambleSize, recordsLength));
    if (!sockets)
        return std::nullopt;
    SocketTrafficChanges changes;
    changes.mark = SocketTrafficMark{quint32(run), take<quint64>(preamble, 8)};
    changes.whole = preamble[16] != 0;
    changes.sockets = std::move(*sockets);
    changes.gone.resize(goneCount);
    const char *cookies = preamble + preambleSize + recordsLength;
    for (quint32 i = 0; i < goneCount; ++i)
        changes.gone[i].cookie = take<quint64>(cookies, qsizetype(i) * 8);
    return changes;
}

} // namespace zoradur
