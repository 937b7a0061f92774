#include "Platform/Linux/NetworkManagerCurrentRoute.h"

#include "FakeCurrentRoute.h"
#include "FakeInterfaceKinds.h"
#include "FilterModel/ProfileNetworkPath.h"
#include "FakeNetworkManager.h"
#include "Support/QtPrinters.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Link = NetworkManagerCurrentRoute::Link;
using Objects = NetworkManagerCurrentRoute::Objects;
using Hardware = RouteSnapshot::Service::Hardware;

const QString manager = u"/org/freedesktop/NetworkManager"_s;
const QString wiredConnection = u"/org/freedesktop/NetworkManager/ActiveConnection/1"_s;
const QString wifiConnection = u"/org/freedesktop/NetworkManager/ActiveConnection/2"_s;
const QString vpnConnection = u"/org/freedesktop/NetworkManager/ActiveConnection/3"_s;
const QString activatingConnection = u"/org/freedesktop/NetworkManager/ActiveConnection/4"_s;
const QString dockDevice = u"/org/freedesktop/NetworkManager/Devices/2"_s;
const QString wifiDevice = u"/org/freedesktop/NetworkManager/Devices/3"_s;
const QString usbDevice = u"/org/freedesktop/NetworkManager/Devices/5"_s;
const QString accessPoint = u"/org/freedesktop/NetworkManager/AccessPoint/17"_s;

const QString dockProfile = u"3f1c7a52-9d0e-4c1b-8a55-0e6f2b7d9c41"_s;
const QString wifiProfile = u"7f2c9a10-4b3e-4d5a-9c2f-61e8a0b3d7e5"_s;

using test::activeConnections;
using test::path;
using test::paths;

QVariantMap activeConnection(const QString &id, const QString &uuid, const QString &type,
                             const QString &device, uint state = 2, bool vpn = false)
{
    return {{u"Id"_s, id},       {u"Uuid"_s, uuid},
            {u"Type"_s, type},   {u"Devices"_s, paths({device})},
            {u"State"_s, state}, {u"Vpn"_s, vpn}};
}

QVariantMap device(const QString &interface, uint type)
{
    return {{u"Interface"_s, interface}, {u"IpInterface"_s, interface}, {u"DeviceType"_s, type}};
}

// A laptop on a docking station's Ethernet and on Wi-Fi, with a VPN over the Wi-Fi and a USB
// Ethernet adapter still coming up, as NetworkManager describes it.
Objects laptop()
{
    QVariantMap wifi = device(u"wlp2s0"_s, 2);
    wifi.insert(u"ActiveAccessPoint"_s, path(accessPoint));
    return {
        {manager,
         {{u"ActiveConnections"_s,
           paths({wiredConnection, wifiConnection, vpnConnection, activatingConnection})}}},
        {wiredConnection,
         activeConnection(u"Office dock"_s, dockProfile, u"802-3-ethernet"_s, dockDevice)},
        {wifiConnection,
         activeConnection(u"Lumen upstairs"_s, wifiProfile, u"802-11-wireless"_s, wifiDevice)},
        {vpnConnection,
         activeConnection(u"Work"_s, u"c0ffee00-0000-4000-8000-000000000001"_s, u"vpn"_s,
                          wifiDevice, 2, true)},
        {activatingConnection,
         activeConnection(u"Guest"_s, u"c0ffee00-0000-4000-8000-000000000002"_s,
                          u"802-3-ethernet"_s, usbDevice, 1)},
        {dockDevice, device(u"enp0s31f6"_s, 1)},
        {wifiDevice, wifi},
        {usbDevice, device(u"enx00e04c"_s, 1)},
        {accessPoint, {{u"Ssid"_s, u"Café Lumen"_s.toUtf8()}}},
    };
}

const QList<Link> laptopLinks{
    {u"enp0s31f6"_s, Hardware::wired, u"Office dock"_s, dockProfile, std::nullopt},
    {u"wlp2s0"_s, Hardware::wifi, u"Lumen upstairs"_s, wifiProfile, u"Café Lumen"_s},
};

