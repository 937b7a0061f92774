#include "Platform/Linux/LinuxCurrentRoute.h"

#include "FakeCurrentRoute.h"
#include "FakeInterfaceKinds.h"
#include "FakeWiFiClient.h"
#include "FilterModel/ProfileNetworkPath.h"
#include "NetlinkMessages.h"
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "Platform/Linux/LinuxWiFiClient.h"
#include "Platform/Linux/NetworkManagerCurrentRoute.h"
#include "Support/QtPrinters.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <ostream>

#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using namespace test::netlink;
using KernelRoute = LinuxCurrentRoute::KernelRoute;
using KernelNeighbour = LinuxCurrentRoute::KernelNeighbour;
using KernelTables = LinuxCurrentRoute::KernelTables;
using Hardware = RouteSnapshot::Service::Hardware;

KernelRoute defaultRoute(quint8 family, int interface, QByteArray gateway, quint32 priority,
                         quint32 table = RT_TABLE_MAIN, quint32 flags = 0)
{
    return {family, table, 0, RTN_UNICAST, flags, interface, std::move(gateway), priority};
}

QByteArray routeMessage(const KernelRoute &route)
{
    rtmsg header{};
    header.rtm_family = route.family;
    header.rtm_dst_len = route.destinationLength;
    // The header's byte holds small table numbers only; the attribute holds every one.
    header.rtm_table = route.table < 256 ? quint8(route.table) : quint8(RT_TABLE_UNSPEC);
    header.rtm_type = route.type;
    header.rtm_flags = route.flags;
    QByteArray body = bytesOf(header) + attribute(RTA_TABLE, bytesOf(route.table))
        + attribute(RTA_OIF, bytesOf(quint32(route.outputInterface)));
    if (!route.gateway.isEmpty())
        body += attribute(RTA_GATEWAY, route.gateway);
    body += attribute(RTA_PRIORITY, bytesOf(route.priority));
    return message(RTM_NEWROUTE, body);
}

QByteArray neighbourMessage(const KernelNeighbour &neighbour)
{
    ndmsg header{};
    header.ndm_family = neighbour.family;
    header.ndm_ifindex = neighbour.interfaceIndex;
    header.ndm_state = neighbour.state;
    return message(RTM_NEWNEIGH,
                   bytesOf(header) + attribute(NDA_DST, neighbour.destination)
                       + attribute(NDA_LLADDR, neighbour.hardwareAddress));
}

const QByteArray homeRouter = address({192, 168, 1, 1});
const QByteArray officeRouter = address({10, 0, 0, 1});
const QByteArray officeMAC = address({0x00, 0x1b, 0x0c, 0x3d, 0x4e, 0x5f});

} // namespace

TEST(LinuxCurrentRoute, ReadsRoutesAndNeighboursOfADump)
{
    const KernelRoute wired = defaultRoute(AF_INET, 2, officeRouter, 100);
    const KernelRoute vpn = defaultRoute(AF_INET, 4, {}, 0, 51820);
    const KernelNeighbour router{AF_INET, 2, NUD_REACHABLE, officeRouter, officeMAC};
    const QByteArray link = message(RTM_NEWLINK, QByteArray(16, '\0'));

    const QByteArray dump = routeMessage(wired) + link + routeMessage(vpn)
        + neighbourMessage(router) + done() + routeMessage(wired);
    EXPECT_EQ(LinuxCurrentRoute::parse(dump), (KernelTables{{wired, vpn}, {router}, true}));
    // A part of a dump that continues in the next receive.
    EXPECT_EQ(LinuxCurrentRoute::parse(routeMessage(wired)), (KernelTables{{wired}, {}, false}));
    EXPECT_EQ(LinuxCurrentRoute::parse(error(0) + done()), (KernelTables{{}, {}, true}));
}

TEST(LinuxCurrentRoute, RefusesMessagesThatRunPastTheirBounds)
{
    const QByteArray route = routeMessage(defaultRoute(AF_INET, 2, officeRouter, 100));
    QByteArray shortLength = route;
    shortLength[0] = char(NLMSG_HDRLEN - 1);
    rtmsg header{};
    header.rtm_family = AF_INET;
    const struct
    {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"the kernel refused the request", error(-EPERM)},
        {"a message cut short", route.chopped(4) + done()},
        {"a length below the header's", shortLength},
        {"a header cut short", route + QByteArray(8, '\0')},
        {"a body shorter than the route header",
         message(RTM_NEWROUTE, bytesOf(header).first(8)) + done()},
        {"an attribute longer than its message",
         message(RTM_NEWROUTE, bytesOf(header) + bytesOf(nlattr{64, RTA_OIF}) + bytesOf(2))},
        {"an interface index too short for its type",
         message(RTM_NEWROUTE, bytesOf(header) + attribute(RTA_OIF, QByteArray(2, '\0')))},
        {"a neighbour attribute longer than its message",
         message(RTM_NEWNEIGH, bytesOf(ndmsg{}) + bytesOf(nlattr{32, NDA_LLADDR}) + officeMAC)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LinuxCurrentRoute::parse(row.bytes), std::nullopt);
    }
}

