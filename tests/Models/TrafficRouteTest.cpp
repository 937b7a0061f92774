#include "Models/TrafficRoute.h"
#include "Models/JsonCoding.h"
#include "Models/ProxyRouting.h"

#include "FakeInterfaceKinds.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(TrafficRoute, SplitsEndpointsIntoAddressAndPort)
{
    struct Row
    {
        const char *name;
        QString endpoint;
        bool dotForm;
        QString address;
        QString port;
    };
    const Row rows[] = {
        {"ipv4", u"192.168.1.20:443"_s, false, u"192.168.1.20"_s, u"443"_s},
        {"ipv6 with zone", u"fe80::1%en0.5353"_s, true, u"fe80::1"_s, u"5353"_s},
        {"ipv4-mapped ipv6", u"::ffff:10.0.0.2.80"_s, true, u"10.0.0.2"_s, u"80"_s},
        {"unconnected", u"*:*"_s, false, u"*"_s, u"*"_s},
        {"unconnected ipv6", u"*.*"_s, true, u"*"_s, u"*"_s},
        {"no separator keeps zone and prefix", u"::ffff:abcd%lo0"_s, true, u"::ffff:abcd%lo0"_s,
         u""_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const SocketEndpoint endpoint = parseSocketEndpoint(row.endpoint, row.dotForm);
        EXPECT_EQ(endpoint.address.toString(), row.address);
        EXPECT_EQ(endpoint.port.toString(), row.port);
    }
}

TEST(TrafficRoute, ClassifiesSocketRows)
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

TEST(TrafficRoute, AsksTheInterfaceClassifierAboutTunnels)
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

TEST(TrafficRoute, TellsNonRoutableAndLocalAddresses)
{
    struct Row
    {
        const char *address;
        bool nonRoutable;
        bool local;
    };
    const Row rows[] = {
        {"127.5.5.5", true, true},    {"224.0.0.1", true, true},   {"255.255.255.255", true, true},
        {"169.254.1.1", true, true},  {"0.0.0.0", true, true},     {"0.0.0.1", false, false},
        {"10.1.2.3", false, true},    {"172.16.0.1", false, true}, {"172.32.0.1", false, false},
        {"192.168.0.1", false, true}, {"8.8.8.8", false, false},   {"001.2.3.4", false, false},
        {"::1", true, true},          {"::", true, true},          {"FF02::1", true, true},
        {"fe80::1", true, true},      {"FEBF::1", true, true},     {"fec0::1", false, false},
        {"fd00::1", false, true},     {"FC00::1", false, true},    {"2001:db8::1", false, false},
        {"f", false, false},          {"1.2.3.4.5", false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.address);
        const QString address = QString::fromLatin1(row.address);
        EXPECT_EQ(isNonRoutableAddress(address), row.nonRoutable);
        EXPECT_EQ(isLocalAddress(address), row.local);
    }
}

TEST(TrafficRoute, CodesAsItsRawValue)
{
    EXPECT_EQ(json::encode(TrafficRoute::tunnel)->toString(), u"tunnel"_s);
    EXPECT_EQ(*json::decode<TrafficRoute>(QJsonValue(u"local"_s)), TrafficRoute::local);
    for (const QString &text : {u"Local"_s, u"vpn"_s, u""_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(json::decode<TrafficRoute>(QJsonValue(text)).ok());
    }
}

TEST(TrafficRoute, ListensForDiscoveryOnTenPorts)
{
    EXPECT_EQ(discoveryPorts().size(), 10);
    for (const QString &port : {u"5353"_s, u"5355"_s, u"1900"_s, u"137"_s, u"138"_s, u"67"_s,
                                u"68"_s, u"546"_s, u"547"_s, u"3702"_s})
        EXPECT_TRUE(discoveryPorts().contains(port)) << port.toStdString();
}
