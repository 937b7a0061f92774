#include "LinkAddressState.h"

#include "FilterModel/AddressRange.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

LinkAddressState classifyLinkAddress(const QStringList &ipv4Addresses, bool globalIPv6)
{
    if (globalIPv6)
        return LinkAddressState::assigned;
    const bool usable = std::any_of(ipv4Addresses.cbegin(), ipv4Addresses.cend(),
                                    [](const QString &address) {
                                        return AddressRange::addressBytes(address).has_value()
                                            && !address.startsWith(u"169.254."_s)
                                            && !address.startsWith(u"0."_s);
                                    });
    if (usable)
        return LinkAddressState::assigned;
    const bool selfAssigned =
        std::any_of(ipv4Addresses.cbegin(), ipv4Addresses.cend(),
                    [](const QString &address) { return address.startsWith(u"169.254."_s); });
    return selfAssigned ? LinkAddressState::selfAssigned : LinkAddressState::none;
}

} // namespace zoradur
