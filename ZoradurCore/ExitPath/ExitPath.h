#pragma once

#include "TunnelOwner.h"

#include "Models/Date.h"
#include "Models/RawValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

namespace zoradur {

// Where the machine's traffic leaves: the interface IPv4 internet traffic takes and whether
// it is a tunnel, the VPN services that report themselves connected, the interface IPv6
// takes, the hardware ports in use, the program behind a tunnel and, when asked for, the
// public address an outside service sees. The reader fills it from the kernel's routing and
// the system's VPN services; everything else here reads only the record.
struct ExitPath
{
    // The public exit address, with the country under which it is registered.
    struct PublicAddress
    {
        QString address;
        // Absent for unknown, private or reserved addresses.
        std::optional<QString> country;
        // When the lookup answered.
        Date date;

        // The country's display name, or its code when the locale has none.
        [[nodiscard]] std::optional<QString> countryName() const;
        // "203.0.113.7 (Germany, registry data)", or the address alone.
        [[nodiscard]] QString labelWithCountry() const;

        bool operator==(const PublicAddress &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"address", self.address);
            visit(u"country", self.country);
            visit(u"date", self.date);
        }
    };

    enum class VPN { full, partial, off };

    // One change between two readings, in the words the journal keeps.
    struct Change
    {
        QString kind;
        QString detail;

        bool operator==(const Change &) const = default;
    };

    // When the reading was taken.
    Date date{};
    // The interface IPv4 internet traffic leaves by; absent without an IPv4 route out.
    std::optional<QString> interface = std::nullopt;
    // IPv4 internet traffic leaves through a tunnel, by the default route or by split routes.
    bool tunnel = false;
    // The names of the VPN services that report themselves connected, in the system's order.
    QStringList connected{};
    std::optional<PublicAddress> publicAddress = std::nullopt;
    // The hardware port of `interface` ("Wi-Fi", "Ethernet"); only when it is no tunnel.
    std::optional<QString> port = std::nullopt;
    // The interface IPv6 internet traffic leaves by.
    std::optional<QString> ipv6Interface = std::nullopt;
    // Device name to hardware port, for the devices in use; absent when ports were not listed.
    std::optional<QMap<QString, QString>> connectedPorts = std::nullopt;
    // True when IPv6 is known not to leave outside a tunnel; false when a route bypasses the
    // tunnels or could not be read.
    std::optional<bool> ipv6RouteKnown = std::nullopt;
    // A tunnel carries traffic by narrower routes while other traffic leaves elsewhere.
    std::optional<bool> splitRoutes = std::nullopt;
    // The program behind the tunnel, looked for when no VPN service or app names it.
    std::optional<TunnelOwner> owner = std::nullopt;
    // The tunnel's gateway is a fake address (198.18.0.0/15); never stored false.
    std::optional<bool> fakeIP = std::nullopt;
    // The one running VPN app.
    std::optional<QString> vpnApp = std::nullopt;
    // `ipv6Interface` is a tunnel. The reader answers it, as it answers `tunnel`, from what the
    // system says of the interface rather than from its name; never stored false.
    std::optional<bool> ipv6Tunnel = std::nullopt;

    [[nodiscard]] bool ipv6Tunnelled() const { return ipv6Interface && ipv6Tunnel.value_or(false); }
    // A tunnel is in use: IPv4 leaves through one, or IPv6 does.
    [[nodiscard]] bool tunnelInUse() const { return tunnel || ipv6Tunnelled(); }
    [[nodiscard]] VPN vpn() const;
    // The single connected service, else the VPN app, else the tunnel owner's label; none
    // when several services are connected or nothing names the VPN.
    [[nodiscard]] std::optional<QString> vpnName() const;
    // The same, only while a tunnel is in use.
    [[nodiscard]] std::optional<QString> tunnelName() const;
    // The tunnel belongs to a proxy client that no VPN service or app claims.
    [[nodiscard]] bool tunnelIsProxy() const;
    // All traffic stays inside the tunnel.
    [[nodiscard]] bool isFullTunnel() const;
    [[nodiscard]] bool ipv6LeavesDirectly() const { return ipv6Interface && !ipv6Tunnelled(); }
    [[nodiscard]] bool bothFamiliesTunnelled() const
    {
        return tunnel && (!ipv6Interface || ipv6Tunnelled());
    }

    // "Wi-Fi (wlan0)", "wg0 (Office)", "no default route".
    [[nodiscard]] QString interfaceLabel() const;
    // The VPN going on or off, and a new public address, in the order they are journaled.
    [[nodiscard]] static QList<Change> changes(const std::optional<ExitPath> &previous,
                                               const ExitPath &current);

    bool operator==(const ExitPath &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"date", self.date);
        visit(u"interface", self.interface);
        visit(u"tunnel", self.tunnel);
        visit(u"connected", self.connected);
        visit(u"publicAddress", self.publicAddress);
        visit(u"port", self.port);
        visit(u"ipv6Interface", self.ipv6Interface);
        visit(u"connectedPorts", self.connectedPorts);
        visit(u"ipv6RouteKnown", self.ipv6RouteKnown);
        visit(u"splitRoutes", self.splitRoutes);
        visit(u"owner", self.owner);
        visit(u"fakeIP", self.fakeIP);
        visit(u"vpnApp", self.vpnApp);
        visit(u"ipv6Tunnel", self.ipv6Tunnel);
    }
};

template<>
struct RawValues<ExitPath::VPN>
{
    static constexpr std::array table{std::pair{ExitPath::VPN::full, u"full"},
                                      std::pair{ExitPath::VPN::partial, u"partial"},
                                      std::pair{ExitPath::VPN::off, u"off"}};
};

} // namespace zoradur
