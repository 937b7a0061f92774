#include "FilterModel/ProfileNetworkPath.h"

#include "FakeCurrentRoute.h"
#include "FakeInterfaceKinds.h"
#include "Support/QtPrinters.h"

#include <QCryptographicHash>
#include <QVariantList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace PNP = ProfileNetworkPath;

namespace zoradur::ProfileNetworkPath {

void PrintTo(const Route &route, std::ostream *out)
{
    const auto text = [](const std::optional<QString> &value) {
        return value ? value->toStdString() : std::string("none");
    };
    *out << "{key " << text(route.key) << ", signature " << text(route.signature) << ", "
         << route.interface.toStdString() << ", " << route.gateway.toStdString()
         << ", wired router " << text(route.wiredRouter) << '}';
}

} // namespace zoradur::ProfileNetworkPath

namespace {

using Hardware = RouteSnapshot::Service::Hardware;

// The digest written out independently of the code under test.
QString digestOf(const QString &joined)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(joined.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

test::FakeInterfaceKinds macKinds()
{
    test::FakeInterfaceKinds kinds;
    kinds.wifiNames = {u"en0"_s};
    return kinds;
}

RouteSnapshot::Service wifiService()
{
    return {u"en0"_s, u"192.168.1.1"_s, u"A4:2B:B0:1:C2:3D"_s, Hardware::wifi, u"Wi-Fi"_s};
}

RouteSnapshot::Service wiredService()
{
    return {u"en5"_s, u"10.0.0.1"_s, u"0:1b:c:3d:4e:5f"_s, Hardware::wired, u"Office LAN"_s};
}

// A laptop on Wi-Fi whose name the system shows.
RouteSnapshot onWiFi()
{
    RouteSnapshot snapshot;
    snapshot.ipv4PrimaryInterface = u"en0"_s;
    snapshot.ipv6PrimaryInterface = u"en0"_s;
    snapshot.services = {wifiService()};
    snapshot.wifi.insert(u"en0"_s, {u"Café Lumen"_s, u"7F2C9A"_s});
    return snapshot;
}

RouteSnapshot onEthernet()
{
    RouteSnapshot snapshot;
    snapshot.ipv4PrimaryInterface = u"en5"_s;
    snapshot.services = {wiredService()};
    return snapshot;
}

PNP::Route wifiRoute()
{
    return {digestOf(u"Café Lumen|192.168.1.1|en0"_s),
            digestOf(u"7F2C9A|192.168.1.1|en0|Wi-Fi|a4:2b:b0:1:c2:3d"_s), u"en0"_s,
            u"192.168.1.1"_s, std::nullopt};
}

PNP::Route wiredRoute()
{
    return {digestOf(u"SSID unavailable|10.0.0.1|Office LAN|en5|0:1b:c:3d:4e:5f"_s),
            digestOf(u"Wired|10.0.0.1|en5|Ethernet|00:1b:0c:3d:4e:5f"_s), u"en5"_s, u"10.0.0.1"_s,
            u"00:1b:0c:3d:4e:5f"_s};
}

} // namespace

TEST(ProfileNetworkPath, KeyHashesTheJoinedPartsToTwentyFourHexDigits)
{
    // Pinned once against a separate SHA-256 implementation.
    EXPECT_EQ(PNP::key(std::nullopt, u"192.168.1.1"_s, u"en0"_s), u"a7bcbe744eb0322b7a73ee17"_s);
    EXPECT_EQ(PNP::key(u""_s, u"192.168.1.1"_s, u"en0"_s), u"b3ae9865b6c8d2bba81c2d15"_s);
    EXPECT_EQ(PNP::key(u"Café Lumen"_s, u"192.168.1.1"_s, u"en0"_s), u"5585554bd58d4830a3610c6a"_s);

    const struct
    {
        const char *name;
        QString key;
        QString hashed;
    } rows[] = {
        {"the wired parts follow",
         PNP::key(std::nullopt, u"10.0.0.1"_s, u"Office LAN"_s, u"en5"_s, u"a:1b:0:3d:4e:5f"_s),
         u"SSID unavailable|10.0.0.1|Office LAN|en5|a:1b:0:3d:4e:5f"_s},
        {"a missing address leaves an empty last part",
         PNP::key(u"Wired"_s, u"10.0.0.1"_s, u"en5"_s, u"Ethernet"_s, std::nullopt),
         u"Wired|10.0.0.1|en5|Ethernet|"_s},
        {"an address without the wired part is left out",
         PNP::key(u"Lumen"_s, u"10.0.0.1"_s, u"en0"_s, std::nullopt, u"a:b:c:d:e:f"_s),
         u"Lumen|10.0.0.1|en0"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.key, digestOf(row.hashed));
    }
}

TEST(ProfileNetworkPath, NormalisesHardwareAddresses)
{
    const struct
    {
        const char *address;
        std::optional<QString> padded;
        QString compact;
    } rows[] = {
        {"A:B:C:D:E:F", u"0a:0b:0c:0d:0e:0f"_s, u"a:b:c:d:e:f"_s},
        {"0a:1b:00:3d:4e:5f", u"0a:1b:00:3d:4e:5f"_s, u"a:1b:0:3d:4e:5f"_s},
        {"a:b:c:d:e", std::nullopt, u"a:b:c:d:e"_s},
        {"a:b::d:e:f", std::nullopt, u"a:b:d:e:f"_s},
        {"a:b:c:d:e:f:0", std::nullopt, u"a:b:c:d:e:f:0"_s},
        {"0a:1b:00:3d:4e:5g", std::nullopt, u"a:1b:0:3d:4e:5g"_s},
        {"0a:1b:00:3d:4e:100", std::nullopt, u"a:1b:0:3d:4e:100"_s},
        {"+a:1b:00:3d:4e:5f", std::nullopt, u"+a:1b:0:3d:4e:5f"_s},
        {"00ff:1b::3d:4e:5f", std::nullopt, u"ff:1b:3d:4e:5f"_s},
        {"", std::nullopt, u""_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(PNP::paddedMAC(QString::fromLatin1(row.address)), row.padded);
        EXPECT_EQ(PNP::compactMAC(QString::fromLatin1(row.address)), row.compact);
    }
}

TEST(ProfileNetworkPath, ReadsTheOnePhysicalLinkOfTheSnapshot)
{
    const struct
    {
        const char *name;
        std::function<RouteSnapshot()> snapshot;
        std::optional<PNP::Route> route;
    } rows[] = {
        {"Wi-Fi with a readable name", onWiFi, wifiRoute()},
        {"Wi-Fi whose name is hidden keeps its signature",
         [] {
             RouteSnapshot snapshot = onWiFi();
             snapshot.wifi[u"en0"_s].networkName = u"<redacted>"_s;
             return snapshot;
         },
         [] {
             PNP::Route route = wifiRoute();
             route.key.reset();
             return route;
         }()},
        {"Wi-Fi with an empty name and no stored network",
         [] {
             RouteSnapshot snapshot = onWiFi();
             snapshot.wifi[u"en0"_s] = {u""_s, u""_s};
             return snapshot;
         },
         PNP::Route{std::nullopt, std::nullopt, u"en0"_s, u"192.168.1.1"_s, std::nullopt}},
        {"Wi-Fi without a resolved router address has no signature",
         [] {
             RouteSnapshot snapshot = onWiFi();
             snapshot.services[0].routerHardwareAddress.reset();
             return snapshot;
         },
         [] {
             PNP::Route route = wifiRoute();
             route.signature.reset();
             return route;
         }()},
        {"Ethernet", onEthernet, wiredRoute()},
        {"Ethernet without a configuration name",
         [] {
             RouteSnapshot snapshot = onEthernet();
             snapshot.services[0].userDefinedName.reset();
             return snapshot;
         },
         [] {
             PNP::Route route = wiredRoute();
             route.key.reset();
             return route;
         }()},
        {"Ethernet whose router address is unreadable",
         [] {
             RouteSnapshot snapshot = onEthernet();
             snapshot.services[0].routerHardwareAddress = u"0:1b:c:3d:4e"_s;
             return snapshot;
         },
         std::nullopt},
        {"Ethernet whose router address is unresolved",
         [] {
             RouteSnapshot snapshot = onEthernet();
             snapshot.services[0].routerHardwareAddress.reset();
             return snapshot;
         },
         std::nullopt},
        {"Wi-Fi and Ethernet up, Wi-Fi primary",
         [] {
             RouteSnapshot snapshot = onWiFi();
             snapshot.services.prepend(wiredService());
             return snapshot;
         },
         wifiRoute()},
        {"Wi-Fi and Ethernet up under a VPN",
         [] {
             RouteSnapshot snapshot = onWiFi();
             snapshot.ipv4PrimaryInterface = u"utun3"_s;
             snapshot.services.prepend(wiredService());
             return snapshot;
         },
         std::nullopt},
        {"one physical link under a VPN",
         [] {
             RouteSnapshot snapshot = onEthernet();
             snapshot.ipv4PrimaryInterface = u"utun3"_s;
             snapshot.ipv6PrimaryInterface = u"utun3"_s;
             snapshot.services.append({u"utun3"_s, u"10.8.0.1"_s, {}, Hardware::wired, {}});
             return snapshot;
         },
         wiredRoute()},
        {"links without a router are no candidates",
         [] {
             RouteSnapshot snapshot = onWiFi();
             snapshot.ipv4PrimaryInterface = u"utun3"_s;
             snapshot.services.append({u"en5"_s, {}, {}, Hardware::wired, {}});
             return snapshot;
         },
         wifiRoute()},
        {"a physical primary without a router of its own",
         [] {
             RouteSnapshot snapshot = onEthernet();
             snapshot.ipv4PrimaryInterface = u"en0"_s;
             return snapshot;
         },
         std::nullopt},
        {"IPv6 leaves by another physical link",
         [] {
             RouteSnapshot snapshot = onWiFi();
             snapshot.ipv6PrimaryInterface = u"en5"_s;
             return snapshot;
         },
         std::nullopt},
        {"no IPv4 primary",
         [] {
             RouteSnapshot snapshot = onWiFi();
             snapshot.ipv4PrimaryInterface.reset();
             return snapshot;
         },
         std::nullopt},
        {"an empty IPv4 primary",
         [] {
             RouteSnapshot snapshot = onWiFi();
             snapshot.ipv4PrimaryInterface = u""_s;
             return snapshot;
         },
         std::nullopt},
        {"a link of unknown hardware",
         [] {
             RouteSnapshot snapshot = onWiFi();
             snapshot.services[0].hardware.reset();
             return snapshot;
         },
         std::nullopt},
    };
    const test::FakeInterfaceKinds kinds = macKinds();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PNP::route(row.snapshot(), kinds), row.route);
    }
}

