#include "LinuxInterfaceAddresses.h"

#include <QHostAddress>

#include <ifaddrs.h>
#include <netinet/in.h>

namespace zoradur {

std::optional<QList<InterfaceAddress>> LinuxInterfaceAddresses::read() const
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    QList<InterfaceAddress> addresses;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !entry->ifa_name)
            continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        QHostAddress address(entry->ifa_addr);
        // The zone of a link-local address is the interface itself.
        address.setScopeId(QString());
        addresses.append({QString::fromLocal8Bit(entry->ifa_name),
                          family == AF_INET ? InterfaceAddress::Family::ipv4
                                            : InterfaceAddress::Family::ipv6,
                          address.toString()});
    }
    ::freeifaddrs(list);
    return addresses;
}

} // namespace zoradur
