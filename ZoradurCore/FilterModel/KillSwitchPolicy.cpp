#include "KillSwitchPolicy.h"

#include "AddressRange.h"
#include "NetworkManagerVpnPlugins.h"
#include "PropertyList.h"

#include "Platform/InterfaceKinds.h"
#include "Platform/RouteLookup.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Identifier prefixes of VPN apps. An identifier matches an entry it begins with, or equals
// without the entry's dots at either end: "com.wireguard." takes com.wireguard and
// com.wireguard.macos alike.
constexpr std::array<QStringView, 29> vpnIdentifiers{
    u"com.wireguard.",
    u"io.tailscale.",
    u"net.mullvad.",
    u"com.nordvpn.",
    u"ch.protonvpn.",
    u"ch.protonmail.vpn",
    u"com.expressvpn.",
    u"com.surfshark.",
    u"com.cisco.anyconnect",
    u"com.cisco.secureclient",
    u"com.cisco.Cisco-AnyConnect",
    u"com.paloaltonetworks.",
    u"org.openvpn.",
    u"net.openvpn.",
    u"net.tunnelblick.",
    u"com.privateinternetaccess.",
    u"com.windscribe.",
    u"com.cloudflare.1dot1dot1dot1",
    u"net.ivpn.",
    u"com.fortinet.",
    u"net.pulsesecure.",
    u"com.zscaler.",
    u"com.sparklabs.",
    u"com.astrill.",
    u"com.cyberghost",
    u"com.anchorfree.",
    u"com.tunnelbear.",
    u"org.outline.",
    u"com.zerotier.",
};

constexpr std::array<QStringView, 12> vpnProcesses{
    u"wireguard-go", u"openvpn", u"openconnect", u"tailscaled",  u"mullvad-daemon", u"vpnagentd",
    u"PanGPS",       u"PanGPA",  u"nordvpnd",    u"expressvpnd", u"pia-daemon",     u"charon",
};

constexpr std::array<QStringView, 3> ownIdentifiers{u"co.orvel.zoradur", u"co.orvel.zoradur.cli",
                                                    u"zoradur"};

constexpr std::array<QStringView, 10> appleNetworkingIdentifiers{
    u"com.apple.mDNSResponder",
    u"com.apple.trustd",
    u"com.apple.configd",
    u"com.apple.captiveagent",
    u"com.apple.CaptiveNetworkAssistant",
    u"com.apple.nesessionmanager",
    u"com.apple.neagent",
    u"com.apple.nehelper",
    u"com.apple.racoon",
    u"com.apple.pppd",
};

constexpr QStringView networkExtensionPrefix = u"com.apple.NetworkExtension.";

