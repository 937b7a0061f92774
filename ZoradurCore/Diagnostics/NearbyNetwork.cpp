#include "NearbyNetwork.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QString NearbyNetwork::hiddenName()
{
    return u"Hidden network"_s;
}

std::optional<WiFiLink::Security> NearbyNetwork::linkSecurity() const
{
    return security ? WiFiLink::securityNamed(*security) : std::nullopt;
}

ChannelPlan::Span NearbyNetwork::frequencySpan() const
{
    const int width = std::max(widthMHz, 20);
    int centre = channel;
    if (widthMHz > 20) {
        centre = details && details->centerChannel
            ? *details->centerChannel
            : ChannelPlan::centerChannel(channel, band, width);
    }
    const double frequency = ChannelPlan::centerFrequency(centre, band)
                                 .value_or(ChannelPlan::centerFrequency(channel, band).value_or(0));
    return {frequency - width / 2.0, frequency + width / 2.0};
}

QList<NearbyNetworkGroup> NearbyNetworkGroup::group(const QList<NearbyNetwork> &networks)
{
    QList<NearbyNetwork> sorted = networks;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const NearbyNetwork &a, const NearbyNetwork &b) { return a.rssi > b.rssi; });
    QList<NearbyNetworkGroup> groups;
    QHash<QString, qsizetype> positions;
    for (const NearbyNetwork &network : sorted) {
        // The hidden name is no name: two hidden networks are not one network.
        const QString key = network.ssid == NearbyNetwork::hiddenName() ? network.id : network.ssid;
        const auto found = positions.constFind(key);
        if (found == positions.constEnd()) {
            positions.insert(key, groups.size());
            groups.append({key, {network}});
        } else {
            groups[*found].radios.append(network);
        }
    }
    return groups;
}

QString NearbyNetworkGroup::bandsLabel() const
{
    QStringList bands;
    for (const NearbyNetwork &radio : radios) {
        QString band = radio.band;
        band.remove(u" GHz"_s);
        if (!bands.contains(band))
            bands.append(band);
    }
    const auto number = [](const QString &text) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? value : 0.0;
    };
    std::stable_sort(bands.begin(), bands.end(), [&](const QString &a, const QString &b) {
        return number(a) < number(b);
    });
    return bands.join(u" + "_s) + u" GHz"_s;
}

} // namespace zoradur
