#pragma once

#include "Diagnostics/DiagnosticProbe.h"
#include "ExitPath/ExitPathSource.h"

#include "FakeConnectionChecks.h"
#include "FakeCurrentRoute.h"
#include "FakeDiagnosticTools.h"
#include "FakeExitPathReader.h"
#include "FakeHttpFetch.h"
#include "FakeInterfaceAddresses.h"
#include "FakeInterfaceKinds.h"
#include "FakeRouteLookup.h"
#include "FakeWiFi.h"
#include "Support/ManualClock.h"
#include "Support/TemporaryFolder.h"

#include <memory>

namespace zoradur::test {

// A probe over fakes of a laptop on Wi-Fi (en0, router 192.168.1.1) where everything answers,
// in the formats of the tools the parsers were written for.
struct ProbeRig
{
    ProbeRig()
    {
        kinds.wifiNames = {QStringLiteral("en0")};
        WiFiInterfaceReading wifi;
        wifi.interfaceName = QStringLiteral("en0");
        wifi.poweredOn = true;
        wifi.ssid = QStringLiteral("Lumen");
        wifi.bssid = QStringLiteral("a4:2b:b0:11:22:33");
        wifi.rssi = -55;
        wifi.noise = -92;
        wifi.channel = 36;
        wifi.band = WiFiChannelBand::band5GHz;
        wifi.width = WiFiChannelWidth::width80;
        wifi.phyMode = 6;
        radio.reading = wifi;

        tools.outputs[DiagnosticTool::defaultRoute] = {fixture("diagnostics/route-macos.txt"), 0};
        tools.outputs[DiagnosticTool::serviceOrder] = {
            fixture("diagnostics/networksetup-order-macos.txt"), 0};
        tools.outputs[DiagnosticTool::resolvers] = {fixture("diagnostics/scutil-dns-macos.txt"), 0};
        tools.outputs[DiagnosticTool::dnsTiming] = {fixture("diagnostics/dig-bind9.txt"), 0};
        tools.pings[QStringLiteral("192.168.1.1")] = {fixture("diagnostics/ping-macos.txt"), 0};
        tools.pings[QStringLiteral("1.1.1.1")] = {
            QStringLiteral("64 bytes from 1.1.1.1: icmp_seq=0 ttl=57 time=20.0 ms\n"
                           "64 bytes from 1.1.1.1: icmp_seq=1 ttl=57 time=22.0 ms\n"
                           "2 packets transmitted, 2 packets received, 0.0% packet loss\n"),
            0};
        tools.pings[QStringLiteral("8.8.8.8")] = tools.pings[QStringLiteral("1.1.1.1")];

        addresses.addresses = QList<InterfaceAddress>{
            {QStringLiteral("en0"), InterfaceAddress::Family::ipv4, QStringLiteral("192.168.1.20")}};
        reader.set(ExitPath{.interface = QStringLiteral("en0")});
        routes.ipv4 = RouteEgress{QStringLiteral("en0")};
        routes.ipv6 = RouteEgress{};
    }

    static QString fixture(const char *path)
    {
        return QString::fromUtf8(zoradur::test::fixture(QString::fromLatin1(path)));
    }

    static RouteSnapshot::Service link(const QString &interface, const QString &router,
                                       std::optional<QString> mac = std::nullopt)
    {
        RouteSnapshot::Service service;
        service.interfaceName = interface;
        service.router = router;
        service.routerHardwareAddress = std::move(mac);
        return service;
    }

    // The current route shows these links, each with its router.
    void links(QList<RouteSnapshot::Service> services,
               std::optional<QString> primary = std::nullopt)
    {
        RouteSnapshot snapshot;
        snapshot.ipv4PrimaryInterface = std::move(primary);
        snapshot.services = std::move(services);
        route.snapshot = snapshot;
    }

    ManualClock clock;
    FakeDiagnosticTools tools;
    FakeWiFiRadio radio;
    FakeWiFiScanner scanner;
    FakeExitPathReader reader;
    FakeHttpFetch fetch;
    FakeConnectionChecks checks;
    FakeCurrentRoute route;
    FakeRouteLookup routes;
    FakeInterfaceAddresses addresses;
    FakeInterfaceKinds kinds;
    ExitPathSource exitPaths{reader, fetch, clock};
    DiagnosticProbe probe{
        {tools, radio, scanner, exitPaths, checks, route, routes, addresses, kinds, clock}};
};

} // namespace zoradur::test
