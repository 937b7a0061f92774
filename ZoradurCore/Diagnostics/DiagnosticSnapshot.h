#pragma once

#include "ConnectionHealth.h"
#include "LinkAddressState.h"
#include "PingResult.h"
#include "RadioSample.h"

#include "LAN/SetupNetworkMatch.h"
#include "Models/Date.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// One check of the connection: the probe run fills it, the diagnostics store keeps the
// latest, the journal stores it, and many readers judge it. Its JSON form is a stored format:
// absent values are left out and read back absent.
struct DiagnosticSnapshot
{
    // Whether the internet answered in the sample.
    enum class Reach { up, down, unknown };

    // HTTPS through a proxy slower than this, in milliseconds, counts as slow.
    static constexpr double slowProxyMilliseconds = 800;

    Date date{};
    RadioSample radio{};
    std::optional<QString> gateway = std::nullopt;
    // Pings to the gateway; absent when it was not pinged.
    std::optional<PingResult> router = std::nullopt;
    // Pings to the first public target.
    PingResult internet{};
    std::optional<double> dnsMilliseconds = std::nullopt;
    QStringList dnsServers{};
    // True: a sign-in page stands in the way; false: ruled out; absent: not checked.
    std::optional<bool> captivePortal = std::nullopt;
    // The network service that carries the default route.
    std::optional<QString> networkService = std::nullopt;
    // Present exactly when the sample was taken on a wired link.
    std::optional<QString> wiredInterface = std::nullopt;
    // The gateway of the physical network, also under a tunnel.
    std::optional<QString> physicalGateway = std::nullopt;
    std::optional<QString> gatewayMAC = std::nullopt;
    std::optional<bool> tunneledRoute = std::nullopt;
    // The network's sign-in page ended an earlier sign-in.
    std::optional<bool> portalLoggedOut = std::nullopt;
    // The joined Wi-Fi is a device's own network.
    std::optional<SetupNetworkMatch> setupNetwork = std::nullopt;
    // Pings to the second public target.
    std::optional<PingResult> secondary = std::nullopt;
    std::optional<bool> httpReachable = std::nullopt;
    std::optional<LinkAddressState> radioAddress = std::nullopt;
    // The tunnel traffic leaves through: the VPN's name, else the tunnel interface.
    std::optional<QString> via = std::nullopt;
    // That tunnel belongs to a proxy client rather than a VPN.
    std::optional<bool> viaProxy = std::nullopt;
    // HTTPS request times: through the proxy, or a fallback when no ping was answered.
    std::optional<PingResult> https = std::nullopt;
    // Connection times around the proxy, by the direct route.
    std::optional<PingResult> direct = std::nullopt;

    bool operator==(const DiagnosticSnapshot &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"date", self.date);
        visit(u"radio", self.radio);
        visit(u"gateway", self.gateway);
        visit(u"router", self.router);
        visit(u"internet", self.internet);
        visit(u"dnsMilliseconds", self.dnsMilliseconds);
        visit(u"dnsServers", self.dnsServers);
        visit(u"captivePortal", self.captivePortal);
        visit(u"networkService", self.networkService);
        visit(u"wiredInterface", self.wiredInterface);
        visit(u"physicalGateway", self.physicalGateway);
        visit(u"gatewayMAC", self.gatewayMAC);
        visit(u"tunneledRoute", self.tunneledRoute);
        visit(u"portalLoggedOut", self.portalLoggedOut);
        visit(u"setupNetwork", self.setupNetwork);
        visit(u"secondary", self.secondary);
        visit(u"httpReachable", self.httpReachable);
        visit(u"radioAddress", self.radioAddress);
        visit(u"via", self.via);
        visit(u"viaProxy", self.viaProxy);
        visit(u"https", self.https);
        visit(u"direct", self.direct);
    }

    // A wired network needs its gateway and the gateway's hardware address; a Wi-Fi network
    // its name and a gateway.
    bool canIdentifyNetwork() const;
    // The stable key of the network, or "unknown" when the sample cannot name it.
    QString networkKey() const;
    // The Wi-Fi name when not wired, else the network service, else "Unknown network".
    QString networkName() const;

    // Verdicts. A sample goes through a proxy tunnel when `viaProxy` holds and HTTPS was
    // timed through it; its internet series is then the HTTPS one.
    [[nodiscard]] bool proxied() const;
    [[nodiscard]] Reach reach() const;
    [[nodiscard]] PingResult internetPing() const;
    [[nodiscard]] std::optional<PingResult> directPing() const;
    // The internet answers, but ping does not.
    [[nodiscard]] bool pingBlocked() const;
    [[nodiscard]] bool heavyLoss() const;
    // What the proxy adds to HTTPS over the direct route, when it is 20 ms or more.
    [[nodiscard]] std::optional<double> proxyDelay() const;
    [[nodiscard]] ConnectionHealth health() const;
    // Sentences telling the person what the sample shows and what to try.
    [[nodiscard]] QStringList advice() const;

    [[nodiscard]] static QString proxyExplanation(const QString &proxy,
                                                  std::optional<double> httpsMilliseconds,
                                                  std::optional<double> directMilliseconds);
};

} // namespace zoradur
