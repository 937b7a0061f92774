#pragma once

#include "Platform/VpnServiceList.h"

namespace zoradur {

// Linux keeps no system-wide list of VPN services with the apps behind them: VPNs are
// NetworkManager connections, daemons or kernel interfaces. The kill switch then knows no
// configured VPN apps and relies on its built-in ones.
class UnavailableVpnServiceList final : public VpnServiceList
{
public:
    Result<QString> read() const override;
};

} // namespace zoradur
