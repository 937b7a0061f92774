#include "TunnelOwner.h"

#include "Platform/ProcessTable.h"

#include <QHash>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using NameRow = std::pair<QStringView, QStringView>;

// Executable names of local proxy clients, matched exactly, and the process name each stands
// for. The cores that several apps ship under their own names count as the core.
constexpr std::array<NameRow, 25> proxyClients{{
    {u"mihomo", u"mihomo"},
    {u"verge-mihomo", u"mihomo"},
    {u"verge-mihomo-alpha", u"mihomo"},
    {u"clash-meta", u"mihomo"},
    {u"clash", u"Clash"},
    {u"FlClashCore", u"mihomo"},
    {u"ClashX", u"ClashX"},
    {u"ClashX Pro", u"ClashX Pro"},
    {u"ClashX Meta", u"ClashX Meta"},
    {u"sing-box", u"sing-box"},
    {u"SFM", u"sing-box"},
    {u"tun2socks", u"tun2socks"},
    {u"Hiddify", u"Hiddify"},
    {u"Surge", u"Surge"},
    {u"Surge Mac", u"Surge"},
    {u"Stash", u"Stash"},
    {u"Shadowrocket", u"Shadowrocket"},
    {u"Loon", u"Loon"},
    {u"Quantumult X", u"Quantumult X"},
    {u"xray", u"Xray"},
    {u"v2ray", u"V2Ray"},
    {u"V2rayU", u"V2rayU"},
    {u"hysteria", u"Hysteria"},
    {u"tuic-client", u"TUIC"},
    {u"HiddifyCli", u"Hiddify"},
}};

constexpr std::array<NameRow, 4> vpnDaemons{{
    {u"tailscaled", u"Tailscale"},
    {u"wireguard-go", u"WireGuard"},
    {u"openvpn", u"OpenVPN"},
    {u"nordvpnd", u"NordVPN"},
}};

// The cores that hand out fake addresses from 198.18.0.0/15.
constexpr std::array<QStringView, 2> fakeIPCores{u"mihomo", u"sing-box"};

QStringList pieces(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

// The name of the outermost app bundle the path lies in, without its extension.
std::optional<QString> bundleName(const QString &path)
{
    for (const QString &piece : pieces(path)) {
        if (piece.endsWith(u".app"_s))
            return piece.chopped(4);
    }
    return std::nullopt;
}

template<std::size_t N>
QList<TunnelOwner> matching(const std::array<NameRow, N> &table, bool proxy,
                            const QList<TunnelOwner::RunningProcess> &processes,
                            const QHash<qint32, TunnelOwner::RunningProcess> &byPid)
{
    QList<TunnelOwner> owners;
    for (const TunnelOwner::RunningProcess &running : processes) {
        const QString executable = running.path.section(u'/', -1);
        const auto row = std::find_if(table.cbegin(), table.cend(),
                                      [&](const NameRow &entry) { return entry.first == executable; });
        if (row == table.cend())
            continue;
        std::optional<QString> app = bundleName(running.path);
        if (!app) {
            if (const auto parent = byPid.constFind(running.parentPid); parent != byPid.cend())
                app = bundleName(parent->path);
        }
        if (!app)
            app = TunnelOwner::supportFolderName(running.path);
        const TunnelOwner owner{row->second.toString(), app, proxy};
        if (!owners.contains(owner))
            owners.append(owner);
    }
    return owners;
}

bool isFakeIPCore(const QString &process)
{
    return std::find(fakeIPCores.cbegin(), fakeIPCores.cend(), process) != fakeIPCores.cend();
}

} // namespace

QString TunnelOwner::label() const
{
    if (!app || app->compare(process, Qt::CaseInsensitive) == 0)
        return process;
    return process + u" ("_s + *app + u')';
}

QList<TunnelOwner::RunningProcess> TunnelOwner::runningProcesses(const ProcessTable &table)
{
    QList<RunningProcess> processes;
    for (const qint32 pid : table.processIds()) {
        if (pid <= 0)
            continue;
        // The executables of other users' processes (VPN daemons run as root) cannot be read;
        // their short name still names them. The owner only names a tunnel and is trusted for
        // nothing, so a name the process chose itself is good enough here.
        const std::optional<QString> path = table.executablePath(pid);
        const std::optional<ProcessRecord> record = table.record(pid);
        if (!path && !record)
            continue;
        processes.append({pid, record ? record->parentPid : 0, path.value_or(record->command)});
    }
    return processes;
}

std::optional<TunnelOwner> TunnelOwner::find(const QList<RunningProcess> &processes, bool fakeIP)
{
    QHash<qint32, RunningProcess> byPid;
    for (const RunningProcess &running : processes)
        byPid.insert(running.pid, running);

    const QList<TunnelOwner> proxies = matching(proxyClients, true, processes, byPid);
    QStringList labels;
    for (const TunnelOwner &owner : proxies) {
        if (!labels.contains(owner.label()))
            labels.append(owner.label());
    }
    if (labels.size() == 1)
        return proxies.constFirst();
    if (fakeIP && !proxies.isEmpty()) {
        const auto candidate = std::find_if(proxies.cbegin(), proxies.cend(),
                                            [](const TunnelOwner &owner) {
                                                return isFakeIPCore(owner.process);
                                            });
        if (candidate == proxies.cend())
            return std::nullopt;
        const bool rival = std::any_of(proxies.cbegin(), proxies.cend(), [&](const TunnelOwner &owner) {
            return isFakeIPCore(owner.process) && owner.label() != candidate->label();
        });
        return rival ? std::nullopt : std::optional<TunnelOwner>(*candidate);
    }
    // Several proxy clients run and none of them can be named.
    if (!proxies.isEmpty())
        return std::nullopt;
    const QList<TunnelOwner> daemons = matching(vpnDaemons, false, processes, byPid);
    return daemons.size() == 1 ? std::optional<TunnelOwner>(daemons.constFirst()) : std::nullopt;
}

std::optional<QString> TunnelOwner::supportFolderName(const QString &path)
{
    const QStringList parts = pieces(path);
    const qsizetype support = parts.indexOf(u"Application Support"_s);
    if (support < 0 || parts.size() - support < 3)
        return std::nullopt;
    const QString candidate = parts[support + 1];
    if (candidate.split(u'.', Qt::SkipEmptyParts).size() >= 3)
        return std::nullopt;
    return candidate;
}

} // namespace zoradur