// Public unicast destinations spread over both halves of the IPv4 space and over the global
// IPv6 space. None lies in a special-use range or belongs to a resolver or a cloud provider,
// to which VPN clients often add routes of their own that would make a split tunnel look
// like a full one.
constexpr std::array<std::array<quint8, 4>, 4> ipv4Probes{{
    {37, 0, 0, 1},
    {95, 0, 0, 1},
    {151, 0, 0, 1},
    {213, 0, 0, 1},
}};
constexpr std::array<std::array<quint8, 16>, 3> ipv6Probes{{
    {0x24, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {0x28, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {0x2a, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
}};

template<std::size_t N>
QByteArray bytesOf(const std::array<quint8, N> &address)
{
    return QByteArray(reinterpret_cast<const char *>(address.data()), qsizetype(N));
}

template<std::size_t N>
bool contains(const std::array<QStringView, N> &table, QStringView text)
{
    return std::find(table.cbegin(), table.cend(), text) != table.cend();
}

// Exact and case-sensitive, as identifiers are.
bool matchesVpnIdentifier(const QString &candidate, const QStringList &configured)
{
    for (const QStringView entry : vpnIdentifiers) {
        QStringView bare = entry;
        while (bare.startsWith(u'.'))
            bare = bare.sliced(1);
        while (bare.endsWith(u'.'))
            bare.chop(1);
        if (candidate.startsWith(entry) || candidate == bare)
            return true;
    }
    for (const QString &identifier : configured) {
        if (candidate == identifier
            || (candidate.size() > identifier.size() && candidate.startsWith(identifier)
                && candidate.at(identifier.size()) == u'.'))
            return true;
    }
    return false;
}

} // namespace

KillSwitchPolicy KillSwitchPolicy::fromConfiguration(const std::optional<QVariantMap> &dictionary)
{
    KillSwitchPolicy policy;
    if (!dictionary)
        return policy;
    policy.armed = PropertyList::boolean(dictionary->value(u"armed"_s)).value_or(false);
    policy.vpnDown = PropertyList::boolean(dictionary->value(u"vpnDown"_s)).value_or(false);
    if (const std::optional<QString> tunnel = PropertyList::text(dictionary->value(u"tunnel"_s));
        tunnel && !tunnel->isEmpty())
        policy.tunnel = tunnel;
    if (const std::optional<double> until =
            PropertyList::number(dictionary->value(u"allowedUntil"_s)))
        policy.allowedUntil = Date::fromSecondsSince1970(*until);
    policy.allowLAN = PropertyList::boolean(dictionary->value(u"allowLAN"_s)).value_or(true);
    policy.vpnApps = PropertyList::texts(dictionary->value(u"vpnApps"_s)).value_or(QStringList());
    return policy;
}

QVariantMap KillSwitchPolicy::configuration() const
{
    if (!armed)
        return QVariantMap{{u"armed"_s, false}};
    QStringList sortedApps = vpnApps;
    std::sort(sortedApps.begin(), sortedApps.end());
    QVariantMap record{
        {u"armed"_s, true},
        {u"vpnDown"_s, vpnDown},
        {u"allowLAN"_s, allowLAN},
        {u"vpnApps"_s, sortedApps},
    };
    if (tunnel)
        record.insert(u"tunnel"_s, *tunnel);
    if (allowedUntil)
        record.insert(u"allowedUntil"_s, allowedUntil->secondsSince1970());
    return record;
}

bool KillSwitchPolicy::blocks(Date now, const TunnelTest &tunnelUp) const
{
    if (!armed)
        return false;
    if (allowedUntil && *allowedUntil > now)
        return false;
    if (vpnDown)
        return true;
    return tunnel && !tunnelUp(*tunnel);
}

std::optional<Date> KillSwitchPolicy::pausedUntil(Date now, const TunnelTest &tunnelUp) const
{
    if (!armed || !allowedUntil || !(*allowedUntil > now))
        return std::nullopt;
    if (vpnDown || (tunnel && !tunnelUp(*tunnel)))
        return allowedUntil;
    return std::nullopt;
}

std::optional<KillSwitchPolicy::Exemption>
KillSwitchPolicy::exemption(const FilterFlow &flow, const std::function<bool()> &appleSigned,
                            const std::function<bool()> &systemExecutable) const
{
    QStringList candidates;
    if (flow.app)
        candidates.append(*flow.app);
    if (flow.via)
        candidates.append(*flow.via);

    std::optional<bool> trusted;
    const auto isTrusted = [&] {
        if (!trusted)
            trusted = systemExecutable();
        return *trusted;
    };

    for (const QString &candidate : std::as_const(candidates)) {
        if (contains(ownIdentifiers, candidate) && isTrusted())
            return Exemption::zoradur();
    }
    for (const QString &candidate : std::as_const(candidates)) {
        if (matchesVpnIdentifier(candidate, vpnApps))
            return Exemption::vpnApp(candidate);
    }
    // A VPN configured in NetworkManager is named by its plugin's service, which the kill
    // switch lets through with the programs it runs.
    if ((contains(vpnProcesses, flow.process)
         || NetworkManagerVpnPlugins::runs(vpnApps, flow.process))
        && isTrusted())
        return Exemption::vpnApp(flow.process);
    for (const QString &candidate : std::as_const(candidates)) {
        if (contains(appleNetworkingIdentifiers, candidate)
            || candidate.startsWith(networkExtensionPrefix)) {
            // One answer for the process: an unsigned process gets no later chance.
            if (appleSigned())
                return Exemption::appleNetworking(candidate);
            break;
        }
    }
    if (allowLAN && isLocal(flow.host, flow.address))
        return Exemption::localNetwork();
    return std::nullopt;
}

bool KillSwitchPolicy::interfaceUp(const QString &interfaceName, const RouteLookup &routes)
{
    return routes.interfaceUp(interfaceName);
}

bool KillSwitchPolicy::ipv4Covered(const QString &tunnel, const RouteLookup &routes)
{
    if (tunnel.isEmpty())
        return false;
    return std::all_of(ipv4Probes.cbegin(), ipv4Probes.cend(), [&](const auto &probe) {
        const std::optional<RouteEgress> egress = routes.egress(bytesOf(probe));
        return egress && egress->interfaceName == tunnel;
    });
}

bool KillSwitchPolicy::ipv6Covered(const RouteLookup &routes, const InterfaceKinds &kinds)
{
    return std::all_of(ipv6Probes.cbegin(), ipv6Probes.cend(), [&](const auto &probe) {
        const std::optional<RouteEgress> egress = routes.egress(bytesOf(probe));
        if (!egress)
            return false;
        return !egress->interfaceName || isTunnelInterfaceName(*egress->interfaceName, kinds);
    });
}

std::optional<QString> KillSwitchPolicy::ipv4CarrierName(const RouteLookup &routes)
{
    std::optional<QString> carrier;
    for (const auto &probe : ipv4Probes) {
        const std::optional<RouteEgress> egress = routes.egress(bytesOf(probe));
        if (!egress || !egress->interfaceName || (carrier && *carrier != *egress->interfaceName))
            return std::nullopt;
        carrier = egress->interfaceName;
    }
    return carrier;
}

QList<QByteArray> KillSwitchPolicy::ipv4ProbeAddresses()
{
    QList<QByteArray> addresses;
    for (const auto &probe : ipv4Probes)
        addresses.append(bytesOf(probe));
    return addresses;
}

QList<QByteArray> KillSwitchPolicy::ipv6ProbeAddresses()
{
    QList<QByteArray> addresses;
    for (const auto &probe : ipv6Probes)
        addresses.append(bytesOf(probe));
    return addresses;
}

bool KillSwitchPolicy::isTunnelInterfaceName(const QString &interfaceName,
                                             const InterfaceKinds &kinds)
{
    return kinds.isTunnel(interfaceName);
}

bool KillSwitchPolicy::isLocal(const std::optional<QString> &host,
                               const std::optional<QString> &address)
{
    if (address) {
        if (const std::optional<QByteArray> bytes = AddressRange::addressBytes(*address))
            return isLANAddress(*bytes);
    }
    if (!host)
        return false;
    const QString lowered = host->toLower();
    QStringView name = lowered;
    while (name.startsWith(u'.'))
        name = name.sliced(1);
    while (name.endsWith(u'.'))
        name.chop(1);
    if (name.isEmpty())
        return false;
    if (const std::optional<QByteArray> bytes = AddressRange::addressBytes(name))
        return isLANAddress(*bytes);
    return name.endsWith(u".local");
}

bool KillSwitchPolicy::isLANAddress(const QByteArray &bytes)
{
    const auto byte = [&bytes](qsizetype i) {
        return quint8(bytes.at(i));
    };
    if (bytes.size() == 4) {
        return byte(0) == 10 || (byte(0) == 169 && byte(1) == 254)
            || (byte(0) == 172 && (byte(1) & 0xf0) == 16) || (byte(0) == 192 && byte(1) == 168)
            || byte(0) >= 224;
    }
    if (bytes.size() == 16) {
        return (byte(0) == 0xfe && (byte(1) & 0xc0) == 0x80) || (byte(0) & 0xfe) == 0xfc
            || byte(0) == 0xff;
    }
    return false;
}

QStringList KillSwitchPolicy::configuredApps(const QString &serviceList)
{
    static const QRegularExpression service(u"VPN \\(([A-Za-z0-9.\\-]+)\\)"_s);
    QStringList identifiers;
    QSet<QString> taken;
    for (const QStringView line : QStringView(serviceList).split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = service.match(line);
        if (!match.hasMatch())
            continue;
        const QString identifier = match.captured(1);
        if (identifier.startsWith("com.apple."_L1) || taken.contains(identifier))
            continue;
        taken.insert(identifier);
        identifiers.append(identifier);
    }
    return identifiers;
}

} // namespace zoradur
