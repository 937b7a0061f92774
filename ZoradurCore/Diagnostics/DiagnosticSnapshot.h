#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// One Wi-Fi radio reading of a diagnostic sample.
struct RadioSample
{
    std::optional<QString> ssid;
    std::optional<QString> interface;

    bool operator==(const RadioSample &) const = default;
};

// One check of the connection. Only the fields that name the network are declared so far;
// the diagnostics engine fills them.
struct DiagnosticSnapshot
{
    RadioSample radio;
    std::optional<QString> gateway;
    // The gateway of the physical link when the default route goes through a tunnel.
    std::optional<QString> physicalGateway;
    std::optional<QString> gatewayMAC;
    // Present on a wired network.
    std::optional<QString> wiredInterface;
    std::optional<QString> networkService;

    bool operator==(const DiagnosticSnapshot &) const = default;

    // A wired network needs its gateway and the gateway's hardware address; a Wi-Fi network
    // its name and a gateway.
    bool canIdentifyNetwork() const;
    // The stable key of the network, or "unknown" when the sample cannot name it.
    QString networkKey() const;
    // The Wi-Fi name when not wired, else the network service, else "Unknown network".
    QString networkName() const;
};

} // namespace zoradur
