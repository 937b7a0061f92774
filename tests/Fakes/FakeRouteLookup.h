#pragma once

#include "Platform/RouteLookup.h"

#include <QList>
#include <QSet>

#include <functional>

namespace zoradur::test {

// Routes every IPv4 and every IPv6 destination as the test set it (none: the kernel cannot
// be asked), unless `route` answers a destination first; records the destinations asked.
class FakeRouteLookup final : public RouteLookup
{
public:
    std::optional<RouteEgress> egress(const QByteArray &destination) const override
    {
        lookups.append(destination);
        if (route) {
            if (std::optional<std::optional<RouteEgress>> answer = route(destination))
                return *answer;
        }
        if (destination.size() == 4)
            return ipv4;
        if (destination.size() == 16)
            return ipv6;
        return std::nullopt;
    }
    bool interfaceUp(const QString &interfaceName) const override
    {
        return upInterfaces.contains(interfaceName);
    }

    std::optional<RouteEgress> ipv4;
    std::optional<RouteEgress> ipv6;
    // For one destination: an answer that replaces the family's, or none to keep it.
    std::function<std::optional<std::optional<RouteEgress>>(const QByteArray &)> route;
    QSet<QString> upInterfaces;
    mutable QList<QByteArray> lookups;
};

} // namespace zoradur::test
