#pragma once

#include "IpcFrame.h"
#include "IpcFrameReader.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

class QSocketNotifier;

namespace zoradur {

// One connected local socket that writes one frame and reads one frame without blocking its
// thread. Both ends of the local services talk through it, so they share one framing. Used
// by IpcServer and IpcClient; nothing else needs it.
class IpcChannel : public QObject
{
    Q_OBJECT

public:
    enum class Failure {
        // The peer closed or reset the connection before the frame was whole.
        Closed,
        // No byte arrived within the read time-out.
        TimedOut,
        HeaderTooLarge,
        PayloadTooLarge,
        Malformed,
        // Any other error of the socket.
        SystemError,
    };

    // Takes the connected, non-blocking socket and closes it when destroyed.
    explicit IpcChannel(int socket, QObject *parent = nullptr);
    ~IpcChannel() override;

    int socket() const { return m_socket; }

    // Reads one frame within the limits. Each wait for more bytes may last the time-out. A
    // payload limit judges the payload by the frame's header before any of it is read.
    void receive(IpcFrameLimits limits, std::chrono::milliseconds readTimeout,
                 IpcFrameReader::PayloadLimit payloadLimit = {});
    // Writes the bytes; sent() follows once the last one is written.
    void send(QByteArray bytes);

Q_SIGNALS:
    // Receivers that are done with the channel delete it with deleteLater().
    void received(const zoradur::IpcFrame &frame);
    // The payload limit refused the frame with this header; none of its payload was read,
    // and the channel can still send.
    void refused(const QJsonObject &header);
    void sent();
    void failed(zoradur::IpcChannel::Failure failure);

private:
    void readAvailable();
    void writePending();
    void fail(Failure failure);

    int m_socket = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QTimer m_readTimer;
    std::unique_ptr<IpcFrameReader> m_reader;
    QByteArray m_outgoing;
    qsizetype m_written = 0;
    bool m_failed = false;
};

} // namespace zoradur
