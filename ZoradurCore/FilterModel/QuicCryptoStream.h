#pragma once

#include "QuicInitial.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace zoradur {

// The CRYPTO stream of one QUIC Initial reading: reads the frames of each decrypted payload,
// places CRYPTO data into one bounded buffer in whatever order it arrives, and reads the
// ClientHello once the stream holds it from offset 0.
class QuicCryptoStream
{
public:
    static constexpr qsizetype bufferSize = 16384;
    static constexpr qsizetype maxRanges = 64;

    QuicCryptoStream();

    // Reads every frame of a decrypted Initial payload. False for a truncated field, a frame
    // type an Initial packet may not carry, too many CRYPTO ranges, or bytes left over; the
    // CRYPTO data of the frames before the fault stays placed.
    [[nodiscard]] bool readFrames(QByteArrayView payload);

    // How far the stream is complete from offset 0.
    qsizetype contiguousPrefix() const;
    qsizetype rangeCount() const { return m_ranges.size(); }

    // The server name of the ClientHello at the start of the stream. When it is incomplete the
    // answer is `needMore` if the reading may still grow (`moreMayCome` and room for further
    // ranges), else `unreadable`.
    [[nodiscard]] QuicInitial::Result serverName(bool moreMayCome) const;

private:
    struct Range
    {
        qsizetype start = 0;
        qsizetype end = 0;
    };

    bool placeCrypto(quint64 offset, QByteArrayView data);

    QByteArray m_buffer;
    QList<Range> m_ranges;
};

} // namespace zoradur
