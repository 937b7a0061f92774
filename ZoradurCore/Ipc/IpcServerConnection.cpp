#include "IpcServerConnection.h"

#include "IpcChannel.h"

namespace zoradur {

IpcServerConnection::IpcServerConnection(int socket, PeerCredentials peer,
                                         const IpcServerOptions &options,
                                         IpcServer::Handler handler, QObject *parent)
    : QObject(parent)
    , m_channel(new IpcChannel(socket, this))
    , m_peer(peer)
    , m_handler(std::move(handler))
    , m_refusal(options.refusal)
{
    m_callTimer.setSingleShot(true);
    connect(&m_callTimer, &QTimer::timeout, this, &IpcServerConnection::finish);
    connect(m_channel, &IpcChannel::received, this, &IpcServerConnection::dispatch);
    connect(m_channel, &IpcChannel::refused, this, &IpcServerConnection::refuse);
    connect(m_channel, &IpcChannel::sent, this, &IpcServerConnection::finish);
    connect(m_channel, &IpcChannel::failed, this, &IpcServerConnection::finish);
    m_callTimer.start(options.callTimeout);
    m_channel->receive(options.requestLimits, options.readTimeout, options.payloadLimit);
}

void IpcServerConnection::refuse(const QJsonObject &header)
{
    // The payload stays unread in the socket; the call ends once the answer is written.
    const std::optional<IpcFrame> answer = m_refusal ? m_refusal(header) : std::nullopt;
    if (answer)
        reply(*answer);
    else
        drop();
}

void IpcServerConnection::dispatch(const IpcFrame &request)
{
    m_handler(request, m_peer, IpcResponder(this));
}

void IpcServerConnection::reply(const IpcFrame &frame)
{
    if (m_answered)
        return;
    m_answered = true;
    const std::optional<QByteArray> bytes = frame.encoded();
    if (!bytes)
        return finish();
    m_channel->send(*bytes);
}

void IpcServerConnection::drop()
{
    if (m_answered)
        return;
    m_answered = true;
    finish();
}

void IpcServerConnection::finish()
{
    // The socket closes when the connection is deleted; until then nothing more is read,
    // handed on or answered.
    m_answered = true;
    m_callTimer.stop();
    m_channel->disconnect(this);
    if (!m_finished) {
        m_finished = true;
        if (m_onFinished)
            m_onFinished();
    }
    deleteLater();
}

} // namespace zoradur
