#include "VPNApps.h"

#include "Diagnostics/RegexCaptures.h"
#include "Platform/ProcessTable.h"

#include <QHash>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::VPNApps {

namespace {

// A known VPN app: the prefix its identifiers begin with, and on Linux the executables its
// build runs and the name it goes by. A row without a Linux build matches no process.
struct Row
{
    QStringView prefix;
    std::array<QStringView, 1> linuxExecutables;
    QStringView linuxName;
};

constexpr std::array<Row, 20> table{{
    {u"com.nordvpn.", {u"nordvpnd"}, u"NordVPN"},
    {u"com.expressvpn.", {u"expressvpnd"}, u"ExpressVPN"},
    {u"com.surfshark.", {}, {}},
    {u"net.mullvad.", {u"mullvad-daemon"}, u"Mullvad VPN"},
    {u"ch.protonvpn.", {u"protonvpn-app"}, u"Proton VPN"},
    {u"ch.protonmail.vpn", {}, {}},
    {u"com.privateinternetaccess.", {u"pia-daemon"}, u"Private Internet Access"},
    {u"com.windscribe.", {u"Windscribe"}, u"Windscribe"},
    {u"com.cyberghost", {u"cyberghostvpn"}, u"CyberGhost VPN"},
    {u"net.ivpn.", {u"ivpn-service"}, u"IVPN"},
    {u"com.cloudflare.1dot1dot1dot1", {u"warp-svc"}, u"Cloudflare WARP"},
    {u"io.tailscale.", {}, {}},
    {u"com.wireguard.", {}, {}},
    {u"net.tunnelblick.", {}, {}},
    {u"com.viscosityvpn.", {}, {}},
    {u"org.openvpn.", {}, {}},
    {u"com.cisco.anyconnect", {u"vpnagentd"}, u"Cisco Secure Client"},
    {u"com.cisco.secureclient", {}, {}},
    {u"com.paloaltonetworks.GlobalProtect", {u"PanGPS"}, u"GlobalProtect"},
    {u"com.fortinet.", {}, {}},
}};

QStringList lines(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

QSet<QString> parseServiceList(const QString &serviceList)
{
    QSet<QString> providers;
    for (const QString &line : lines(serviceList)) {
        if (!line.contains(u"(Disconnected)"_s))
            continue;
        const QStringList captures = regexCaptures(u"\\[VPN:([^\\]]+)\\]"_s, line);
        if (!captures.isEmpty())
            providers.insert(captures.constFirst());
    }
    return providers;
}

std::optional<QString> runningVPNApp(const QSet<QString> &disconnectedProviders,
                                     const QList<RunningApp> &apps)
{
    QHash<QStringView, QString> names;
    for (const RunningApp &app : apps) {
        if (!app.bundleIdentifier)
            continue;
        const QString &identifier = *app.bundleIdentifier;
        const auto row = std::find_if(table.cbegin(), table.cend(), [&](const Row &candidate) {
            return identifier.startsWith(candidate.prefix);
        });
        if (row == table.cend())
            continue;
        // Its own system service is there and disconnected: the app is not what connects.
        const bool disconnected = std::any_of(
            disconnectedProviders.cbegin(), disconnectedProviders.cend(),
            [&](const QString &provider) {
                return provider.startsWith(identifier) || identifier.startsWith(provider);
            });
        if (disconnected)
            continue;
        const QString name = app.localizedName.value_or(identifier);
        const auto known = names.constFind(row->prefix);
        if (known == names.cend() || name.size() < known->size())
            names.insert(row->prefix, name);
    }
    return names.size() == 1 ? std::optional<QString>(*names.cbegin()) : std::nullopt;
}

QList<RunningApp> runningApps(const ProcessTable &processes)
{
    QList<RunningApp> apps;
    for (const qint32 pid : processes.processIds()) {
        // VPN services run as root, whose executables only their short names tell here.
        const std::optional<QString> name = processes.processName(pid);
        if (!name)
            continue;
        for (const Row &row : table) {
            if (std::find(row.linuxExecutables.cbegin(), row.linuxExecutables.cend(), *name)
                == row.linuxExecutables.cend())
                continue;
            QString identifier = row.prefix.toString();
            if (!identifier.endsWith(u'.'))
                identifier += u'.';
            apps.append({identifier + *name, row.linuxName.toString()});
        }
    }
    return apps;
}

} // namespace zoradur::VPNApps
