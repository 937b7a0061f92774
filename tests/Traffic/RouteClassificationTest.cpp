#include "Traffic/RouteClassification.h"
#include "Models/ProxyRouting.h"

#include "FakeInterfaceKinds.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(RouteClassification, ClassifiesSocketRows)
{
    struct Row
    {
        const char *name;
        QString remote;
        QString remotePort;
        QString localPort;
        QString interface;
        TrafficRoute route;
    };
    const Row rows[] = {
        {"loopback to a proxy", u"127.0.0.1"_s, u"7890"_s, u"50000"_s, u"lo0"_s,
         TrafficRoute::internet},
        {"ipv6 loopback to a proxy", u"::1"_s, u"7890"_s, u"50000"_s, u"lo0"_s,
         TrafficRoute::internet},
        {"localhost to a proxy", u"localhost"_s, u"7890"_s, u"50000"_s, u"lo0"_s,
         TrafficRoute::internet},
        {"loopback elsewhere", u"127.0.0.1"_s, u"8080"_s, u"50000"_s, u"lo0"_s,
         TrafficRoute::local},
        {"peer link", u"8.8.8.8"_s, u"443"_s, u"50000"_s, u"awdl0"_s, TrafficRoute::local},
        {"low-latency link", u"8.8.8.8"_s, u"443"_s, u"50000"_s, u"llw0"_s, TrafficRoute::local},
        {"listening on mdns", u"*"_s, u"*"_s, u"5353"_s, u"en0"_s, TrafficRoute::local},
        {"listening on a tunnel", u"*"_s, u"*"_s, u"443"_s, u"utun3"_s, TrafficRoute::tunnel},
        {"listening elsewhere", u"*"_s, u"*"_s, u"443"_s, u"en0"_s, TrafficRoute::internet},
        {"private resolver", u"10.0.0.1"_s, u"53"_s, u"50000"_s, u"en0"_s, TrafficRoute::internet},
        {"private host", u"10.0.0.1"_s, u"445"_s, u"50000"_s, u"en0"_s, TrafficRoute::local},
        {"private host behind a tunnel", u"10.0.0.1"_s, u"445"_s, u"50000"_s, u"utun0"_s,
         TrafficRoute::tunnel},
        {"top of 172.16/12", u"172.31.255.1"_s, u"443"_s, u"50000"_s, u"en0"_s,
         TrafficRoute::local},
        {"past 172.16/12", u"172.32.0.1"_s, u"443"_s, u"50000"_s, u"en0"_s, TrafficRoute::internet},
        {"192.168/16", u"192.168.4.1"_s, u"80"_s, u"50000"_s, u"en0"_s, TrafficRoute::local},
        {"link-local before the tunnel", u"169.254.3.4"_s, u"443"_s, u"50000"_s, u"utun0"_s,
         TrafficRoute::local},
        {"multicast", u"224.0.0.251"_s, u"5353"_s, u"5353"_s, u"utun0"_s, TrafficRoute::local},
        {"unspecified", u"0.0.0.0"_s, u"0"_s, u"68"_s, u"en0"_s, TrafficRoute::local},
        {"public", u"8.8.8.8"_s, u"443"_s, u"50000"_s, u"en0"_s, TrafficRoute::internet},
        {"public through a tunnel", u"8.8.8.8"_s, u"443"_s, u"50000"_s, u"ipsec0"_s,
         TrafficRoute::tunnel},
        {"group above 255 is no ipv4", u"256.1.1.1"_s, u"443"_s, u"50000"_s, u"en0"_s,
         TrafficRoute::internet},
        {"three groups is no ipv4", u"1.2.3"_s, u"443"_s, u"50000"_s, u"utun0"_s,
         TrafficRoute::tunnel},
        {"four-digit group is no ipv4", u"0127.0.0.1"_s, u"443"_s, u"50000"_s, u"en0"_s,
         TrafficRoute::internet},
        {"ipv6 link-local upper case", u"FE80::2"_s, u"443"_s, u"50000"_s, u"en0"_s,
         TrafficRoute::local},
        {"ipv6 multicast on a tunnel", u"ff02::fb"_s, u"5353"_s, u"5353"_s, u"utun0"_s,
         TrafficRoute::local},
        {"unique-local resolver", u"fd12::1"_s, u"53"_s, u"50000"_s, u"en0"_s,
         TrafficRoute::internet},
        {"unique-local host", u"fd12::1"_s, u"443"_s, u"50000"_s, u"en0"_s, TrafficRoute::local},
        {"unique-local behind a tunnel", u"fd12::1"_s, u"443"_s, u"50000"_s, u"utun0"_s,
         TrafficRoute::tunnel},
        {"public ipv6", u"2001:db8::1"_s, u"443"_s, u"50000"_s, u"en0"_s, TrafficRoute::internet},
    };
    ProxyRouting proxies;
    proxies.setPorts({u"7890"_s});
    const test::FakeInterfaceKinds kinds;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            classifyRoute(proxies, kinds, row.remote, row.remotePort, row.localPort, row.interface),
            row.route);
    }
}

TEST(RouteClassification, AsksTheInterfaceClassifierAboutTunnels)
{
    test::FakeInterfaceKinds kinds;
    for (const QString &name : {u"tap0"_s, u"ppp0"_s, u"utun2"_s, u"ipsec1"_s, u"tun0"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(isTunnelInterface(kinds, name));
    }
    EXPECT_FALSE(isTunnelInterface(kinds, u"en0"));
    EXPECT_FALSE(isTunnelInterface(kinds, u"bridge0"));

    kinds.setKind(u"wg0"_s, InterfaceKind::tunnel);
    EXPECT_TRUE(isTunnelInterface(kinds, u"wg0"));
    const ProxyRouting proxies;
    EXPECT_EQ(classifyRoute(proxies, kinds, u"8.8.8.8", u"443", u"50000", u"wg0"),
              TrafficRoute::tunnel);
}