// The kernel's reading of the same laptop (the adapter without a cable has no route; the Wi-Fi
// name was not readable), and one more wired link that NetworkManager does not manage.
RouteSnapshot kernelReading()
{
    RouteSnapshot snapshot;
    snapshot.ipv4PrimaryInterface = u"enp0s31f6"_s;
    snapshot.services = {
        {u"enp0s31f6"_s, u"10.0.0.1"_s, u"00:1b:0c:3d:4e:5f"_s, Hardware::wired, std::nullopt},
        {u"wlp2s0"_s, u"192.168.1.1"_s, u"a4:2b:b0:01:c2:3d"_s, Hardware::wifi, std::nullopt},
        {u"eth9"_s, u"172.16.0.1"_s, std::nullopt, Hardware::wired, std::nullopt},
    };
    snapshot.wifi.insert(u"wlp2s0"_s, {std::nullopt, std::nullopt});
    return snapshot;
}

RouteSnapshot namedReading()
{
    RouteSnapshot snapshot = kernelReading();
    snapshot.services[0].userDefinedName = u"Office dock"_s;
    snapshot.services[1].userDefinedName = u"Lumen upstairs"_s;
    snapshot.wifi[u"wlp2s0"_s] = {u"Café Lumen"_s, wifiProfile};
    return snapshot;
}

} // namespace

TEST(NetworkManagerCurrentRoute, TakesTheLinkOfEachActiveConnectionThatIsUp)
{
    const Objects objects = laptop();
    EXPECT_EQ(NetworkManagerCurrentRoute::links(activeConnections(objects), objects), laptopLinks);
    EXPECT_EQ(NetworkManagerCurrentRoute::links({}, objects), QList<Link>{});
}

