#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace zoradur {

// Reads the host name a TCP flow asks for from its first outbound bytes: the Host header of
// an HTTP/1.x request or the server name of a TLS ClientHello. Stateless: the caller passes
// every byte seen so far each time and, on `needMore`, peeks further and asks again. Every
// read stays inside the given bytes and the limits below, whatever the bytes are.
namespace FlowSniffer {

// The most of an HTTP request that is looked at.
inline constexpr qsizetype maxHttpBytes = 8192;
// A TLS record may start up to here and end up to maxTlsBytes.
inline constexpr qsizetype maxTlsRecordStart = 16384;
inline constexpr qsizetype maxTlsBytes = 16389;
// The longest ClientHello body read (its 4-byte header makes 16384).
inline constexpr qsizetype maxHelloLength = 16380;

struct Result
{
    enum class Kind {
        name, // `host` holds the normalised name, never an address literal
        needMore, // `count` is the total number of leading bytes wanted, not the extra ones
        address, // no usable name (none given, or an address literal): judge by address
        tooLarge, // over the limits; stop peeking
        unknown, // not HTTP/1.x or TLS as expected, or a malformed name; stop peeking
    };

    Kind kind = Kind::unknown;
    QString host;
    qsizetype count = 0;

    static Result name(QString host) { return {Kind::name, std::move(host), 0}; }
    static Result needMore(qsizetype count) { return {Kind::needMore, {}, count}; }
    static Result address() { return {Kind::address, {}, 0}; }
    static Result tooLarge() { return {Kind::tooLarge, {}, 0}; }
    static Result unknown() { return {Kind::unknown, {}, 0}; }

    bool operator==(const Result &) const = default;
};

// The flow's first outbound bytes from offset 0: a TLS handshake record goes to sniffTLS,
// anything else to sniffHTTP; no bytes at all ask for 5.
[[nodiscard]] Result sniff(QByteArrayView bytes);
[[nodiscard]] Result sniffHTTP(QByteArrayView bytes);
[[nodiscard]] Result sniffTLS(QByteArrayView bytes);

// The server name of one complete handshake message (its 4-byte header included) of `length`
// bytes at the start of `handshake`; nothing at or past `length` is read. Answers only `name`,
// `address` or `unknown`. The QUIC reader hands its reassembled ClientHello here too.
[[nodiscard]] Result clientHelloServerName(QByteArrayView handshake, qsizetype length);

// The peeked bytes copied out of the system's buffer, so they outlive it.
[[nodiscard]] QByteArray dataBytes(QByteArrayView data);

} // namespace FlowSniffer

} // namespace zoradur
