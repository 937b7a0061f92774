#pragma once

#include "IpcFrame.h"
#include "Models/Result.h"
#include "PeerRequirement.h"

#include <QString>

#include <chrono>
#include <functional>

class QObject;

namespace zoradur {

struct IpcClientOptions
{
    IpcFrameLimits replyLimits;
    std::chrono::milliseconds connectTimeout{1000};
    // Each wait for more bytes of the reply, the first one included.
    std::chrono::milliseconds readTimeout{4000};
    // From the start of the call to its reply, connecting included.
    std::chrono::milliseconds callTimeout{4000};
};

// The calling end of a local service. Each call opens its own connection: it checks the
// socket's folder and the peer before anything is sent, writes one request, reads one reply
// and closes. A dead or silent service ends in a time-out, never in a hang.
class IpcClient
{
public:
    using Completion = std::function<void(Result<IpcFrame> reply)>;

    // The requirement names the user the service runs as; the socket's folder must belong to
    // that user, so a client of a root service reaches only a socket that root put there.
    IpcClient(QString socketPath, PeerRequirement requirement, IpcClientOptions options = {});

    // Runs one call on the calling thread's event loop. `done` runs exactly once, later, on
    // this thread, with the reply or a sentence for the user; destroying the context first
    // abandons the call and `done` never runs.
    void call(const IpcFrame &request, QObject *context, Completion done) const;
    // The same call with the same checks and time-outs, run to its end on the calling thread,
    // which it blocks: for a process without an event loop.
    [[nodiscard]] Result<IpcFrame> callNow(const IpcFrame &request) const;

    const QString &socketPath() const { return m_socketPath; }

private:
    QString m_socketPath;
    PeerRequirement m_requirement;
    IpcClientOptions m_options;
};

} // namespace zoradur