TEST(ProfileNetworkPath, ResolvesWiredRoutesByConfirmationAndWiFiByName)
{
    const QString confirmedKey = u"0123456789abcdef01234567"_s;
    const PNP::Route wired = wiredRoute();
    const PNP::Route wifi = wifiRoute();
    PNP::Route hiddenWiFi = wifi;
    hiddenWiFi.key.reset();
    PNP::Route unnamedWired = wired;
    unnamedWired.key.reset();
    const PNP::ConfirmedRoutes confirmed{{*wired.signature, confirmedKey},
                                         {*wifi.signature, confirmedKey}};

    const struct
    {
        const char *name;
        PNP::Route route;
        PNP::ConfirmedRoutes confirmed;
        std::optional<QString> key;
    } rows[] = {
        {"a confirmed wired route", wired, confirmed, confirmedKey},
        {"an unconfirmed wired route", wired, {}, wired.key},
        {"an unnamed confirmed wired route", unnamedWired, confirmed, confirmedKey},
        {"an unnamed unconfirmed wired route", unnamedWired, {}, std::nullopt},
        {"Wi-Fi with a name", wifi, confirmed, wifi.key},
        {"Wi-Fi with a hidden name", hiddenWiFi, confirmed, confirmedKey},
        {"Wi-Fi with a hidden name, unconfirmed", hiddenWiFi, {}, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PNP::resolve(row.route, row.confirmed), row.key);
    }
}

