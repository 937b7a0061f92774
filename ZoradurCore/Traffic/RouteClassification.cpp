#include "RouteClassification.h"

#include "Models/ProxyRouting.h"
#include "Platform/InterfaceKinds.h"

namespace zoradur {

bool isTunnelInterface(const InterfaceKinds &kinds, QStringView interfaceName)
{
    return kinds.isTunnel(interfaceName.toString());
}

TrafficRoute classifyRoute(const ProxyRouting &proxies, const InterfaceKinds &kinds,
                           QStringView remoteAddress, QStringView remotePort, QStringView localPort,
                           QStringView interfaceName)
{
    const bool isLoopback = remoteAddress.startsWith(u"127.") || remoteAddress == u"::1"
        || remoteAddress == u"localhost";
    if (isLoopback && proxies.isProxyPort(remotePort))
        return TrafficRoute::internet;

    const QString interface = interfaceName.toString();
    if (kinds.isLocalOnly(interface))
        return TrafficRoute::local;

    if (remoteAddress == u"*") {
        if (discoveryPorts().contains(localPort.toString()))
            return TrafficRoute::local;
        return kinds.isTunnel(interface) ? TrafficRoute::tunnel : TrafficRoute::internet;
    }

    // Loopback, multicast and link-local never enter a tunnel, so they are decided before it;
    // private ranges behind a tunnel belong to the far network.
    if (isNonRoutableAddress(remoteAddress))
        return TrafficRoute::local;
    if (kinds.isTunnel(interface))
        return TrafficRoute::tunnel;
    // A resolver on the local network forwards its queries out.
    if (isLocalAddress(remoteAddress))
        return remotePort == u"53" ? TrafficRoute::internet : TrafficRoute::local;
    return TrafficRoute::internet;
}

} // namespace zoradur
