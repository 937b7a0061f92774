#include "TunnelLink.h"

#include "FilterModel/KillSwitchPolicy.h"
#include "Platform/Clock.h"

namespace zoradur {

TunnelLink::TunnelLink(const RouteLookup &routes, const InterfaceKinds &kinds, const Clock &clock)
    : m_routes(routes)
    , m_kinds(kinds)
    , m_clock(clock)
{ }

bool TunnelLink::isUp(const QString &interfaceName)
{
    const double now = m_clock.monotonicSeconds();
    {
        const std::lock_guard guard(m_lock);
        if (m_last && m_last->name == interfaceName && now - m_last->at < 1.0)
            return m_last->up;
    }
    // Asked outside the lock: two threads may check at once, and the later answer stays.
    const bool up = check(interfaceName);
    const std::lock_guard guard(m_lock);
    m_last = Answer{interfaceName, up, now};
    return up;
}

bool TunnelLink::check(const QString &interfaceName) const
{
    // In this order, each only when the one before holds: the interface test is cheap, the
    // route questions are not.
    return KillSwitchPolicy::interfaceUp(interfaceName, m_routes)
        && KillSwitchPolicy::ipv4Covered(interfaceName, m_routes)
        && KillSwitchPolicy::ipv6Covered(m_routes, m_kinds);
}

} // namespace zoradur
