#include "Nl80211.h"

#include "GenericNetlink.h"

#include "WiFi/WiFiLink.h"

#include <QStringDecoder>

#include <cmath>

#include <linux/genetlink.h>
#include <linux/nl80211.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::Nl80211 {

namespace {

using Attributes = QList<GenericNetlink::Attribute>;
using Attribute = GenericNetlink::Attribute;

// Element identifiers.
constexpr quint8 ssidElement = 0;
constexpr quint8 countryElement = 7;
constexpr quint8 rsnElement = 48;
constexpr quint8 htOperationElement = 61;
constexpr quint8 vhtOperationElement = 192;
constexpr quint8 vendorElement = 221;
constexpr quint8 extensionElement = 255;
constexpr quint8 heOperationExtension = 36;
// The capability bit of a network that encrypts (WEP where nothing else is offered).
constexpr quint16 privacyCapability = 0x0010;

struct Element
{
    quint8 id = 0;
    QByteArrayView body;
};

// The elements in order; a truncated one ends the list.
QList<Element> elements(QByteArrayView bytes)
{
    QList<Element> list;
    qsizetype at = 0;
    while (at + 2 <= bytes.size()) {
        const quint8 id = quint8(bytes[at]);
        const qsizetype length = quint8(bytes[at + 1]);
        if (at + 2 + length > bytes.size())
            break;
        list.append({id, bytes.sliced(at + 2, length)});
        at += 2 + length;
    }
    return list;
}

QList<Attributes> nested(const Attributes &list, quint16 type)
{
    QList<Attributes> found;
    for (const Attribute &attribute : list) {
        if (attribute.type == type)
            found.append(GenericNetlink::attributes(attribute.payload));
    }
    return found;
}

std::optional<Attributes> nestedOnce(const Attributes &list, quint16 type)
{
    const QList<Attributes> found = nested(list, type);
    return found.isEmpty() ? std::nullopt : std::optional<Attributes>(found.constFirst());
}

bool has(const Attributes &list, quint16 type)
{
    return GenericNetlink::find(list, type).has_value();
}

QString hardwareText(const QByteArray &address)
{
    return QString::fromLatin1(address.toHex(':'));
}

std::optional<QString> strictText(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.count('\0') == bytes.size())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> zeroTerminated(const std::optional<QByteArray> &payload)
{
    if (!payload)
        return std::nullopt;
    QByteArray text = *payload;
    const qsizetype end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    return QString::fromUtf8(text);
}

quint16 littleU16(QByteArrayView bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

// The AKM suite types of an RSN or WPA element body, from the part after the version, or
// none when the body is cut short before them. `mfpRequired` tells whether the RSN
// capabilities demand protected management frames.
std::optional<QList<quint8>> keyManagement(QByteArrayView body, const QByteArray &oui,
                                           bool *mfpRequired)
{
    qsizetype at = 2 + 4; // version, group cipher
    if (body.size() < at + 2)
        return std::nullopt;
    at += 2 + 4 * qsizetype(littleU16(body, at));
    if (body.size() < at + 2)
        return std::nullopt;
    const qsizetype count = littleU16(body, at);
    at += 2;
    QList<quint8> types;
    for (qsizetype i = 0; i < count; ++i, at += 4) {
        if (body.size() < at + 4)
            return std::nullopt;
        if (body.sliced(at, 3) == QByteArrayView(oui))
            types.append(quint8(body[at + 3]));
    }
    if (mfpRequired && body.size() >= at + 2)
        *mfpRequired = (littleU16(body, at) & 0x0040) != 0;
    return types;
}

} // namespace

QList<Interface> interfaces(QByteArrayView bytes, quint16 family)
{
    QList<Interface> found;
    for (const Attributes &message : GenericNetlink::messages(bytes, family)) {
        const std::optional<quint32> index = GenericNetlink::u32(message, NL80211_ATTR_IFINDEX);
        if (!index)
            continue;
        Interface interface;
        interface.index = *index;
        interface.name = zeroTerminated(GenericNetlink::find(message, NL80211_ATTR_IFNAME))
                             .value_or(QString());
        interface.wiphy = GenericNetlink::u32(message, NL80211_ATTR_WIPHY);
        interface.frequency = GenericNetlink::u32(message, NL80211_ATTR_WIPHY_FREQ);
        interface.channelWidth = GenericNetlink::u32(message, NL80211_ATTR_CHANNEL_WIDTH);
        interface.transmitPower = GenericNetlink::s32(message, NL80211_ATTR_WIPHY_TX_POWER_LEVEL);
        interface.ssid = GenericNetlink::find(message, NL80211_ATTR_SSID);
        found.append(interface);
    }
    return found;
}

std::optional<Station> station(QByteArrayView bytes, quint16 family)
{
    for (const Attributes &message : GenericNetlink::messages(bytes, family)) {
        const std::optional<QByteArray> mac = GenericNetlink::find(message, NL80211_ATTR_MAC);
        const std::optional<Attributes> info = nestedOnce(message, NL80211_ATTR_STA_INFO);
        if (!mac || mac->size() != 6 || !info)
            continue;
        Station result;
        result.bssid = *mac;
        if (const std::optional<quint8> signal = GenericNetlink::u8(*info, NL80211_STA_INFO_SIGNAL))
            result.signal = int(qint8(*signal));
        if (const std::optional<Attributes> rate =
                nestedOnce(*info, NL80211_STA_INFO_TX_BITRATE)) {
            if (const std::optional<quint32> wide =
                    GenericNetlink::u32(*rate, NL80211_RATE_INFO_BITRATE32))
                result.transmitRate = *wide / 10.0;
            else if (const std::optional<quint16> narrow =
                         GenericNetlink::u16(*rate, NL80211_RATE_INFO_BITRATE))
                result.transmitRate = *narrow / 10.0;
            if (has(*rate, NL80211_RATE_INFO_EHT_MCS))
                result.phyMode = 7;
            else if (has(*rate, NL80211_RATE_INFO_HE_MCS))
                result.phyMode = 6;
            else if (has(*rate, NL80211_RATE_INFO_VHT_MCS))
                result.phyMode = 5;
            else if (has(*rate, NL80211_RATE_INFO_MCS))
                result.phyMode = 4;
        }
        return result;
    }
    return std::nullopt;
}

QList<Survey> surveys(QByteArrayView bytes, quint16 family)
{
    QList<Survey> found;
    for (const Attributes &message : GenericNetlink::messages(bytes, family)) {
        const std::optional<Attributes> info = nestedOnce(message, NL80211_ATTR_SURVEY_INFO);
        if (!info)
            continue;
        const std::optional<quint32> frequency =
            GenericNetlink::u32(*info, NL80211_SURVEY_INFO_FREQUENCY);
        if (!frequency)
            continue;
        Survey survey;
        survey.frequency = *frequency;
        if (const std::optional<quint8> noise = GenericNetlink::u8(*info, NL80211_SURVEY_INFO_NOISE))
            survey.noise = int(qint8(*noise));
        survey.inUse = has(*info, NL80211_SURVEY_INFO_IN_USE);
        found.append(survey);
    }
    return found;
}

QList<Bss> bssList(QByteArrayView bytes, quint16 family)
{
    QList<Bss> found;
    for (const Attributes &message : GenericNetlink::messages(bytes, family)) {
        const std::optional<Attributes> bss = nestedOnce(message, NL80211_ATTR_BSS);
        if (!bss)
            continue;
        const std::optional<QByteArray> bssid = GenericNetlink::find(*bss, NL80211_BSS_BSSID);
        const std::optional<quint32> frequency = GenericNetlink::u32(*bss, NL80211_BSS_FREQUENCY);
        if (!bssid || bssid->size() != 6 || !frequency)
            continue;
        Bss entry;
        entry.bssid = *bssid;
        entry.frequency = *frequency;
        entry.signal = GenericNetlink::s32(*bss, NL80211_BSS_SIGNAL_MBM);
        entry.beaconInterval = GenericNetlink::u16(*bss, NL80211_BSS_BEACON_INTERVAL).value_or(0);
        entry.capability = GenericNetlink::u16(*bss, NL80211_BSS_CAPABILITY).value_or(0);
        entry.informationElements =
            GenericNetlink::find(*bss, NL80211_BSS_INFORMATION_ELEMENTS)
                .value_or(GenericNetlink::find(*bss, NL80211_BSS_BEACON_IES).value_or(QByteArray()));
        entry.associated =
            GenericNetlink::u32(*bss, NL80211_BSS_STATUS) == quint32(NL80211_BSS_STATUS_ASSOCIATED);
        found.append(entry);
    }
    return found;
}

std::optional<QString> regulatoryCountry(QByteArrayView bytes, quint16 family)
{
    for (const Attributes &message : GenericNetlink::messages(bytes, family)) {
        const std::optional<QString> code =
            zeroTerminated(GenericNetlink::find(message, NL80211_ATTR_REG_ALPHA2));
        if (!code || code->size() != 2 || *code == u"00"_s)
            continue;
        if (!code->at(0).isLetter() || !code->at(1).isLetter())
            continue;
        return code->toUpper();
    }
    return std::nullopt;
}

QSet<WiFiChannelBand> bands(QByteArrayView bytes, quint16 family)
{
    QSet<WiFiChannelBand> found;
    for (const Attributes &message : GenericNetlink::messages(bytes, family)) {
        for (const Attributes &list : nested(message, NL80211_ATTR_WIPHY_BANDS)) {
            for (const Attribute &band : list) {
                switch (band.type) {
                case NL80211_BAND_2GHZ:
                    found.insert(WiFiChannelBand::band2GHz);
                    break;
                case NL80211_BAND_5GHZ:
                    found.insert(WiFiChannelBand::band5GHz);
                    break;
                case NL80211_BAND_6GHZ:
                    found.insert(WiFiChannelBand::band6GHz);
                    break;
                default:
                    break;
                }
            }
        }
    }
    return found;
}

std::optional<quint32> multicastGroup(QByteArrayView bytes, const QByteArray &name)
{
    for (const Attributes &message : GenericNetlink::messages(bytes, GENL_ID_CTRL)) {
        for (const Attributes &groups : nested(message, CTRL_ATTR_MCAST_GROUPS)) {
            for (const Attribute &group : groups) {
                const Attributes fields = GenericNetlink::attributes(group.payload);
                if (zeroTerminated(GenericNetlink::find(fields, CTRL_ATTR_MCAST_GRP_NAME))
                    == QString::fromLatin1(name))
                    return GenericNetlink::u32(fields, CTRL_ATTR_MCAST_GRP_ID);
            }
        }
    }
    return std::nullopt;
}

std::optional<int> channelOf(quint32 frequency)
{
    if (frequency == 2484)
        return 14;
    if (frequency >= 2412 && frequency <= 2472)
        return int(frequency - 2407) / 5;
    if (frequency == 5935)
        return 2;
    if (frequency >= 5955 && frequency <= 7115)
        return int(frequency - 5950) / 5;
    if (frequency >= 5160 && frequency <= 5885)
        return int(frequency - 5000) / 5;
    return std::nullopt;
}

WiFiChannelBand bandOf(quint32 frequency)
{
    if (frequency >= 2400 && frequency < 2500)
        return WiFiChannelBand::band2GHz;
    if (frequency >= 5925 && frequency <= 7125)
        return WiFiChannelBand::band6GHz;
    if (frequency >= 5150 && frequency < 5925)
        return WiFiChannelBand::band5GHz;
    return WiFiChannelBand::other;
}

WiFiChannelWidth widthOf(quint32 channelWidth)
{
    switch (channelWidth) {
    case NL80211_CHAN_WIDTH_20_NOHT:
    case NL80211_CHAN_WIDTH_20:
        return WiFiChannelWidth::width20;
    case NL80211_CHAN_WIDTH_40:
        return WiFiChannelWidth::width40;
    case NL80211_CHAN_WIDTH_80:
        return WiFiChannelWidth::width80;
    case NL80211_CHAN_WIDTH_160:
        return WiFiChannelWidth::width160;
    default:
        return WiFiChannelWidth::other;
    }
}

std::optional<QByteArray> ssidOf(QByteArrayView bytes)
{
    for (const Element &element : elements(bytes)) {
        if (element.id == ssidElement)
            return element.body.toByteArray();
    }
    return std::nullopt;
}

std::optional<QString> countryOf(QByteArrayView bytes)
{
    for (const Element &element : elements(bytes)) {
        if (element.id != countryElement || element.body.size() < 2)
            continue;
        const QChar first = QChar::fromLatin1(element.body[0]);
        const QChar second = QChar::fromLatin1(element.body[1]);
        if (first.isLetter() && second.isLetter() && first.unicode() < 128
            && second.unicode() < 128)
            return (QString(first) + second).toUpper();
    }
    return std::nullopt;
}

WiFiChannelWidth operatingWidth(QByteArrayView bytes)
{
    WiFiChannelWidth width = WiFiChannelWidth::other;
    const auto widen = [&width](WiFiChannelWidth candidate) {
        if (int(candidate) > int(width))
            width = candidate;
    };
    for (const Element &element : elements(bytes)) {
        if (element.id == htOperationElement && element.body.size() >= 2) {
            // The secondary channel offset and the channel-width bit.
            const quint8 information = quint8(element.body[1]);
            widen((information & 0x03) != 0 && (information & 0x04) != 0
                      ? WiFiChannelWidth::width40
                      : WiFiChannelWidth::width20);
        } else if (element.id == vhtOperationElement && element.body.size() >= 3) {
            const quint8 kind = quint8(element.body[0]);
            const int first = quint8(element.body[1]);
            const int second = quint8(element.body[2]);
            if (kind == 1)
                widen(second != 0 && std::abs(second - first) == 8 ? WiFiChannelWidth::width160
                                                                  : WiFiChannelWidth::width80);
            else if (kind == 2 || kind == 3)
                widen(WiFiChannelWidth::width160);
        } else if (element.id == extensionElement && !element.body.isEmpty()
                   && quint8(element.body[0]) == heOperationExtension && element.body.size() >= 7) {
            // The 6 GHz operation information comes after the fixed part and the optional
            // VHT and co-hosted fields the parameters announce.
            const quint32 parameters = quint8(element.body[1]) | (quint8(element.body[2]) << 8)
                | (quint8(element.body[3]) << 16);
            qsizetype at = 1 + 3 + 1 + 2;
            if (parameters & (1u << 14))
                at += 3;
            if (parameters & (1u << 15))
                at += 1;
            if ((parameters & (1u << 17)) && element.body.size() >= at + 5) {
                static constexpr WiFiChannelWidth byCode[] = {
                    WiFiChannelWidth::width20, WiFiChannelWidth::width40,
                    WiFiChannelWidth::width80, WiFiChannelWidth::width160};
                widen(byCode[quint8(element.body[at + 1]) & 0x03]);
            }
        }
    }
    return width;
}

QSet<int> securityModes(QByteArrayView bytes, quint16 capability)
{
    static const QByteArray rsnOui = QByteArray::fromHex("000fac");
    static const QByteArray wpaOui = QByteArray::fromHex("0050f2");
    static const QByteArray wfaOui = QByteArray::fromHex("506f9a");
    QSet<int> modes;
    bool rsnPersonal = false;
    bool rsnEnterprise = false;
    bool wpaPersonal = false;
    bool wpaEnterprise = false;
    bool oweTransition = false;
    bool protectedByElements = false;
    for (const Element &element : elements(bytes)) {
        if (element.id == rsnElement) {
            protectedByElements = true;
            bool mfpRequired = false;
            for (const quint8 akm :
                 keyManagement(element.body, rsnOui, &mfpRequired).value_or(QList<quint8>())) {
                switch (akm) {
                case 2:
                case 4:
                case 6:
                    rsnPersonal = true;
                    modes.insert(4);
                    break;
                case 8:
                case 9:
                case 24:
                case 25:
                    modes.insert(11);
                    break;
                case 1:
                case 3:
                    rsnEnterprise = true;
                    modes.insert(9);
                    break;
                case 5:
                    rsnEnterprise = true;
                    modes.insert(mfpRequired ? 12 : 9);
                    break;
                case 11:
                case 12:
                case 13:
                    modes.insert(12);
                    break;
                case 18:
                    modes.insert(14);
                    break;
                default:
                    break;
                }
            }
        } else if (element.id == vendorElement && element.body.size() >= 4) {
            const QByteArrayView oui = element.body.first(3);
            const quint8 type = quint8(element.body[3]);
            if (oui == QByteArrayView(wpaOui) && type == 1) {
                protectedByElements = true;
                for (const quint8 akm : keyManagement(element.body.sliced(4), wpaOui, nullptr)
                                            .value_or(QList<quint8>())) {
                    if (akm == 2)
                        wpaPersonal = true;
                    else if (akm == 1)
                        wpaEnterprise = true;
                }
            } else if (oui == QByteArrayView(wfaOui) && type == 0x1c) {
                oweTransition = true;
            }
        }
    }
    if (wpaPersonal)
        modes.insert(rsnPersonal ? 3 : 2);
    if (wpaEnterprise)
        modes.insert(rsnEnterprise ? 8 : 7);
    if (!protectedByElements) {
        modes.insert((capability & privacyCapability) ? 1 : 0);
        if (oweTransition)
            modes.insert(15);
    }
    return modes;
}

WiFiInterfaceReading reading(const Interface &interface, bool poweredOn,
                             const std::optional<Station> &station, const QList<Survey> &surveys,
                             const std::optional<Bss> &joined,
                             const std::optional<QString> &country)
{
    WiFiInterfaceReading result;
    result.interfaceName = interface.name;
    result.poweredOn = poweredOn;
    if (!poweredOn || !interface.frequency)
        return result;
    const quint32 frequency = *interface.frequency;
    result.channel = channelOf(frequency);
    result.band = bandOf(frequency);
    result.width = widthOf(interface.channelWidth.value_or(0xffff));
    result.ssid = interface.ssid ? strictText(*interface.ssid) : std::nullopt;
    if (station) {
        result.bssid = hardwareText(station->bssid);
        result.rssi = station->signal.value_or(0);
        result.transmitRate = station->transmitRate.value_or(0);
        result.phyMode = station->phyMode;
        // A legacy rate names its standard by the band: OFDM on 5 GHz, CCK rates on 2.4 GHz.
        if (result.phyMode == 0 && station->transmitRate) {
            if (result.band == WiFiChannelBand::band5GHz)
                result.phyMode = 1;
            else if (result.band == WiFiChannelBand::band2GHz)
                result.phyMode = *station->transmitRate <= 11 ? 2 : 3;
        }
    }
    for (const Survey &survey : surveys) {
        if ((survey.inUse || survey.frequency == frequency) && survey.noise) {
            result.noise = *survey.noise;
            break;
        }
    }
    if (joined)
        result.securityMode = WiFiLink::preferredSecurityMode(
            securityModes(joined->informationElements, joined->capability));
    if (interface.transmitPower)
        result.transmitPowerMilliwatts = std::pow(10.0, *interface.transmitPower / 1000.0);
    result.countryCode = country;
    return result;
}

ScannedNetwork scanned(const Bss &bss, const QList<Survey> &surveys)
{
    ScannedNetwork network;
    network.bssid = hardwareText(bss.bssid);
    const std::optional<QByteArray> ssid = ssidOf(bss.informationElements);
    network.ssid = ssid ? strictText(*ssid) : std::nullopt;
    network.rssi = bss.signal ? int(std::lround(*bss.signal / 100.0)) : 0;
    for (const Survey &survey : surveys) {
        if (survey.frequency == bss.frequency && survey.noise) {
            network.noise = *survey.noise;
            break;
        }
    }
    network.channel = channelOf(bss.frequency);
    network.band = bandOf(bss.frequency);
    network.width = operatingWidth(bss.informationElements);
    network.beaconInterval = bss.beaconInterval;
    network.countryCode = countryOf(bss.informationElements);
    network.informationElements = bss.informationElements;
    network.securityModes = securityModes(bss.informationElements, bss.capability);
    return network;
}

} // namespace zoradur::Nl80211
