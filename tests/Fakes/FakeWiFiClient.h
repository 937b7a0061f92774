#pragma once

#include "Platform/WiFiClient.h"

#include <QHash>
#include <QStringList>

namespace zoradur::test {

// The listed Wi-Fi interfaces and the network joined on each; records the names asked about.
class FakeWiFiClient final : public WiFiClient
{
public:
    QSet<QString> interfaceNames() const override { return names; }
    std::optional<QString> networkName(const QString &interfaceName) const override;

    QSet<QString> names;
    QHash<QString, QString> networks;
    mutable QStringList networkRequests;
};

} // namespace zoradur::test
