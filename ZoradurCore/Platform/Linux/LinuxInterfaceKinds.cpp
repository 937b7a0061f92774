#include "LinuxInterfaceKinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Link types (ARPHRD_*) of the interface's "type" file.
constexpr int etherType = 1;
constexpr int loopbackType = 772;
// PPP, IPIP, IPv6-in-IPv6, SIT, GRE, GRE over IPv6, and "none" (tun and WireGuard devices).
constexpr std::array tunnelTypes{512, 768, 769, 776, 778, 823, 65534};

std::optional<InterfaceKind> kindByName(const QString &name)
{
    if (name == "lo"_L1)
        return InterfaceKind::loopback;
    for (const auto prefix : {"wg"_L1, "tun"_L1, "tailscale"_L1}) {
        if (name.startsWith(prefix))
            return InterfaceKind::tunnel;
    }
    if (name == "docker0"_L1 || name.startsWith("veth"_L1) || name.startsWith("br-"_L1))
        return InterfaceKind::virtualLink;
    return std::nullopt;
}

// A name with a path separator would read another folder than the interface's.
bool isFolderName(const QString &interfaceName)
{
    return !interfaceName.isEmpty() && !interfaceName.contains(u'/')
        && !interfaceName.startsWith(u'.');
}

} // namespace

LinuxInterfaceKinds::LinuxInterfaceKinds(QString sysfsRoot)
    : m_root(std::move(sysfsRoot))
{ }

InterfaceKind LinuxInterfaceKinds::kind(const QString &interfaceName) const
{
    if (const std::optional<InterfaceKind> named = kindByName(interfaceName))
        return *named;
    if (!isFolderName(interfaceName))
        return InterfaceKind::other;
    // One small read tells a link from another of the same name; a link that has gone has no
    // index, and its answer stands.
    const std::optional<int> current = index(interfaceName);
    {
        const QMutexLocker locker(&m_lock);
        if (const auto known = m_kinds.constFind(interfaceName);
            known != m_kinds.cend() && (!current || known->index == current))
            return known->kind;
    }
    const std::optional<InterfaceKind> found = classify(interfaceName);
    if (!found)
        return InterfaceKind::other;
    const QMutexLocker locker(&m_lock);
    m_kinds.insert(interfaceName, Known{current, *found});
    return *found;
}

std::optional<int> LinuxInterfaceKinds::index(const QString &interfaceName) const
{
    QFile file(m_root + u'/' + interfaceName + u"/ifindex"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const int value = file.read(32).trimmed().toInt(&ok);
    return ok && value > 0 ? std::optional(value) : std::nullopt;
}

std::optional<InterfaceKind> LinuxInterfaceKinds::classify(const QString &interfaceName) const
{
    const QDir folder(m_root + u'/' + interfaceName);
    if (!folder.exists())
        return std::nullopt;
    const auto has = [&folder](const QString &entry) {
        return QFileInfo::exists(folder.filePath(entry));
    };
    const auto read = [&folder](const QString &entry) {
        QFile file(folder.filePath(entry));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    bool typeOk = false;
    const int type = read(u"type"_s).trimmed().toInt(&typeOk);
    if (typeOk && type == loopbackType)
        return InterfaceKind::loopback;
    if (has(u"wireless"_s) || has(u"phy80211"_s))
        return InterfaceKind::wifi;
    if (has(u"tun_flags"_s))
        return InterfaceKind::tunnel;
    if (has(u"device"_s)) {
        // Hardware: an Ethernet port, unless it is a cellular modem that presents itself as
        // one; modems, CAN and other buses are no wired network.
        const bool modem = read(u"uevent"_s).split('\n').contains("DEVTYPE=wwan");
        return typeOk && type == etherType && !modem ? InterfaceKind::wired : InterfaceKind::other;
    }
    if (typeOk && std::find(tunnelTypes.begin(), tunnelTypes.end(), type) != tunnelTypes.end())
        return InterfaceKind::tunnel;
    // A bridge's own counters repeat what its ports carry, and the ports of container bridges
    // never leave the machine.
    if (has(u"bridge"_s))
        return InterfaceKind::virtualLink;
    return InterfaceKind::other;
}

} // namespace zoradur
