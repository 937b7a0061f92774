#include "FakeWiFiClient.h"

namespace zoradur::test {

std::optional<QString> FakeWiFiClient::networkName(const QString &interfaceName) const
{
    networkRequests.append(interfaceName);
    if (!names.contains(interfaceName))
        return std::nullopt;
    if (const auto found = networks.constFind(interfaceName); found != networks.cend())
        return *found;
    return std::nullopt;
}

} // namespace zoradur::test
