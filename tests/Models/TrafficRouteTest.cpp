#include "Models/TrafficRoute.h"
#include "Models/JsonCoding.h"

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
