#pragma once

#include "Models/Result.h"

#include <QString>

namespace zoradur {

// The system's list of configured VPN services, as text in the form `scutil --nc list`
// prints it (on Linux, printed from NetworkManager's VPN and WireGuard connections);
// KillSwitchPolicy::configuredApps reads the VPN apps behind the services from it.
class VpnServiceList
{
public:
    virtual ~VpnServiceList() = default;
    // The list, or why it cannot be read.
    [[nodiscard]] virtual Result<QString> read() const = 0;
};

} // namespace zoradur
