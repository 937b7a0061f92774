#pragma once

#include "Platform/WiFiRadio.h"
#include "Platform/WiFiScanner.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace zoradur {

// Readers of the kernel's wireless configuration replies (nl80211) and of the information
// elements access points send. Each takes the bytes of one or more messages as the kernel
// sent them, skips messages of other types and stays within the bytes: whatever runs past
// its bounds is not read. The joined network's name and every element come from the air, so
// nothing here trusts a length it has not checked.
namespace Nl80211 {

struct Interface
{
    quint32 index = 0;
    QString name;
    std::optional<quint32> wiphy;
    // The interface's channel, in MHz; none while it has joined nothing.
    std::optional<quint32> frequency;
    // The kernel's channel-width number.
    std::optional<quint32> channelWidth;
    // In 1/100 dBm.
    std::optional<qint32> transmitPower;
    std::optional<QByteArray> ssid;

    bool operator==(const Interface &) const = default;
};

// The access point a station interface is joined to, as the station table reports it.
struct Station
{
    QByteArray bssid;
    std::optional<int> signal; // dBm
    // Mbps.
    std::optional<double> transmitRate;
    // WiFiLink's PHY number of the transmit rate's modulation: 4 HT, 5 VHT, 6 HE, 7 EHT; 0 for
    // a legacy rate.
    int phyMode = 0;

    bool operator==(const Station &) const = default;
};

struct Survey
{
    quint32 frequency = 0;
    std::optional<int> noise; // dBm
    bool inUse = false;

    bool operator==(const Survey &) const = default;
};

// One access point of the scan results.
struct Bss
{
    QByteArray bssid;
    quint32 frequency = 0;
    // In 1/100 dBm.
    std::optional<qint32> signal;
    quint16 beaconInterval = 0;
    quint16 capability = 0;
    QByteArray informationElements;
    // The interface is joined to it.
    bool associated = false;

    bool operator==(const Bss &) const = default;
};

[[nodiscard]] QList<Interface> interfaces(QByteArrayView bytes, quint16 family);
[[nodiscard]] std::optional<Station> station(QByteArrayView bytes, quint16 family);
[[nodiscard]] QList<Survey> surveys(QByteArrayView bytes, quint16 family);
[[nodiscard]] QList<Bss> bssList(QByteArrayView bytes, quint16 family);
// The regulatory domain's two letters; none for the world domain ("00") or none at all.
[[nodiscard]] std::optional<QString> regulatoryCountry(QByteArrayView bytes, quint16 family);
[[nodiscard]] QSet<WiFiChannelBand> bands(QByteArrayView bytes, quint16 family);
// The identifier of a multicast group in the family lookup's reply.
[[nodiscard]] std::optional<quint32> multicastGroup(QByteArrayView bytes, const QByteArray &name);

[[nodiscard]] std::optional<int> channelOf(quint32 frequency);
[[nodiscard]] WiFiChannelBand bandOf(quint32 frequency);
[[nodiscard]] WiFiChannelWidth widthOf(quint32 channelWidth);

// Of the information elements of a beacon.
[[nodiscard]] std::optional<QByteArray> ssidOf(QByteArrayView elements);
[[nodiscard]] std::optional<QString> countryOf(QByteArrayView elements);
// The widest operating width the HT, VHT and HE operation elements announce.
[[nodiscard]] WiFiChannelWidth operatingWidth(QByteArrayView elements);
// The security modes, as WiFiLink numbers them, the RSN and WPA elements and the privacy bit
// of the capabilities offer.
[[nodiscard]] QSet<int> securityModes(QByteArrayView elements, quint16 capability);

// The radio as the system reads on one interface: joined or not, switched on or not.
[[nodiscard]] WiFiInterfaceReading reading(const Interface &interface, bool poweredOn,
                                           const std::optional<Station> &station,
                                           const QList<Survey> &surveys,
                                           const std::optional<Bss> &joined,
                                           const std::optional<QString> &country);
[[nodiscard]] ScannedNetwork scanned(const Bss &bss, const QList<Survey> &surveys);

} // namespace Nl80211

} // namespace zoradur
