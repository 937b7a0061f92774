#pragma once

#include "ConnectionHealth.h"
#include "SignalQuality.h"

#include "WiFi/WiFiLink.h"

#include <QString>

#include <optional>

namespace zoradur {

// One reading of the Wi-Fi interface. Any field may be missing from a reading; a radio that
// is switched off, or no Wi-Fi interface at all, reads as every field absent and `radioOff`.
struct RadioSample
{
    // Hardware address of the access point.
    std::optional<QString> bssid = std::nullopt;
    std::optional<QString> ssid = std::nullopt;
    std::optional<QString> interface = std::nullopt;
    std::optional<int> rssi = std::nullopt; // dBm
    std::optional<int> noise = std::nullopt; // dBm
    std::optional<double> transmitMbps = std::nullopt;
    std::optional<int> channel = std::nullopt;
    // "2.4 GHz", "5 GHz" or "6 GHz".
    std::optional<QString> band = std::nullopt;
    std::optional<int> widthMHz = std::nullopt;
    std::optional<QString> standard = std::nullopt; // "Wi-Fi 6"
    std::optional<QString> phyMode = std::nullopt; // "802.11ax"
    // The link security's name, as WiFiLink names it.
    std::optional<QString> security = std::nullopt;
    std::optional<int> transmitPowerDBm = std::nullopt;
    std::optional<QString> countryCode = std::nullopt;
    std::optional<bool> radioOff = std::nullopt;

    // Poor below -75 dBm or under 15 dB of SNR; degraded below -65 dBm or under 25 dB;
    // unknown without a signal reading.
    [[nodiscard]] ConnectionHealth health() const;
    // 2 × (rssi + 90), clamped to 0...100.
    [[nodiscard]] static int percent(int rssi);
    [[nodiscard]] std::optional<int> signalPercent() const;
    [[nodiscard]] std::optional<SignalQuality> quality() const;
    [[nodiscard]] std::optional<int> snr() const;
    [[nodiscard]] std::optional<WiFiLink::Security> linkSecurity() const;

    bool operator==(const RadioSample &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"bssid", self.bssid);
        visit(u"ssid", self.ssid);
        visit(u"interface", self.interface);
        visit(u"rssi", self.rssi);
        visit(u"noise", self.noise);
        visit(u"transmitMbps", self.transmitMbps);
        visit(u"channel", self.channel);
        visit(u"band", self.band);
        visit(u"widthMHz", self.widthMHz);
        visit(u"standard", self.standard);
        visit(u"phyMode", self.phyMode);
        visit(u"security", self.security);
        visit(u"transmitPowerDBm", self.transmitPowerDBm);
        visit(u"countryCode", self.countryCode);
        visit(u"radioOff", self.radioOff);
    }
};

} // namespace zoradur
