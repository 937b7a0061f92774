#pragma once

#include "FilterModel/SocketTraffic.h"

#include <QHash>

#include <vector>

namespace zoradur {

// The kernel's counters of every socket as the sampler last heard of them: the filter tells
// it what changed since its mark, and this keeps the rest.
class CountedSockets
{
public:
    // Where to ask the filter from next.
    SocketTrafficMark mark() const { return m_mark; }
    // Takes in the filter's answer: every socket when it is whole, else the new and changed
    // ones, and without those gone.
    void apply(SocketTrafficChanges changes);
    // Every socket counted, mostly in the order of the last time; a gone socket's place is
    // taken by the last one.
    const std::vector<SocketTraffic> &sockets() const { return m_sockets; }

private:
    void forget(quint64 cookie);

    SocketTrafficMark m_mark;
    std::vector<SocketTraffic> m_sockets;
    QHash<quint64, size_t> m_at; // by cookie
};

} // namespace zoradur
