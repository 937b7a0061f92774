#include "LinuxWiFiClient.h"

#include "GenericNetlink.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

LinuxWiFiClient::LinuxWiFiClient(QString sysfsRoot)
    : m_root(std::move(sysfsRoot))
{ }

QSet<QString> LinuxWiFiClient::interfaceNames() const
{
    QSet<QString> names;
    const QDir root(m_root);
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = root.filePath(name);
        if (QFileInfo::exists(folder + u"/wireless"_s)
            || QFileInfo::exists(folder + u"/phy80211"_s))
            names.insert(name);
    }
    return names;
}

std::optional<QString> LinuxWiFiClient::networkName(const QString &interfaceName) const
{
    const unsigned index = ::if_nametoindex(interfaceName.toUtf8().constData());
    if (index == 0)
        return std::nullopt;
    GenericNetlink netlink;
    // Without the wireless configuration module loaded there is no such family, and no Wi-Fi.
    const std::optional<quint16> family = netlink.family("nl80211");
    if (!family)
        return std::nullopt;
    QByteArray question;
    GenericNetlink::appendU32(question, NL80211_ATTR_IFINDEX, index);
    const std::optional<QByteArray> reply =
        netlink.ask(*family, NL80211_CMD_GET_INTERFACE, question);
    return reply ? joinedNetworkName(*reply, *family) : std::nullopt;
}

std::optional<quint16> LinuxWiFiClient::familyIdentifier(const QByteArray &reply)
{
    const QList<QList<GenericNetlink::Attribute>> found =
        GenericNetlink::messages(reply, GENL_ID_CTRL);
    return found.isEmpty() ? std::nullopt
                           : GenericNetlink::u16(found.constFirst(), CTRL_ATTR_FAMILY_ID);
}

std::optional<QString> LinuxWiFiClient::joinedNetworkName(const QByteArray &reply, quint16 family)
{
    // The kernel reports the name of the network a station interface has joined; an
    // interface that has joined none has no such attribute.
    const QList<QList<GenericNetlink::Attribute>> found = GenericNetlink::messages(reply, family);
    const std::optional<QByteArray> ssid =
        found.isEmpty() ? std::nullopt : GenericNetlink::find(found.constFirst(), NL80211_ATTR_SSID);
    if (!ssid || ssid->isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = decoder.decode(*ssid);
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

} // namespace zoradur
