#pragma once

#include "QuicInitial.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace zoradur {

// The client's Initial keys of one connection, derived from the destination connection id
// with the version's salt and labels, and the opening of the packets they protect.
struct QuicInitialKeys
{
    QByteArray clientSecret; // 32 bytes
    QByteArray key; // 16 bytes, AES-128-GCM
    QByteArray iv; // 12 bytes
    QByteArray hp; // 16 bytes, AES-128 header protection

    // None only when the crypto library fails.
    [[nodiscard]] static std::optional<QuicInitialKeys> derive(const QuicInitial::Version &version,
                                                               QByteArrayView destinationId);

    // The payload of a protected long-header packet (`packet` runs from its first byte to its
    // end; the packet number starts at `packetNumberOffset`), or none when it is too short or
    // fails authentication. The packet's bytes are left as they are.
    [[nodiscard]] std::optional<QByteArray> open(QByteArrayView packet,
                                                 qsizetype packetNumberOffset) const;

    bool operator==(const QuicInitialKeys &) const = default;
};

} // namespace zoradur