TEST(ProfileNetworkPath, ReadsTheCurrentNetworkAfreshEachTime)
{
    const test::FakeInterfaceKinds kinds = macKinds();
    test::FakeCurrentRoute reader;
    EXPECT_EQ(PNP::current({}, reader, kinds), std::nullopt);

    reader.snapshot = onEthernet();
    const PNP::Route expected = wiredRoute();
    EXPECT_EQ(PNP::currentRoute(reader, kinds), expected);
    EXPECT_EQ(PNP::current({{*expected.signature, u"confirmed"_s}}, reader, kinds), u"confirmed"_s);
    EXPECT_EQ(reader.readCount, 3);
}

TEST(ProfileNetworkPath, DecodesConfirmedRoutesOnlyAsATableOfTexts)
{
    const struct
    {
        const char *name;
        QVariantMap configuration;
        PNP::ConfirmedRoutes confirmed;
    } rows[] = {
        {"a table of texts",
         {{u"confirmedRoutes"_s, QVariantMap{{u"sig-a"_s, u"key-a"_s}, {u"sig-b"_s, u"key-b"_s}}}},
         {{u"sig-a"_s, u"key-a"_s}, {u"sig-b"_s, u"key-b"_s}}},
        {"absent", {{u"networkPolicies"_s, QVariantMap{}}}, {}},
        {"a text", {{u"confirmedRoutes"_s, u"sig-a"_s}}, {}},
        {"a list", {{u"confirmedRoutes"_s, QVariantList{u"sig-a"_s, u"key-a"_s}}}, {}},
        {"one value that is no text",
         {{u"confirmedRoutes"_s, QVariantMap{{u"sig-a"_s, u"key-a"_s}, {u"sig-b"_s, 7}}}},
         {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PNP::confirmedRoutes(row.configuration), row.confirmed);
    }
}
