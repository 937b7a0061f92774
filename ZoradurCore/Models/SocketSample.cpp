#include "SocketSample.h"

#include "Saturating.h"

#include <QList>

#include <algorithm>

namespace zoradur {

namespace {

// The cap that every new socket of one direction gets: the whole remaining budget when a
// single socket claims it or all claims fit, else nothing.
quint64 newSocketCap(qsizetype count, quint64 claims, quint64 budget)
{
    return count == 1 || claims <= budget ? budget : 0;
}

} // namespace

ByteCount SocketSample::delta(const SocketSample *previous, const Visitor &visit) const
{
    const ByteCount before = previous ? previous->total : ByteCount {};
    ByteCount budget {saturatingSub(total.received, before.received),
                      saturatingSub(total.sent, before.sent)};

    QList<std::pair<QString, ByteCount>> newSockets;
    ByteCount claims;
    for (auto it = sockets.cbegin(); it != sockets.cend(); ++it) {
        const ByteCount &now = it.value();
        const ByteCount *old = nullptr;
        if (previous) {
            if (const auto found = previous->sockets.constFind(it.key());
                found != previous->sockets.cend())
                old = &found.value();
        }
        const bool continuing = old && now.received >= old->received && now.sent >= old->sent;
        if (!continuing) {
            newSockets.append({it.key(), now});
            claims.received = saturatingAdd(claims.received, now.received);
            claims.sent = saturatingAdd(claims.sent, now.sent);
            continue;
        }
        const quint64 received = std::min(now.received - old->received, budget.received);
        const quint64 sent = std::min(now.sent - old->sent, budget.sent);
        budget.received -= received;
        budget.sent -= sent;
        if (received != 0 || sent != 0)
            visit(it.key(), received, sent, false);
    }

    const quint64 receivedCap = newSocketCap(newSockets.size(), claims.received, budget.received);
    const quint64 sentCap = newSocketCap(newSockets.size(), claims.sent, budget.sent);
    for (const auto &[key, claim] : std::as_const(newSockets)) {
        const quint64 received = std::min(claim.received, receivedCap);
        const quint64 sent = std::min(claim.sent, sentCap);
        budget.received = saturatingSub(budget.received, received);
        budget.sent = saturatingSub(budget.sent, sent);
        visit(key, received, sent, true);
    }
    return budget;
}

} // namespace zoradur
