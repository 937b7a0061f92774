#include "CounterRetention.h"

namespace zoradur {

void CounterRetention::changed(quint32 slot, quint64 cookie, bool closed, bool owned, double now)
{
    if (const auto watched = m_bySlot.constFind(slot); watched != m_bySlot.cend()) {
        m_deadlines.erase(*watched);
        m_bySlot.erase(watched);
    }
    if (closed || !owned) {
        const double quiet = closed ? closedSeconds : unownedSeconds;
        m_bySlot.insert(slot, m_deadlines.emplace(now + quiet, std::pair(slot, cookie)));
    }
}

std::vector<std::pair<quint32, quint64>> CounterRetention::takeExpired(double now)
{
    std::vector<std::pair<quint32, quint64>> expired;
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
        expired.push_back(m_deadlines.begin()->second);
        m_bySlot.remove(m_deadlines.begin()->second.first);
        m_deadlines.erase(m_deadlines.begin());
    }
    return expired;
}

} // namespace zoradur
