#include "LinuxWiFiRadio.h"

#include "GenericNetlink.h"
#include "Nl80211.h"

#include "Platform/WiFiClient.h"

#include <QFile>

#include <algorithm>

#include <linux/nl80211.h>
#include <net/if.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QStringList sortedNames(const WiFiClient &client)
{
    QStringList names(client.interfaceNames().cbegin(), client.interfaceNames().cend());
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray interfaceQuestion(quint32 index)
{
    QByteArray question;
    GenericNetlink::appendU32(question, NL80211_ATTR_IFINDEX, index);
    return question;
}

} // namespace

LinuxWiFiRadio::LinuxWiFiRadio(const WiFiClient &client, QString sysfsRoot)
    : m_client(client)
    , m_root(std::move(sysfsRoot))
{ }

bool LinuxWiFiRadio::isUp(const QString &interfaceName) const
{
    QFile flags(m_root + u'/' + interfaceName + u"/flags"_s);
    if (interfaceName.contains(u'/') || !flags.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const uint value = flags.read(32).trimmed().toUInt(&ok, 16);
    return ok && (value & IFF_UP) != 0;
}

std::optional<WiFiInterfaceReading> LinuxWiFiRadio::read() const
{
    const QStringList names = sortedNames(m_client);
    if (names.isEmpty())
        return std::nullopt;
    GenericNetlink netlink;
    const std::optional<quint16> family = netlink.family("nl80211");
    std::optional<Nl80211::Interface> chosen;
    if (family) {
        for (const QString &name : names) {
            const unsigned index = ::if_nametoindex(name.toUtf8().constData());
            if (index == 0)
                continue;
            const std::optional<QByteArray> reply =
                netlink.ask(*family, NL80211_CMD_GET_INTERFACE, interfaceQuestion(index));
            const QList<Nl80211::Interface> found =
                reply ? Nl80211::interfaces(*reply, *family) : QList<Nl80211::Interface>();
            if (found.isEmpty())
                continue;
            // The interface that has joined a network is the one in use.
            if (!chosen || (!chosen->frequency && found.constFirst().frequency))
                chosen = found.constFirst();
        }
    }
    if (!chosen)
        return WiFiInterfaceReading{.interfaceName = names.constFirst(),
                                    .poweredOn = isUp(names.constFirst())};

    const bool up = isUp(chosen->name);
    if (!up || !chosen->frequency)
        return Nl80211::reading(*chosen, up, std::nullopt, {}, std::nullopt, std::nullopt);
    const QByteArray question = interfaceQuestion(chosen->index);
    const std::optional<QByteArray> stations =
        netlink.dump(*family, NL80211_CMD_GET_STATION, question);
    const std::optional<QByteArray> surveys =
        netlink.dump(*family, NL80211_CMD_GET_SURVEY, question);
    const std::optional<QByteArray> scan = netlink.dump(*family, NL80211_CMD_GET_SCAN, question);
    const std::optional<QByteArray> regulatory =
        netlink.ask(*family, NL80211_CMD_GET_REG, QByteArray());
    std::optional<Nl80211::Bss> joined;
    for (const Nl80211::Bss &bss : Nl80211::bssList(scan.value_or(QByteArray()), *family)) {
        if (bss.associated)
            joined = bss;
    }
    return Nl80211::reading(
        *chosen, true, Nl80211::station(stations.value_or(QByteArray()), *family),
        Nl80211::surveys(surveys.value_or(QByteArray()), *family), joined,
        regulatory ? Nl80211::regulatoryCountry(*regulatory, *family) : std::nullopt);
}

QSet<WiFiChannelBand> LinuxWiFiRadio::supportedBands() const
{
    const QStringList names = sortedNames(m_client);
    if (names.isEmpty())
        return {};
    GenericNetlink netlink;
    const std::optional<quint16> family = netlink.family("nl80211");
    if (!family)
        return {};
    QSet<WiFiChannelBand> bands;
    for (const QString &name : names) {
        const unsigned index = ::if_nametoindex(name.toUtf8().constData());
        const std::optional<QByteArray> reply =
            index ? netlink.ask(*family, NL80211_CMD_GET_INTERFACE, interfaceQuestion(index))
                  : std::nullopt;
        const QList<Nl80211::Interface> found =
            reply ? Nl80211::interfaces(*reply, *family) : QList<Nl80211::Interface>();
        if (found.isEmpty() || !found.constFirst().wiphy)
            continue;
        // The split form of the answer carries every band of a modern radio.
        QByteArray question;
        GenericNetlink::appendU32(question, NL80211_ATTR_WIPHY, *found.constFirst().wiphy);
        GenericNetlink::append(question, NL80211_ATTR_SPLIT_WIPHY_DUMP, QByteArray());
        if (const std::optional<QByteArray> wiphy =
                netlink.dump(*family, NL80211_CMD_GET_WIPHY, question))
            bands.unite(Nl80211::bands(*wiphy, *family));
    }
    return bands;
}

} // namespace zoradur
