#pragma once

#include "Platform/VpnServiceList.h"

namespace zoradur {

// For a system without NetworkManager, whose VPNs are daemons or kernel interfaces that no
// list keeps. The kill switch then knows no configured VPN apps and relies on its built-in ones.
class UnavailableVpnServiceList final : public VpnServiceList
{
public:
    Result<QString> read() const override;

    // Why there is no list, in the person's language.
    [[nodiscard]] static QString reason();
};

} // namespace zoradur
