#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <array>

namespace zoradur {

// Reads the server name of a QUIC connection from the client's Initial packets: derives the
// Initial keys from the destination connection id as any server does, removes header
// protection, decrypts, reassembles the CRYPTO stream and reads the ClientHello in it.
// Nothing is sent or altered, and every reading is bounded (8 datagrams, 16384 bytes,
// 32 packets, 64 CRYPTO ranges), whatever the bytes are.
namespace QuicInitial {

// One supported QUIC version: what its long header says and how its Initial keys are made.
struct Version
{
    quint32 number = 0;
    std::array<quint8, 20> salt{}; // the initial salt
    QLatin1StringView keyLabel;
    QLatin1StringView ivLabel;
    QLatin1StringView hpLabel;
    quint8 initialType = 0; // long-header packet types
    quint8 retryType = 0;
};

// Tried in this order.
inline constexpr std::array<Version, 2> versions{{
    // QUIC version 1, with the initial salt of RFC 9001.
    {0x00000001,
     {0x38, 0x76, 0x2c, 0xf7, 0xf5, 0x59, 0x34, 0xb3, 0x4d, 0x17,
      0x9a, 0xe6, 0xa4, 0xc8, 0x0c, 0xad, 0xcc, 0xbb, 0x7f, 0x0a},
     QLatin1StringView("quic key"),
     QLatin1StringView("quic iv"),
     QLatin1StringView("quic hp"),
     0,
     3},
    // QUIC version 2, with the initial salt of RFC 9369.
    {0x6b3343cf,
     {0x0d, 0xed, 0xe3, 0xde, 0xf7, 0x00, 0xa6, 0xdb, 0x81, 0x93,
      0x81, 0xbe, 0x6e, 0x26, 0x9d, 0xcb, 0xf9, 0xbd, 0x2e, 0xd9},
     QLatin1StringView("quicv2 key"),
     QLatin1StringView("quicv2 iv"),
     QLatin1StringView("quicv2 hp"),
     1,
     0},
}};

// Limits of one reading.
inline constexpr qsizetype maxDatagrams = 8;
inline constexpr qsizetype maxBytes = 16384;
inline constexpr qsizetype maxPackets = 32;

struct Result
{
    enum class Kind {
        name, // `host` holds the server name
        notInitial, // not (or no longer possibly) an Initial exchange of a known version
        needMore, // more datagrams may complete the ClientHello
        unreadable, // Initial packets were found, but no name can be read from them
    };

    Kind kind = Kind::notInitial;
    QString host;

    static Result name(QString host) { return {Kind::name, std::move(host)}; }
    static Result notInitial() { return {Kind::notInitial, {}}; }
    static Result needMore() { return {Kind::needMore, {}}; }
    static Result unreadable() { return {Kind::unreadable, {}}; }

    bool operator==(const Result &) const = default;
};

// The server name from a client's first datagrams, in the order they were sent.
[[nodiscard]] Result serverName(const QList<QByteArray> &datagrams);

} // namespace QuicInitial

} // namespace zoradur
