#include "FlowSniffer.h"

#include "HostName.h"

#include <algorithm>

namespace zoradur::FlowSniffer {

namespace {

constexpr quint8 handshakeRecord = 22;
constexpr quint8 clientHello = 1;
constexpr quint16 serverNameExtension = 0;
constexpr quint8 hostNameType = 0;
// Handshake header (4), legacy version (2) and random (32) come before the session id.
constexpr qsizetype sessionIdOffset = 38;

quint8 byteAt(QByteArrayView bytes, qsizetype at)
{
    return static_cast<quint8>(bytes[at]);
}

quint16 u16At(QByteArrayView bytes, qsizetype at)
{
    return static_cast<quint16>(byteAt(bytes, at) << 8 | byteAt(bytes, at + 1));
}

quint32 u24At(QByteArrayView bytes, qsizetype at)
{
    return quint32(byteAt(bytes, at)) << 16 | quint32(byteAt(bytes, at + 1)) << 8
        | byteAt(bytes, at + 2);
}

Result serverNameResult(QByteArrayView name)
{
    const std::optional<QString> host = HostName::normalize(QString::fromUtf8(name));
    if (!host)
        return Result::unknown();
    if (isAddressLiteral(*host))
        return Result::address();
    return Result::name(*host);
}

} // namespace

Result sniffTLS(QByteArrayView bytes)
{
    const qsizetype received = bytes.size();
    // The handshake payload so far. While it lies within the first record it is read in place;
    // a ClientHello spread over several records is gathered into `gathered`.
    QByteArrayView handshake;
    QByteArray gathered;
    for (qsizetype record = 0;;) {
        if (handshake.size() >= 4) {
            if (byteAt(handshake, 0) != clientHello)
                return Result::unknown();
            const qsizetype helloLength = u24At(handshake, 1);
            if (helloLength == 0)
                return Result::unknown();
            if (helloLength > maxHelloLength)
                return Result::tooLarge();
            if (handshake.size() >= helloLength + 4)
                return clientHelloServerName(handshake, helloLength + 4);
        }

        if (record > maxTlsRecordStart)
            return Result::tooLarge();
        if (received < record + 5)
            return Result::needMore(record + 5);
        if (byteAt(bytes, record) != handshakeRecord || byteAt(bytes, record + 1) != 3)
            return Result::unknown();
        const qsizetype length = u16At(bytes, record + 3);
        if (length == 0)
            return Result::unknown();
        const qsizetype recordEnd = record + 5 + length;
        if (recordEnd > maxTlsBytes)
            return Result::tooLarge();
        if (received < recordEnd)
            return Result::needMore(recordEnd);

        const QByteArrayView payload = bytes.sliced(record + 5, length);
        if (record == 0) {
            handshake = payload;
        } else {
            if (gathered.isEmpty())
                gathered = handshake.toByteArray();
            gathered.append(payload);
            handshake = gathered;
        }
        record = recordEnd;
    }
}

Result clientHelloServerName(QByteArrayView handshake, qsizetype length)
{
    // Never past the message nor past the bytes actually given.
    const qsizetype end = std::clamp<qsizetype>(length, 0, handshake.size());
    if (end <= sessionIdOffset)
        return Result::unknown();

    qsizetype at = sessionIdOffset + 1 + byteAt(handshake, sessionIdOffset);
    if (at + 2 > end)
        return Result::unknown();
    at += 2 + u16At(handshake, at); // cipher suites
    if (at >= end)
        return Result::unknown();
    at += 1 + byteAt(handshake, at); // compression methods
    if (at + 2 > end)
        return Result::address(); // a ClientHello without extensions names no server
    const qsizetype extensionsEnd = std::min(at + 2 + u16At(handshake, at), end);
    at += 2;

    while (at + 4 <= extensionsEnd) {
        const quint16 type = u16At(handshake, at);
        const qsizetype dataStart = at + 4;
        const qsizetype dataEnd = dataStart + u16At(handshake, at + 2);
        if (type == serverNameExtension && dataEnd <= extensionsEnd) {
            // Past the 2-byte list length: name type, 16-bit length and name, repeated.
            for (qsizetype entry = dataStart + 2; entry < dataEnd;) {
                if (entry + 3 > dataEnd)
                    return Result::unknown();
                const qsizetype nameStart = entry + 3;
                const qsizetype nameEnd = nameStart + u16At(handshake, entry + 1);
                if (nameEnd > dataEnd)
                    return Result::unknown();
                if (byteAt(handshake, entry) == hostNameType)
                    return serverNameResult(handshake.sliced(nameStart, nameEnd - nameStart));
                entry = nameEnd;
            }
        }
        at = dataEnd;
    }
    return Result::address();
}

} // namespace zoradur::FlowSniffer