namespace {

// A laptop with a docking-station Ethernet port, Wi-Fi, a WireGuard tunnel in a table of its
// own and a USB Ethernet adapter without a cable.
class LinuxSnapshot : public ::testing::Test
{
protected:
    LinuxSnapshot()
    {
        kinds.setKind(u"enp0s31f6"_s, InterfaceKind::wired);
        kinds.setKind(u"wlp2s0"_s, InterfaceKind::wifi);
        kinds.setKind(u"wg0"_s, InterfaceKind::tunnel);
        kinds.setKind(u"enx00e04c"_s, InterfaceKind::wired);
        wifi.names = {u"wlp2s0"_s};
        wifi.networks.insert(u"wlp2s0"_s, u"Café Lumen"_s);
    }

    RouteSnapshot snapshot(const KernelTables &tables) const
    {
        const QHash<int, QString> names{
            {2, u"enp0s31f6"_s}, {3, u"wlp2s0"_s}, {4, u"wg0"_s}, {5, u"enx00e04c"_s}};
        return LinuxCurrentRoute::snapshot(
            tables, [&names](int index) { return names.value(index); }, kinds, wifi);
    }

    test::FakeInterfaceKinds kinds;
    test::FakeWiFiClient wifi;
};

} // namespace

TEST_F(LinuxSnapshot, TakesTheLiveMainDefaultRoutesAndTheirRouters)
{
    KernelRoute subnet = defaultRoute(AF_INET, 2, {}, 100);
    subnet.destinationLength = 24;
    const QByteArray linkLocalRouter =
        address({0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    const KernelTables tables{
        {
            defaultRoute(AF_INET, 3, homeRouter, 600),
            defaultRoute(AF_INET, 2, officeRouter, 100),
            defaultRoute(AF_INET, 2, address({10, 0, 0, 254}), 200),
            defaultRoute(AF_INET, 4, {}, 0, 51820),
            defaultRoute(AF_INET, 5, address({172, 16, 0, 1}), 50, RT_TABLE_MAIN, RTNH_F_LINKDOWN),
            subnet,
            defaultRoute(AF_INET6, 3, linkLocalRouter, 600),
            defaultRoute(AF_INET6, 2, linkLocalRouter, 100),
        },
        {
            {AF_INET, 2, NUD_REACHABLE, officeRouter, officeMAC},
            {AF_INET, 2, NUD_STALE, homeRouter, address({0xa4, 0x2b, 0xb0, 0x01, 0xc2, 0x3d})},
            {AF_INET, 3, NUD_FAILED, homeRouter, address({0xa4, 0x2b, 0xb0, 0x01, 0xc2, 0x3d})},
        },
        true,
    };
    RouteSnapshot expected;
    expected.ipv4PrimaryInterface = u"enp0s31f6"_s;
    expected.ipv6PrimaryInterface = u"enp0s31f6"_s;
    expected.services = {
        {u"enp0s31f6"_s, u"10.0.0.1"_s, u"00:1b:0c:3d:4e:5f"_s, Hardware::wired, std::nullopt},
        {u"wlp2s0"_s, u"192.168.1.1"_s, std::nullopt, Hardware::wifi, std::nullopt},
    };
    expected.wifi.insert(u"wlp2s0"_s, {u"Café Lumen"_s, std::nullopt});

    const RouteSnapshot read = snapshot(tables);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(wifi.networkRequests, QStringList{u"wlp2s0"_s});

    // The kernel keeps no name for a wired configuration, so from its reading alone the wired
    // network is known by its confirmed signature.
    const std::optional<ProfileNetworkPath::Route> route = ProfileNetworkPath::route(read, kinds);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->key, std::nullopt);
    EXPECT_EQ(route->wiredRouter, u"00:1b:0c:3d:4e:5f"_s);
    EXPECT_EQ(route->signature,
              ProfileNetworkPath::key(u"Wired"_s, u"10.0.0.1"_s, u"enp0s31f6"_s, u"Ethernet"_s,
                                      u"00:1b:0c:3d:4e:5f"_s));
}

TEST_F(LinuxSnapshot, ATunnelWithoutARouterIsPrimaryButNoLinkOfItsOwn)
{
    const KernelTables tables{
        {defaultRoute(AF_INET, 3, homeRouter, 600), defaultRoute(AF_INET, 4, {}, 0)}, {}, true};
    const RouteSnapshot read = snapshot(tables);
    EXPECT_EQ(read.ipv4PrimaryInterface, u"wg0"_s);
    EXPECT_EQ(read.ipv6PrimaryInterface, std::nullopt);
    ASSERT_EQ(read.services.size(), 1);
    EXPECT_EQ(read.services[0].interfaceName, u"wlp2s0"_s);

    EXPECT_EQ(snapshot({}), RouteSnapshot{});
}

namespace {

// The interface of the main table's default route with the lowest metric, read from the
// kernel's text table rather than by netlink; empty when there is none.
QString defaultRouteInterface()
{
    QFile table(u"/proc/net/route"_s);
    if (!table.open(QIODevice::ReadOnly))
        return {};
    QString interface;
    qulonglong best = 0;
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 8 || fields[1] != "00000000" || fields[7] != "00000000"
            || (fields[3].toUInt(nullptr, 16) & 0x1) == 0)
            continue;
        const qulonglong metric = fields[6].toULongLong();
        if (interface.isEmpty() || metric < best) {
            interface = QString::fromUtf8(fields[0]);
            best = metric;
        }
    }
    return interface;
}

