#include "CounterRetention.h"

namespace zoradur {

void CounterRetention::beginPass(double monotonicNow)
{
    m_now = monotonicNow;
    ++m_pass;
}

bool CounterRetention::isExpired(quint64 cookie, quint64 bytes, bool closed, bool owned)
{
    if (!closed && owned)
        return false;
    auto quiet = m_watched.find(cookie);
    if (quiet == m_watched.end() || quiet->bytes != bytes) {
        m_watched.insert(cookie, Quiet{bytes, m_now, m_pass});
        return false;
    }
    quiet->pass = m_pass;
    const double limit = closed ? closedSeconds : unownedSeconds;
    if (m_now - quiet->since < limit)
        return false;
    // Gone from the pass, and so forgotten at its end.
    quiet->pass = 0;
    return true;
}

void CounterRetention::endPass()
{
    m_watched.removeIf([this](const auto &quiet) { return quiet.value().pass != m_pass; });
}

} // namespace zoradur
