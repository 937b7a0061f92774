#pragma once

#include "FilterModel/QuicInitial.h"

#include <QByteArray>
#include <QList>

#include <optional>

// Builders of the first bytes of TLS and QUIC flows, written from the protocol documents so
// that tests, benchmarks and fuzz seeds can make exactly the message they need. Shared by the
// tests and the benchmarks.
namespace zoradur::test {

// A ClientHello handshake message (4-byte header included) with the usual TLS 1.3 extensions
// and, when given, a server_name extension naming `serverName`. With `size`, a padding
// extension makes the message exactly that long.
QByteArray clientHello(const std::optional<QByteArray> &serverName, qsizetype size = 0);

// The message wrapped in TLS handshake records, cut before each of the given payload offsets.
QByteArray tlsRecords(const QByteArray &handshake, const QList<qsizetype> &cuts = {});

// One CRYPTO frame.
QByteArray cryptoFrame(quint64 offset, const QByteArray &data);

// A protected Initial packet of the version carrying `frames`, padded with PADDING frames to
// `size` bytes when that is larger. The keys come from `destinationId`.
QByteArray quicInitialPacket(const QuicInitial::Version &version, const QByteArray &destinationId,
                             quint32 packetNumber, const QByteArray &frames, qsizetype size = 0,
                             std::optional<quint8> type = std::nullopt);

} // namespace zoradur::test
