#pragma once

#include "IpcFrame.h"
#include "IpcFrameReader.h"
#include "IpcResponder.h"
#include "Models/Result.h"
#include "PeerRequirement.h"
#include "SocketFolder.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QSocketNotifier;

namespace zoradur {

struct IpcServerOptions
{
    IpcFrameLimits requestLimits;
    // Judges a request by its header before any of its payload is read: the most its
    // payload may hold. Unset, requestLimits alone apply.
    IpcFrameReader::PayloadLimit payloadLimit;
    // The answer to a request whose payload that limit refused; none closes the call
    // unanswered.
    std::function<std::optional<IpcFrame>(const QJsonObject &header)> refusal;
    // Each wait for more bytes of a request.
    std::chrono::milliseconds readTimeout{5000};
    // From accepting a call until its answer is written; a call still open then is closed
    // without an answer.
    std::chrono::milliseconds callTimeout{30000};
    // Calls open at once; a peer that connects beyond them is closed unread.
    int maxConnections = 64;
};

// The serving end of a local service: listens on a Unix socket, refuses every peer that
// fails the requirement before reading a byte of it, reads one request per connection, hands
// it to the handler and writes the handler's answer. Calls run side by side; none waits for
// another.
class IpcServer : public QObject
{
    Q_OBJECT

public:
    // Runs on the server's thread. It answers through the responder, at once or later.
    using Handler = std::function<void(const IpcFrame &request, const PeerCredentials &peer,
                                       IpcResponder responder)>;

    IpcServer(PeerRequirement requirement, Handler handler, IpcServerOptions options = {},
              QObject *parent = nullptr);
    ~IpcServer() override;

    // Listens on the socket at the path, in a folder that SocketFolder::prepare made. A socket
    // left behind by a server that is gone is replaced; one that a running server answers is
    // not.
    [[nodiscard]] Result<void> listen(const QString &socketPath, SocketFolder::Access access);
    // Serves on a socket that is already listening, handed over by the service manager, which
    // owns its file: closing leaves that in place.
    [[nodiscard]] Result<void> adopt(int listener);
    // Stops listening and removes the socket; calls already accepted run to their end.
    void close();
    bool isListening() const { return m_listener >= 0; }

Q_SIGNALS:
    // A peer failed the requirement and was disconnected unread.
    void peerRefused(const QString &reason);

private:
    void acceptPending();
    bool isFull() const;

    PeerRequirement m_requirement;
    Handler m_handler;
    IpcServerOptions m_options;
    int m_listener = -1;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_path;
    // The socket file this server made, so closing never removes another server's socket.
    quint64 m_device = 0;
    quint64 m_inode = 0;
    int m_open = 0;
};

} // namespace zoradur
