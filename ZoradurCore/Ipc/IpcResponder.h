#pragma once

#include <QPointer>

namespace zoradur {

class IpcServerConnection;
struct IpcFrame;

// Answers one request of an IpcServer, at once or later. Copies answer the same call; only
// the first answer counts, and an answer after the call has ended (its time-out passed, the
// server closed) goes nowhere. Use it on the server's thread.
class IpcResponder
{
public:
    void reply(const IpcFrame &frame) const;
    // Ends the call without a reply; the client sees the connection close unanswered.
    void drop() const;

private:
    friend class IpcServerConnection;
    explicit IpcResponder(IpcServerConnection *connection);

    QPointer<IpcServerConnection> m_connection;
};

} // namespace zoradur
