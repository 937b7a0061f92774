#pragma once

#include "FilterModel/SocketTraffic.h"
#include "Models/Result.h"

#include <QList>
#include <QString>

namespace zoradur {

// The bytes of the system's TCP and UDP sockets as the kernel counts them: in the filter, the
// counters it loaded into the kernel; in the traffic sampler, the filter's answer for this
// user. Where nothing is counted, the unavailable counters say why.
class SocketCounters
{
public:
    virtual ~SocketCounters() = default;

    // Why nothing is counted; empty while the counters run.
    virtual QString unavailableReason() const = 0;
    // What changed since the reader's mark (every socket counted, when the counters cannot
    // tell from there), with the reader's next mark. The counters of a closed socket stay a
    // while after its last packet, so that readers see its last bytes, and then go.
    [[nodiscard]] virtual Result<SocketTrafficChanges> read(SocketTrafficMark since) = 0;
};

// Counts nothing and says why.
class UnavailableSocketCounters final : public SocketCounters
{
public:
    explicit UnavailableSocketCounters(QString reason);

    QString unavailableReason() const override { return m_reason; }
    Result<SocketTrafficChanges> read(SocketTrafficMark) override { return Error{m_reason}; }

private:
    QString m_reason;
};

} // namespace zoradur