struct Subject
{
    std::shared_ptr<const CurrentRoute> reader;
    QString primary;
};

struct Implementation
{
    const char *name;
    // None when the machine lacks what the implementation reads.
    std::function<std::optional<Subject>()> make;

    friend void PrintTo(const Implementation &implementation, std::ostream *out)
    {
        *out << implementation.name;
    }
};

class CurrentRouteContract : public ::testing::TestWithParam<Implementation>
{
protected:
    void SetUp() override
    {
        subject = GetParam().make();
        if (!subject)
            GTEST_SKIP() << "no default route on this system";
    }

    std::optional<Subject> subject;
};

} // namespace

TEST_P(CurrentRouteContract, NamesThePrimaryInterfaceAndEachLinkWithItsRouter)
{
    const std::optional<RouteSnapshot> snapshot = subject->reader->read();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->ipv4PrimaryInterface, subject->primary);
    for (const RouteSnapshot::Service &service : snapshot->services) {
        EXPECT_TRUE(service.interfaceName && !service.interfaceName->isEmpty());
        EXPECT_TRUE(service.router && !service.router->isEmpty());
        EXPECT_TRUE(service.hardware);
        EXPECT_TRUE(!service.routerHardwareAddress || !service.routerHardwareAddress->isEmpty());
    }
    for (auto wifi = snapshot->wifi.cbegin(); wifi != snapshot->wifi.cend(); ++wifi) {
        SCOPED_TRACE(qPrintable(wifi.key()));
        EXPECT_TRUE(std::any_of(snapshot->services.cbegin(), snapshot->services.cend(),
                                [&wifi](const RouteSnapshot::Service &service) {
                                    return service.interfaceName == wifi.key()
                                        && service.hardware == Hardware::wifi;
                                }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, CurrentRouteContract,
    ::testing::Values(Implementation{"Linux",
                                     []() -> std::optional<Subject> {
                                         const QString primary = defaultRouteInterface();
                                         if (primary.isEmpty())
                                             return std::nullopt;
                                         struct Reader
                                         {
                                             LinuxInterfaceKinds kinds;
                                             LinuxWiFiClient wifi;
                                             LinuxCurrentRoute reader{kinds, wifi};
                                         };
                                         const auto reader = std::make_shared<Reader>();
                                         return Subject{{reader, &reader->reader}, primary};
                                     }},
                      Implementation{"NetworkManager",
                                     []() -> std::optional<Subject> {
                                         const QString primary = defaultRouteInterface();
                                         if (primary.isEmpty())
                                             return std::nullopt;
                                         struct Reader
                                         {
                                             LinuxInterfaceKinds kinds;
                                             LinuxWiFiClient wifi;
                                             LinuxCurrentRoute kernel{kinds, wifi};
                                             NetworkManagerCurrentRoute reader{kernel};
                                         };
                                         const auto reader = std::make_shared<Reader>();
                                         return Subject{{reader, &reader->reader}, primary};
                                     }},
                      Implementation{
                          "Fake",
                          []() -> std::optional<Subject> {
                              auto fake = std::make_shared<test::FakeCurrentRoute>();
                              fake->snapshot.emplace();
                              fake->snapshot->ipv4PrimaryInterface = u"en0"_s;
                              fake->snapshot->services = {{u"en0"_s, u"192.168.1.1"_s,
                                                           u"a4:2b:b0:1:c2:3d"_s, Hardware::wifi,
                                                           u"Wi-Fi"_s}};
                              fake->snapshot->wifi.insert(u"en0"_s, {u"Lumen"_s, u"7F2C9A"_s});
                              return Subject{fake, u"en0"_s};
                          }}),
    [](const ::testing::TestParamInfo<Implementation> &info) {
        return std::string(info.param.name);
    });
