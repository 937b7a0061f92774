#pragma once

#include "IpcServer.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace zoradur {

class IpcChannel;

// One accepted call of an IpcServer: reads the request, hands it to the handler and writes
// the answer, all within the call time-out, then goes away. Internal to IpcServer.
class IpcServerConnection : public QObject
{
public:
    // Takes the accepted socket, whose peer has passed the requirement.
    IpcServerConnection(int socket, PeerCredentials peer, const IpcServerOptions &options,
                        IpcServer::Handler handler, QObject *parent);

    void reply(const IpcFrame &frame);
    void drop();
    // Runs once when the call ends, answered or not.
    void setOnFinished(std::function<void()> onFinished) { m_onFinished = std::move(onFinished); }

private:
    void dispatch(const IpcFrame &request);
    void refuse(const QJsonObject &header);
    void finish();

    IpcChannel *m_channel;
    PeerCredentials m_peer;
    IpcServer::Handler m_handler;
    std::function<std::optional<IpcFrame>(const QJsonObject &header)> m_refusal;
    QTimer m_callTimer;
    bool m_answered = false;
    bool m_finished = false;
    std::function<void()> m_onFinished;
};

} // namespace zoradur
