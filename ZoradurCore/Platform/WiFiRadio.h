#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace zoradur {

enum class WiFiChannelBand { other, band2GHz, band5GHz, band6GHz };
enum class WiFiChannelWidth { other, width20, width40, width80, width160 };

// What the system says of its Wi-Fi interface and the link it holds, in the system's own
// values: readers turn them into the words people see.
struct WiFiInterfaceReading
{
    QString interfaceName{};
    // Switched on; a radio that is off holds no link.
    bool poweredOn = false;
    std::optional<QString> bssid = std::nullopt;
    std::optional<QString> ssid = std::nullopt;
    // dBm; 0 when the system gives no figure.
    int rssi = 0;
    int noise = 0;
    // Mbps; 0 when unknown.
    double transmitRate = 0;
    // None while the interface has joined nothing.
    std::optional<int> channel = std::nullopt;
    WiFiChannelBand band = WiFiChannelBand::other;
    WiFiChannelWidth width = WiFiChannelWidth::other;
    // 1 802.11a ... 7 802.11be, as WiFiLink numbers them; 0 when unknown.
    int phyMode = 0;
    // As WiFiLink numbers security modes.
    std::optional<int> securityMode = std::nullopt;
    double transmitPowerMilliwatts = 0;
    std::optional<QString> countryCode = std::nullopt;

    bool operator==(const WiFiInterfaceReading &) const = default;
};

// The machine's Wi-Fi radio, read afresh on every call. Calls may block for a moment: never
// on the main thread.
class WiFiRadio
{
public:
    virtual ~WiFiRadio() = default;
    // The Wi-Fi interface in use (the one that has joined a network, else the first); none
    // without a Wi-Fi interface.
    [[nodiscard]] virtual std::optional<WiFiInterfaceReading> read() const = 0;
    // The bands the hardware can use; empty without an interface.
    [[nodiscard]] virtual QSet<WiFiChannelBand> supportedBands() const = 0;
};

} // namespace zoradur
