#pragma once

#include "FilterFlow.h"

#include "Models/Date.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zoradur {

class InterfaceKinds;
class RouteLookup;

// The VPN kill switch of one network's policy: while the VPN is down nothing may leave over
// the bare network, except what must pass for the VPN to come back. The app arms it and
// writes it into each policy; the filter asks every flow whether it blocks now and whether
// the flow is exempt. Beside the record are the readers that tell whether a tunnel carries
// all traffic.
struct KillSwitchPolicy
{
    // Why a flow may pass while the kill switch blocks.
    struct Exemption
    {
        enum class Kind {
            vpnApp, // a VPN app or daemon, which must reach its server to bring the VPN back
            appleNetworking, // a networking service of the system
            zoradur, // this product's own app or command-line tool
            localNetwork, // a destination on the local network, while that is allowed
        };

        Kind kind = Kind::localNetwork;
        // The identifier or process name that matched; empty for the kinds without one.
        QString name;

        [[nodiscard]] static Exemption vpnApp(QString name)
        {
            return {Kind::vpnApp, std::move(name)};
        }
        [[nodiscard]] static Exemption appleNetworking(QString name)
        {
            return {Kind::appleNetworking, std::move(name)};
        }
        [[nodiscard]] static Exemption zoradur() { return {Kind::zoradur, {}}; }
        [[nodiscard]] static Exemption localNetwork() { return {Kind::localNetwork, {}}; }

        bool operator==(const Exemption &) const = default;
    };

    bool armed = false;
    // The VPN is known to be down.
    bool vpnDown = false;
    // The VPN's tunnel interface while the VPN is up.
    std::optional<QString> tunnel;
    // The end of a temporary allowance during which the kill switch does not block.
    std::optional<Date> allowedUntil;
    // Flows to the local network stay allowed while blocking.
    bool allowLAN = true;
    // Identifiers of the VPN apps configured on this machine: bundle identifiers on a Mac; on
    // Linux the services of NetworkManager's VPN plugins, whose processes and those of the
    // programs they run are VPN processes.
    QStringList vpnApps;

    // Each key on its own: a missing key or a value of another type gives that field's
    // default, and no dictionary gives every default.
    [[nodiscard]] static KillSwitchPolicy
    fromConfiguration(const std::optional<QVariantMap> &dictionary);
    // What the app writes. A switch that is not armed is written as {"armed": false} alone.
    [[nodiscard]] QVariantMap configuration() const;

    // Whether the tunnel of this name is up and carries the traffic.
    using TunnelTest = std::function<bool(const QString &tunnelName)>;

    // Armed, outside an allowance, and the VPN down or its tunnel not up.
    [[nodiscard]] bool blocks(Date now, const TunnelTest &tunnelUp) const;
    // The allowance's end while it keeps a kill switch that would block from blocking.
    [[nodiscard]] std::optional<Date> pausedUntil(Date now, const TunnelTest &tunnelUp) const;
    // Asked only while the kill switch blocks; none means the flow is blocked.
    // `appleSigned` is asked at most once, only when a networking service of the system
    // matched. `systemExecutable` (whether the flow's process runs an executable that only
    // root could have put where it is) is asked at most once, only when the flow would be
    // exempt for being this product or for its process name (a VPN daemon's, or one that a
    // configured VPN app runs): names can be chosen freely.
    [[nodiscard]] std::optional<Exemption>
    exemption(const FilterFlow &flow, const std::function<bool()> &appleSigned,
              const std::function<bool()> &systemExecutable) const;

    // Readers of the system. Coverage is asked of the kernel's routing for probe
    // destinations spread over the address space, so that policy routing counts; a
    // destination that cannot be asked about counts as not covered.
    [[nodiscard]] static bool interfaceUp(const QString &interfaceName, const RouteLookup &routes);
    // Every IPv4 probe leaves by the tunnel.
    [[nodiscard]] static bool ipv4Covered(const QString &tunnel, const RouteLookup &routes);
    // No IPv6 probe leaves by an interface that is not a tunnel; with no IPv6 route at all
    // nothing leaks, which counts as covered.
    [[nodiscard]] static bool ipv6Covered(const RouteLookup &routes, const InterfaceKinds &kinds);
    // The one interface every IPv4 probe leaves by; none when they part or one goes nowhere.
    [[nodiscard]] static std::optional<QString> ipv4CarrierName(const RouteLookup &routes);
    [[nodiscard]] static bool isTunnelInterfaceName(const QString &interfaceName,
                                                    const InterfaceKinds &kinds);
    // The probe destinations these readers ask about, as address bytes, so that other
    // readers of the exit path ask the kernel the same questions.
    [[nodiscard]] static QList<QByteArray> ipv4ProbeAddresses();
    [[nodiscard]] static QList<QByteArray> ipv6ProbeAddresses();

    // A parsable address decides alone; otherwise a host that is an address, or a name
    // ending in ".local".
    [[nodiscard]] static bool isLocal(const std::optional<QString> &host,
                                      const std::optional<QString> &address);
    // Private, link-local and multicast ranges; loopback and the unspecified address are no
    // local network here.
    [[nodiscard]] static bool isLANAddress(const QByteArray &bytes);

    // The identifiers of the VPN apps behind the services of the system's VPN service list
    // (the text `scutil --nc list` prints, which the Linux reader prints from NetworkManager's
    // connections), in the order of the lines, each once; the system's own are left out.
    [[nodiscard]] static QStringList configuredApps(const QString &serviceList);

    bool operator==(const KillSwitchPolicy &) const = default;
};

} // namespace zoradur
