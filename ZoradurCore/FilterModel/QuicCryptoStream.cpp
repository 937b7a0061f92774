#include "QuicCryptoStream.h"

#include "FlowSniffer.h"

#include <algorithm>
#include <optional>

namespace zoradur {

namespace {

constexpr quint64 paddingFrame = 0x00;
constexpr quint64 pingFrame = 0x01;
constexpr quint64 ackFrame = 0x02;
constexpr quint64 ackEcnFrame = 0x03;
constexpr quint64 cryptoFrame = 0x06;

// Reads QUIC variable-length integers (a 2-bit length prefix, then 1, 2, 4 or 8 bytes) and
// raw bytes from a payload; every read fails rather than run past the end.
class FrameReader
{
public:
    explicit FrameReader(QByteArrayView bytes)
        : m_bytes(bytes)
    { }

    bool atEnd() const { return m_at == m_bytes.size(); }
    qsizetype remaining() const { return m_bytes.size() - m_at; }

    std::optional<quint64> varint()
    {
        if (atEnd())
            return std::nullopt;
        const auto first = static_cast<quint8>(m_bytes[m_at]);
        const qsizetype length = qsizetype(1) << (first >> 6);
        if (remaining() < length)
            return std::nullopt;
        quint64 value = first & 0x3f;
        for (qsizetype i = 1; i < length; ++i)
            value = value << 8 | static_cast<quint8>(m_bytes[m_at + i]);
        m_at += length;
        return value;
    }

    bool skipVarints(quint64 count)
    {
        for (quint64 i = 0; i < count; ++i) {
            if (!varint())
                return false;
        }
        return true;
    }

    std::optional<QByteArrayView> bytes(quint64 count)
    {
        if (count > quint64(remaining()))
            return std::nullopt;
        const QByteArrayView taken = m_bytes.sliced(m_at, qsizetype(count));
        m_at += qsizetype(count);
        return taken;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

} // namespace

QuicCryptoStream::QuicCryptoStream()
    : m_buffer(bufferSize, '\0')
{ }

bool QuicCryptoStream::readFrames(QByteArrayView payload)
{
    FrameReader reader(payload);
    while (!reader.atEnd()) {
        const std::optional<quint64> type = reader.varint();
        if (!type)
            return false;
        switch (*type) {
        case paddingFrame:
        case pingFrame:
            break;
        case ackFrame:
        case ackEcnFrame: {
            // Largest acknowledged, delay, range count, first range; then a gap and a length
            // per counted range. Each takes at least a byte, which bounds a hostile count.
            if (!reader.skipVarints(2))
                return false;
            const std::optional<quint64> rangeCount = reader.varint();
            if (!rangeCount || *rangeCount > quint64(reader.remaining()) / 2)
                return false;
            if (!reader.skipVarints(1 + *rangeCount * 2))
                return false;
            if (*type == ackEcnFrame && !reader.skipVarints(3))
                return false;
            break;
        }
        case cryptoFrame: {
            const std::optional<quint64> offset = reader.varint();
            const std::optional<quint64> length = offset ? reader.varint() : std::nullopt;
            const std::optional<QByteArrayView> data =
                length ? reader.bytes(*length) : std::nullopt;
            if (!data || !placeCrypto(*offset, *data))
                return false;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

bool QuicCryptoStream::placeCrypto(quint64 offset, QByteArrayView data)
{
    if (m_ranges.size() >= maxRanges)
        return false;
    if (data.isEmpty() || offset >= quint64(bufferSize))
        return true;
    const auto start = qsizetype(offset);
    const qsizetype copied = std::min(data.size(), bufferSize - start);
    std::copy_n(data.begin(), copied, m_buffer.begin() + start);
    m_ranges.append(Range{start, start + copied});
    return true;
}

qsizetype QuicCryptoStream::contiguousPrefix() const
{
    QList<Range> sorted = m_ranges;
    std::sort(sorted.begin(), sorted.end(),
              [](const Range &a, const Range &b) { return a.start < b.start; });
    qsizetype reached = 0;
    for (const Range &range : std::as_const(sorted)) {
        if (range.start > reached)
            break;
        reached = std::max(reached, range.end);
    }
    return reached;
}

QuicInitial::Result QuicCryptoStream::serverName(bool moreMayCome) const
{
    const QuicInitial::Result incomplete = moreMayCome && m_ranges.size() < maxRanges
        ? QuicInitial::Result::needMore()
        : QuicInitial::Result::unreadable();
    const qsizetype prefix = contiguousPrefix();
    if (prefix <= 3)
        return incomplete;
    const auto byte = [&](qsizetype at) {
        return static_cast<quint8>(m_buffer[at]);
    };
    if (byte(0) != 1) // ClientHello
        return QuicInitial::Result::unreadable();
    const qsizetype messageLength =
        (qsizetype(byte(1)) << 16 | qsizetype(byte(2)) << 8 | byte(3)) + 4;
    if (messageLength == 4 || messageLength > bufferSize)
        return QuicInitial::Result::unreadable();
    if (prefix < messageLength)
        return incomplete;
    const FlowSniffer::Result hello = FlowSniffer::clientHelloServerName(m_buffer, messageLength);
    if (hello.kind == FlowSniffer::Result::Kind::name)
        return QuicInitial::Result::name(hello.host);
    return QuicInitial::Result::unreadable();
}

} // namespace zoradur