TEST(NetworkManagerCurrentRoute, CountsAnswersOfAnotherTypeAsMissing)
{
    const struct
    {
        const char *name;
        QString object;
        QString property;
        QVariant value;
        // The Wi-Fi link as read then; none when it is left out.
        std::optional<Link> expected;
    } rows[] = {
        {"devices as texts", wifiConnection, u"Devices"_s, QStringList{wifiDevice}, std::nullopt},
        {"a signed state", wifiConnection, u"State"_s, 2, std::nullopt},
        {"a device that is not there", wifiConnection, u"Devices"_s,
         paths({u"/org/freedesktop/NetworkManager/Devices/99"_s}), std::nullopt},
        {"no IP interface", wifiDevice, u"IpInterface"_s, QString(),
         Link{u"wlp2s0"_s, Hardware::wifi, u"Lumen upstairs"_s, wifiProfile, u"Café Lumen"_s}},
        {"a network name as text", accessPoint, u"Ssid"_s, u"Café Lumen"_s,
         Link{u"wlp2s0"_s, Hardware::wifi, u"Lumen upstairs"_s, wifiProfile, std::nullopt}},
        {"a network name that is not UTF-8", accessPoint, u"Ssid"_s, QByteArray("Caf\xe9"),
         Link{u"wlp2s0"_s, Hardware::wifi, u"Lumen upstairs"_s, wifiProfile, std::nullopt}},
        {"no access point joined", wifiDevice, u"ActiveAccessPoint"_s, path(u"/"_s),
         Link{u"wlp2s0"_s, Hardware::wifi, u"Lumen upstairs"_s, wifiProfile, std::nullopt}},
        {"no type", wifiConnection, u"Type"_s, 80211,
         Link{u"wlp2s0"_s, std::nullopt, u"Lumen upstairs"_s, wifiProfile, std::nullopt}},
        {"IP over another interface", wifiDevice, u"IpInterface"_s, u"ppp0"_s,
         Link{u"ppp0"_s, Hardware::wifi, u"Lumen upstairs"_s, wifiProfile, u"Café Lumen"_s}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Objects objects = laptop();
        objects[row.object].insert(row.property, row.value);
        const QList<Link> links =
            NetworkManagerCurrentRoute::links({QDBusObjectPath(wifiConnection)}, objects);
        EXPECT_EQ(links, row.expected ? QList<Link>{*row.expected} : QList<Link>{});
    }
}

TEST(NetworkManagerCurrentRoute, NamesTheKernelsLinksSoThatAWiredNetworkHasAKey)
{
    const RouteSnapshot named = NetworkManagerCurrentRoute::named(kernelReading(), laptopLinks);
    EXPECT_EQ(named, namedReading());

    test::FakeInterfaceKinds kinds;
    kinds.setKind(u"enp0s31f6"_s, InterfaceKind::wired);
    kinds.setKind(u"wlp2s0"_s, InterfaceKind::wifi);
    kinds.setKind(u"eth9"_s, InterfaceKind::wired);
    const std::optional<ProfileNetworkPath::Route> wired = ProfileNetworkPath::route(named, kinds);
    ASSERT_TRUE(wired);
    EXPECT_EQ(wired->key,
              ProfileNetworkPath::key(std::nullopt, u"10.0.0.1"_s, u"Office dock"_s, u"enp0s31f6"_s,
                                      u"0:1b:c:3d:4e:5f"_s));

    // On Wi-Fi the stored connection's identifier gives the signature the kernel alone cannot.
    RouteSnapshot onWiFi = named;
    onWiFi.ipv4PrimaryInterface = u"wlp2s0"_s;
    const std::optional<ProfileNetworkPath::Route> wifi = ProfileNetworkPath::route(onWiFi, kinds);
    ASSERT_TRUE(wifi);
    EXPECT_EQ(wifi->key, ProfileNetworkPath::key(u"Café Lumen"_s, u"192.168.1.1"_s, u"wlp2s0"_s));
    EXPECT_EQ(wifi->signature,
              ProfileNetworkPath::key(wifiProfile, u"192.168.1.1"_s, u"wlp2s0"_s, u"Wi-Fi"_s,
                                      u"a4:2b:b0:01:c2:3d"_s));
}

TEST(NetworkManagerCurrentRoute, KeepsTheKernelsReadingWhereItsLinkSaysOtherwise)
{
    // A hidden network's access point gives no name, and the kernel's stands; a link the
    // kernel took for Wi-Fi that the connection says is wired loses its Wi-Fi reading.
    QList<Link> links = laptopLinks;
    links[1].networkName.reset();
    links.append(Link{u"eth9"_s, Hardware::wifi, u"Attic"_s, u"attic"_s, u"Attic"_s});
    RouteSnapshot kernel = kernelReading();
    kernel.wifi[u"wlp2s0"_s].networkName = u"Café Lumen"_s;
    kernel.services[0].hardware = Hardware::wifi;
    kernel.wifi.insert(u"enp0s31f6"_s, {u"Dock"_s, std::nullopt});

    const RouteSnapshot named = NetworkManagerCurrentRoute::named(kernel, links);
    EXPECT_EQ(named.services[0].hardware, Hardware::wired);
    EXPECT_FALSE(named.wifi.contains(u"enp0s31f6"_s));
    EXPECT_EQ(named.wifi.value(u"wlp2s0"_s).networkName, u"Café Lumen"_s);
    EXPECT_EQ(named.services[2].hardware, Hardware::wifi);
    EXPECT_EQ(named.wifi.value(u"eth9"_s), (RouteSnapshot::WiFi{u"Attic"_s, u"attic"_s}));
}

namespace {

class NetworkManagerOnBus : public test::NetworkManagerBus
{
protected:
    void SetUp() override
    {
        test::NetworkManagerBus::SetUp();
        kernel.snapshot = kernelReading();
    }

    test::FakeCurrentRoute kernel;
};

} // namespace

TEST_F(NetworkManagerOnBus, NamesTheKernelsReadingWithTheServicesAnswers)
{
    serve(laptop());
    const NetworkManagerCurrentRoute reader(kernel, bus.connect());
    EXPECT_EQ(reader.read(), namedReading());
    EXPECT_EQ(kernel.readCount, 1);
}

TEST_F(NetworkManagerOnBus, AsksAgainOnceTheKernelsReadingChanges)
{
    serve(laptop());
    const NetworkManagerCurrentRoute reader(kernel, bus.connect());
    const auto asked = [this] {
        return services.back()->calls.load();
    };
    EXPECT_EQ(reader.read(), namedReading());
    const int first = asked();
    EXPECT_EQ(reader.read(), namedReading());
    EXPECT_EQ(asked(), first);
    EXPECT_EQ(kernel.readCount, 2);

    // Another router on the same link.
    kernel.snapshot->services[0].routerHardwareAddress = u"00:1b:0c:3d:4e:60"_s;
    RouteSnapshot expected = namedReading();
    expected.services[0].routerHardwareAddress = u"00:1b:0c:3d:4e:60"_s;
    EXPECT_EQ(reader.read(), expected);
    EXPECT_EQ(asked(), 2 * first);

    // An answer naming another Wi-Fi network than the kernel has joined comes from the middle
    // of a change and serves one reading only.
    kernel.snapshot->wifi[u"wlp2s0"_s].networkName = u"Lumen Guest"_s;
    (void)reader.read();
    EXPECT_EQ(asked(), 3 * first);
    (void)reader.read();
    EXPECT_EQ(asked(), 4 * first);

    const NetworkManagerCurrentRoute alwaysAsking(kernel, bus.connect(), {.maximumAge = 0ms});
    (void)alwaysAsking.read();
    kernel.snapshot = kernelReading();
    EXPECT_EQ(alwaysAsking.read(), namedReading());
    EXPECT_EQ(asked(), 6 * first);
}

TEST_F(NetworkManagerOnBus, KeepsTheKernelsReadingWithoutAnAnswer)
{
    const NetworkManagerCurrentRoute withoutService(kernel, bus.connect());
    EXPECT_EQ(withoutService.read(), kernelReading());
    const NetworkManagerCurrentRoute withoutBus(kernel, QDBusConnection(u"no-such-bus"_s));
    EXPECT_EQ(withoutBus.read(), kernelReading());

    // An object gone between two calls spoils the whole answer rather than half of it; the
    // next reading asks again, since the service is there and in the middle of a change.
    Objects objects = laptop();
    objects.remove(accessPoint);
    serve(objects);
    const NetworkManagerCurrentRoute reader(kernel, bus.connect());
    EXPECT_EQ(reader.read(), kernelReading());
    serve(laptop());
    EXPECT_EQ(reader.read(), namedReading());

    kernel.snapshot.reset();
    EXPECT_EQ(reader.read(), std::nullopt);
}

TEST_F(NetworkManagerOnBus, GivesUpOnAServiceThatStopsAnswering)
{
    // Stopping at the first call, and after the manager and the first connection answered:
    // the time-out covers the reading as a whole.
    for (const int answered : {0, 2}) {
        SCOPED_TRACE(answered);
        serve(laptop(), answered);
        const NetworkManagerCurrentRoute reader(kernel, bus.connect(), {.timeout = 300ms});
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(reader.read(), kernelReading());
        // Far below the bus's own time-out of 25 seconds.
        EXPECT_LT(elapsed.elapsed(), 5000);

        // The readings that follow leave the silent service alone for a while.
        const int calls = services.back()->calls;
        EXPECT_EQ(calls, answered + 1);
        EXPECT_EQ(reader.read(), kernelReading());
        EXPECT_EQ(services.back()->calls, calls);
    }

    const NetworkManagerCurrentRoute askingAgain(kernel, bus.connect(),
                                                 {.timeout = 300ms, .quietPeriod = 0ms});
    EXPECT_EQ(askingAgain.read(), kernelReading());
    const int calls = services.back()->calls;
    EXPECT_EQ(askingAgain.read(), kernelReading());
    EXPECT_GT(services.back()->calls, calls);
}
