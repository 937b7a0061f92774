#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace zoradur {

// The machine's Wi-Fi interfaces and the networks they have joined.
class WiFiClient
{
public:
    virtual ~WiFiClient() = default;
    // Empty when the machine has no Wi-Fi interface.
    virtual QSet<QString> interfaceNames() const = 0;
    // The name of the network joined on the interface; none when the interface is no Wi-Fi
    // interface, has joined no network, or the network's name is not text.
    virtual std::optional<QString> networkName(const QString &interfaceName) const = 0;
};

} // namespace zoradur
