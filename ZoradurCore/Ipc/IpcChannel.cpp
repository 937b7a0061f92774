#include "IpcChannel.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace zoradur {

namespace {

constexpr qsizetype chunkSize = 64 * 1024;

IpcChannel::Failure failureOf(IpcFrameReader::Failure failure)
{
    switch (failure) {
    case IpcFrameReader::Failure::HeaderTooLarge:
        return IpcChannel::Failure::HeaderTooLarge;
    case IpcFrameReader::Failure::PayloadTooLarge:
        return IpcChannel::Failure::PayloadTooLarge;
    case IpcFrameReader::Failure::PayloadRefused:
        return IpcChannel::Failure::PayloadTooLarge;
    case IpcFrameReader::Failure::EmptyHeader:
    case IpcFrameReader::Failure::MalformedHeader:
        break;
    }
    return IpcChannel::Failure::Malformed;
}

} // namespace

IpcChannel::IpcChannel(int socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_readNotifier(new QSocketNotifier(socket, QSocketNotifier::Read, this))
    , m_writeNotifier(new QSocketNotifier(socket, QSocketNotifier::Write, this))
{
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    m_readTimer.setSingleShot(true);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &IpcChannel::readAvailable);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &IpcChannel::writePending);
    connect(&m_readTimer, &QTimer::timeout, this, [this] { fail(Failure::TimedOut); });
}

IpcChannel::~IpcChannel()
{
    // The notifiers must let go of the descriptor before it is closed.
    delete m_readNotifier;
    delete m_writeNotifier;
    ::close(m_socket);
}

void IpcChannel::receive(IpcFrameLimits limits, std::chrono::milliseconds readTimeout,
                         IpcFrameReader::PayloadLimit payloadLimit)
{
    m_reader = std::make_unique<IpcFrameReader>(limits, std::move(payloadLimit));
    m_readTimer.start(readTimeout);
    m_readNotifier->setEnabled(true);
}

void IpcChannel::send(QByteArray bytes)
{
    m_outgoing = std::move(bytes);
    m_written = 0;
    writePending();
}

void IpcChannel::readAvailable()
{
    char buffer[chunkSize];
    while (!m_failed) {
        // Never more than the frame still needs: an oversized frame is refused on its length
        // prefix, before any of its bytes leave the socket.
        const qsizetype wanted = std::min(m_reader->wanted(), chunkSize);
        const ssize_t count = ::recv(m_socket, buffer, size_t(wanted), 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (count < 0 && errno != ECONNRESET)
            return fail(Failure::SystemError);
        if (count <= 0)
            return fail(Failure::Closed);
        m_reader->feed(QByteArrayView(buffer, count));
        switch (m_reader->status()) {
        case IpcFrameReader::Status::NeedMore:
            m_readTimer.start();
            break;
        case IpcFrameReader::Status::Failed:
            if (m_reader->failure() == IpcFrameReader::Failure::PayloadRefused) {
                // Only the reading ends: the peer may still be told why.
                m_readTimer.stop();
                m_readNotifier->setEnabled(false);
                Q_EMIT refused(m_reader->frame().header);
                return;
            }
            return fail(failureOf(*m_reader->failure()));
        case IpcFrameReader::Status::Complete:
            m_readTimer.stop();
            m_readNotifier->setEnabled(false);
            Q_EMIT received(m_reader->frame());
            return;
        }
    }
}

void IpcChannel::writePending()
{
    while (!m_failed && m_written < m_outgoing.size()) {
        // MSG_NOSIGNAL: a peer that went away must give an error, not kill the process.
        const ssize_t count = ::send(m_socket, m_outgoing.constData() + m_written,
                                     size_t(m_outgoing.size() - m_written), MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_writeNotifier->setEnabled(true);
            return;
        }
        if (count < 0)
            return fail(errno == EPIPE || errno == ECONNRESET ? Failure::Closed
                                                              : Failure::SystemError);
        m_written += count;
    }
    if (m_failed)
        return;
    m_writeNotifier->setEnabled(false);
    m_outgoing.clear();
    Q_EMIT sent();
}

void IpcChannel::fail(Failure failure)
{
    m_failed = true;
    m_readTimer.stop();
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    Q_EMIT failed(failure);
}

} // namespace zoradur
