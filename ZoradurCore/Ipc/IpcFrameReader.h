#pragma once

#include "IpcFrame.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>

#include <functional>
#include <optional>

namespace zoradur {

// Reads one frame from bytes that arrive in pieces. It refuses an oversized frame as soon as
// the length prefix is in, so a caller that reads from a socket only the bytes wanted() names
// reads none of such a frame's header or payload, and never reads past a frame. A reader
// given a payload limit also judges the payload's announced size by the header, once the
// header is in and before any of the payload is taken.
class IpcFrameReader
{
public:
    enum class Status { NeedMore, Complete, Failed };
    enum class Failure {
        HeaderTooLarge,
        PayloadTooLarge,
        EmptyHeader,
        MalformedHeader,
        // The payload limit refused the payload its header announced; frame() holds that
        // header with no payload.
        PayloadRefused,
    };
    // The most the payload of a frame with this header may hold.
    using PayloadLimit = std::function<quint32(const QJsonObject &header)>;

    explicit IpcFrameReader(IpcFrameLimits limits, PayloadLimit payloadLimit = {});

    Status status() const { return m_status; }
    // Set once the status is Failed.
    std::optional<Failure> failure() const { return m_failure; }

    // How many more bytes the reader knows it needs: the rest of the length prefix until that
    // is in, then the rest of the frame; zero once it is complete or has failed.
    qsizetype wanted() const;
    // Takes bytes from the front of the input up to the frame's end, none past a prefix that
    // refuses the frame, and returns how many it took.
    qsizetype feed(QByteArrayView bytes);

    // The frame, once the status is Complete; its header alone after PayloadRefused.
    const IpcFrame &frame() const { return m_frame; }

private:
    void fail(Failure failure);
    void readPrefix();
    void readHeader();
    void finish();

    IpcFrameLimits m_limits;
    PayloadLimit m_payloadLimit;
    Status m_status = Status::NeedMore;
    std::optional<Failure> m_failure;
    QByteArray m_prefix;
    bool m_hasPrefix = false;
    quint32 m_headerSize = 0;
    quint32 m_payloadSize = 0;
    QByteArray m_header;
    IpcFrame m_frame;
};

} // namespace zoradur
