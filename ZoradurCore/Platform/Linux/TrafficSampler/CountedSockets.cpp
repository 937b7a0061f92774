#include "CountedSockets.h"

namespace zoradur {

void CountedSockets::apply(SocketTrafficChanges changes)
{
    m_mark = changes.mark;
    if (changes.whole) {
        m_sockets.assign(changes.sockets.cbegin(), changes.sockets.cend());
        m_at.clear();
        m_at.reserve(qsizetype(m_sockets.size()));
        for (size_t i = 0; i < m_sockets.size(); ++i)
            m_at.insert(m_sockets[i].cookie, i);
        return;
    }
    for (const SocketTrafficChanges::Gone &gone : std::as_const(changes.gone))
        forget(gone.cookie);
    for (SocketTraffic &socket : changes.sockets) {
        const auto at = m_at.constFind(socket.cookie);
        if (at != m_at.cend()) {
            m_sockets[*at] = std::move(socket);
            continue;
        }
        m_at.insert(socket.cookie, m_sockets.size());
        m_sockets.push_back(std::move(socket));
    }
}

void CountedSockets::forget(quint64 cookie)
{
    const auto at = m_at.constFind(cookie);
    if (at == m_at.cend())
        return;
    const size_t place = *at;
    m_at.erase(at);
    if (place + 1 != m_sockets.size()) {
        m_sockets[place] = std::move(m_sockets.back());
        m_at[m_sockets[place].cookie] = place;
    }
    m_sockets.pop_back();
}

} // namespace zoradur
