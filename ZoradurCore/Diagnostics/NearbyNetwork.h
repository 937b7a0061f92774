#pragma once

#include "WiFi/AccessPointDetails.h"
#include "WiFi/ChannelPlan.h"
#include "WiFi/WiFiLink.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

// One access point heard in a scan, identified by `id`.
struct NearbyNetwork
{
    // The name of a network that broadcasts none.
    static QString hiddenName();

    // The access point's hardware address, or "hidden-" and its position in the scan.
    QString id{};
    QString ssid{};
    int rssi = 0; // dBm
    int noise = 0; // dBm
    int channel = 0;
    // "2.4 GHz", "5 GHz", "6 GHz" or "Unknown".
    QString band{};
    int widthMHz = 20;
    std::optional<QString> security = std::nullopt;
    std::optional<AccessPointDetails> details = std::nullopt;

    [[nodiscard]] std::optional<WiFiLink::Security> linkSecurity() const;
    // The frequencies the network's channel covers, at least 20 MHz wide.
    [[nodiscard]] ChannelPlan::Span frequencySpan() const;

    bool operator==(const NearbyNetwork &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"ssid", self.ssid);
        visit(u"rssi", self.rssi);
        visit(u"noise", self.noise);
        visit(u"channel", self.channel);
        visit(u"band", self.band);
        visit(u"widthMHz", self.widthMHz);
        visit(u"security", self.security);
        visit(u"details", self.details);
    }
};

// The radios of one network name, strongest first; never empty. Not stored.
struct NearbyNetworkGroup
{
    // The network name, or for a hidden network its radio's own id.
    QString id{};
    QList<NearbyNetwork> radios{};

    // Groups in the order of their strongest radio; every hidden network is a group of its
    // own.
    [[nodiscard]] static QList<NearbyNetworkGroup> group(const QList<NearbyNetwork> &networks);

    [[nodiscard]] const NearbyNetwork &strongest() const { return radios.constFirst(); }
    // "2.4 + 5 GHz".
    [[nodiscard]] QString bandsLabel() const;
};

} // namespace zoradur
