#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// The most a receiver takes of one frame. Both sizes are checked against the frame's length
// prefix before the bytes behind it are read, so a peer can neither make the receiver read
// nor make it hold more than this.
struct IpcFrameLimits
{
    quint32 header = 64 * 1024;
    quint32 payload = 16 * 1024 * 1024;

    bool operator==(const IpcFrameLimits &) const = default;
};

// One request or one reply of a local service: a JSON object that says what is asked or
// answered, and the bytes that go with it (often none). On the wire the header's length and
// the payload's length come first, four bytes each, big-endian; then the compact JSON header
// (never empty), then the payload.
struct IpcFrame
{
    static constexpr qsizetype prefixSize = 8;

    QJsonObject header;
    QByteArray payload;

    // The frame's bytes; none when a part is longer than its length field can say.
    [[nodiscard]] std::optional<QByteArray> encoded() const;

    bool operator==(const IpcFrame &) const = default;
};

} // namespace zoradur
