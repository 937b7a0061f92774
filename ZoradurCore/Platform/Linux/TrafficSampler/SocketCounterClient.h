#pragma once

#include "FilterModel/SocketCounters.h"
#include "Ipc/IpcClient.h"

#include <QString>

namespace zoradur {

// The filter's kernel byte counters of this user's sockets (every user's, for root): one call
// to the filter's local service per read, run to its end on the calling thread. The service
// must be root's, its socket in a folder only root can write; the answer is bounded by the
// most sockets the counters hold, and the call by a time-out well within a refresh or two.
class SocketCounterClient final : public SocketCounters
{
public:
    explicit SocketCounterClient(const QString &runtimeFolder);

    QString unavailableReason() const override { return {}; }
    Result<SocketTrafficChanges> read(SocketTrafficMark since) override;

private:
    IpcClient m_client;
};

} // namespace zoradur
