#pragma once

#include "WiFiRadio.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>

namespace zoradur {

// One network a scan heard, in the system's own values.
struct ScannedNetwork
{
    std::optional<QString> bssid = std::nullopt;
    std::optional<QString> ssid = std::nullopt;
    int rssi = 0; // dBm
    int noise = 0; // dBm; 0 when unknown
    std::optional<int> channel = std::nullopt;
    WiFiChannelBand band = WiFiChannelBand::other;
    WiFiChannelWidth width = WiFiChannelWidth::other;
    // In time units, as the beacon gives it; 0 when unknown.
    int beaconInterval = 0;
    std::optional<QString> countryCode = std::nullopt;
    // The beacon's information elements as sent.
    QByteArray informationElements;
    // The security modes, as WiFiLink numbers them, the network offers.
    QSet<int> securityModes;

    bool operator==(const ScannedNetwork &) const = default;
};

struct WiFiScanFailure
{
    enum class Kind {
        busy, // another scan runs; a later one may succeed
        failed,
    };
    Kind kind = Kind::failed;
    QString message{};

    bool operator==(const WiFiScanFailure &) const = default;
};

// Scans for nearby networks. Blocks until the scan has ended: never on the main thread.
class WiFiScanner
{
public:
    virtual ~WiFiScanner() = default;
    [[nodiscard]] virtual std::variant<QList<ScannedNetwork>, WiFiScanFailure> scan() = 0;
};

} // namespace zoradur
