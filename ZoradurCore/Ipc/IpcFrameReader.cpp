#include "IpcFrameReader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QtEndian>

#include <algorithm>

namespace zoradur {

IpcFrameReader::IpcFrameReader(IpcFrameLimits limits, PayloadLimit payloadLimit)
    : m_limits(limits)
    , m_payloadLimit(std::move(payloadLimit))
{ }

qsizetype IpcFrameReader::wanted() const
{
    if (m_status != Status::NeedMore)
        return 0;
    if (!m_hasPrefix)
        return IpcFrame::prefixSize - m_prefix.size();
    return qsizetype(m_headerSize) - m_header.size() + qsizetype(m_payloadSize)
        - m_frame.payload.size();
}

qsizetype IpcFrameReader::feed(QByteArrayView bytes)
{
    qsizetype taken = 0;
    while (taken < bytes.size() && m_status == Status::NeedMore) {
        const QByteArrayView rest = bytes.sliced(taken);
        if (!m_hasPrefix) {
            const qsizetype count = std::min(rest.size(), IpcFrame::prefixSize - m_prefix.size());
            m_prefix.append(rest.first(count));
            taken += count;
            if (m_prefix.size() == IpcFrame::prefixSize)
                readPrefix();
        } else if (m_header.size() < qsizetype(m_headerSize)) {
            const qsizetype count =
                std::min(rest.size(), qsizetype(m_headerSize) - m_header.size());
            m_header.append(rest.first(count));
            taken += count;
            if (m_header.size() == qsizetype(m_headerSize))
                readHeader();
        } else {
            const qsizetype count =
                std::min(rest.size(), qsizetype(m_payloadSize) - m_frame.payload.size());
            m_frame.payload.append(rest.first(count));
            taken += count;
        }
        if (m_hasPrefix && m_status == Status::NeedMore && wanted() == 0)
            finish();
    }
    return taken;
}

void IpcFrameReader::readPrefix()
{
    m_hasPrefix = true;
    m_headerSize = qFromBigEndian<quint32>(m_prefix.constData());
    m_payloadSize = qFromBigEndian<quint32>(m_prefix.constData() + 4);
    if (m_headerSize == 0)
        return fail(Failure::EmptyHeader);
    if (m_headerSize > m_limits.header)
        return fail(Failure::HeaderTooLarge);
    if (m_payloadSize > m_limits.payload)
        return fail(Failure::PayloadTooLarge);
    // The header is small by its limit; the payload grows as it arrives, so a peer that
    // announces much and sends little costs little.
    m_header.reserve(m_headerSize);
}

void IpcFrameReader::readHeader()
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(m_header, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return fail(Failure::MalformedHeader);
    m_frame.header = document.object();
    if (m_payloadLimit && m_payloadSize > m_payloadLimit(m_frame.header))
        return fail(Failure::PayloadRefused);
}

void IpcFrameReader::finish()
{
    m_header.clear();
    m_status = Status::Complete;
}

void IpcFrameReader::fail(Failure failure)
{
    m_status = Status::Failed;
    m_failure = failure;
    m_header.clear();
    m_frame.payload.clear();
}

} // namespace zoradur
