#pragma once

#include "Models/RawValue.h"

#include <QStringList>

#include <array>
#include <utility>

namespace zoradur {

// Whether an interface holds an address it can use: assigned, only a self-assigned
// 169.254.x.x address, or none.
enum class LinkAddressState { assigned, selfAssigned, none };

template<>
struct RawValues<LinkAddressState>
{
    static constexpr std::array table{std::pair{LinkAddressState::assigned, u"assigned"},
                                      std::pair{LinkAddressState::selfAssigned, u"selfAssigned"},
                                      std::pair{LinkAddressState::none, u"none"}};
};

// From an interface's IPv4 address texts and whether it holds an IPv6 address that is not
// link-local: a global IPv6 address or a usable IPv4 address (neither 169.254.x.x nor 0.x)
// is assigned; a 169.254.x.x address alone is self-assigned.
[[nodiscard]] LinkAddressState classifyLinkAddress(const QStringList &ipv4Addresses,
                                                   bool globalIPv6);

} // namespace zoradur
