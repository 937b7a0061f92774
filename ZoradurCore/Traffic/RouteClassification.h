#pragma once

#include "Models/TrafficRoute.h"

#include <QStringView>

namespace zoradur {

class InterfaceKinds;
class ProxyRouting;

[[nodiscard]] bool isTunnelInterface(const InterfaceKinds &kinds, QStringView interfaceName);

// Classifies one socket row by its text alone. Loopback connections to a local proxy count
// as internet traffic: the proxy forwards them out.
[[nodiscard]] TrafficRoute classifyRoute(const ProxyRouting &proxies, const InterfaceKinds &kinds,
                                         QStringView remoteAddress, QStringView remotePort,
                                         QStringView localPort, QStringView interfaceName);

} // namespace zoradur
