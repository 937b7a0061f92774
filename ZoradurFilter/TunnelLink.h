#pragma once

#include <QString>

#include <mutex>
#include <optional>

namespace zoradur {

class Clock;
class InterfaceKinds;
class RouteLookup;

// Whether a named tunnel carries the machine's default traffic now: it is up, all IPv4
// traffic leaves by it and no IPv6 traffic leaves outside a tunnel. The policy asks for nearly
// every flow, so the answer for the last name asked is reused for a second.
class TunnelLink
{
public:
    // The collaborators must outlive the link.
    TunnelLink(const RouteLookup &routes, const InterfaceKinds &kinds, const Clock &clock);

    [[nodiscard]] bool isUp(const QString &interfaceName);

private:
    struct Answer
    {
        QString name;
        bool up = false;
        double at = 0; // monotonic seconds
    };

    bool check(const QString &interfaceName) const;

    const RouteLookup &m_routes;
    const InterfaceKinds &m_kinds;
    const Clock &m_clock;
    std::mutex m_lock;
    std::optional<Answer> m_last;
};

} // namespace zoradur
