#include "Platform/Linux/LinuxRouteLookup.h"

#include "FakeRouteLookup.h"
#include "NetlinkMessages.h"
#include "Support/QtPrinters.h"

#include <QHash>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <ostream>

#include <linux/rtnetlink.h>
#include <sys/socket.h>

using namespace zoradur;
using namespace zoradur::test::netlink;
using namespace Qt::Literals::StringLiterals;

namespace zoradur {

void PrintTo(const RouteEgress &egress, std::ostream *out)
{
    *out << (egress.interfaceName ? egress.interfaceName->toStdString() : "nowhere");
}

} // namespace zoradur

namespace {

// The kernel's answer to one route request.
QByteArray routeReply(quint8 type, quint32 interface, quint8 family = AF_INET)
{
    rtmsg header{};
    header.rtm_family = family;
    header.rtm_dst_len = family == AF_INET ? 32 : 128;
    header.rtm_table = RT_TABLE_MAIN;
    header.rtm_type = type;
    return message(RTM_NEWROUTE,
                   bytesOf(header) + attribute(RTA_DST, address({37, 0, 0, 1}))
                       + attribute(RTA_OIF, bytesOf(interface))
                       + attribute(RTA_TABLE, bytesOf(quint32(51820))));
}

QString nameOf(int index)
{
    static const QHash<int, QString> names{{1, u"lo"_s}, {2, u"wlp2s0"_s}, {4, u"wg0"_s}};
    return names.value(index);
}

} // namespace

TEST(LinuxRouteLookup, ReadsWhereTheKernelWouldSendAPacket)
{
    const struct
    {
        const char *name;
        QByteArray reply;
        std::optional<RouteEgress> egress;
    } rows[] = {
        {"through a tunnel's own table", routeReply(RTN_UNICAST, 4), RouteEgress{u"wg0"_s}},
        {"by Wi-Fi", routeReply(RTN_UNICAST, 2, AF_INET6), RouteEgress{u"wlp2s0"_s}},
        {"to the machine itself", routeReply(RTN_LOCAL, 1), RouteEgress{u"lo"_s}},
        {"a blackhole route", routeReply(RTN_BLACKHOLE, 1), RouteEgress{}},
        {"an unreachable route", routeReply(RTN_UNREACHABLE, 1), RouteEgress{}},
        {"no route", error(-ENETUNREACH), RouteEgress{}},
        {"no route to the host", error(-EHOSTUNREACH), RouteEgress{}},
        {"a prohibiting rule", error(-EACCES), RouteEgress{}},
        {"a blackhole route, as the kernel refuses it", error(-EINVAL), RouteEgress{}},
        {"a refusal without permission", error(-EPERM), std::nullopt},
        {"a kernel out of memory", error(-ENOBUFS), std::nullopt},
        {"an interface that is gone", routeReply(RTN_UNICAST, 9), std::nullopt},
        {"an acknowledgement without a route", error(0), std::nullopt},
        {"a reply cut short", routeReply(RTN_UNICAST, 4).chopped(6), std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LinuxRouteLookup::egressFromReply(row.reply, nameOf), row.egress);
    }
}

TEST(LinuxRouteLookup, AsksForOneFullLengthDestination)
{
    const QByteArray ipv4 = address({37, 0, 0, 1});
    const QByteArray body = LinuxRouteLookup::request(ipv4);
    rtmsg header{};
    header.rtm_family = AF_INET;
    header.rtm_dst_len = 32;
    EXPECT_EQ(body, bytesOf(header) + attribute(RTA_DST, ipv4));
    EXPECT_EQ(LinuxRouteLookup::request(QByteArray(16, '\1')).size(),
              qsizetype(sizeof(rtmsg) + RTA_LENGTH(16)));
    EXPECT_TRUE(LinuxRouteLookup::request(QByteArray(5, '\1')).isEmpty());
    EXPECT_TRUE(LinuxRouteLookup::request({}).isEmpty());
}

namespace {

struct Implementation
{
    const char *name;
    std::function<std::shared_ptr<const RouteLookup>()> make;

    friend void PrintTo(const Implementation &implementation, std::ostream *out)
    {
        *out << implementation.name;
    }
};

class RouteLookupContract : public ::testing::TestWithParam<Implementation>
{
protected:
    void SetUp() override
    {
        routes = GetParam().make();
        if (!routes)
            GTEST_SKIP() << "the routing netlink cannot be asked on this system";
    }

    std::shared_ptr<const RouteLookup> routes;
};

const QByteArray loopback = address({127, 0, 0, 1});

} // namespace

TEST_P(RouteLookupContract, KeepsTheMachinesOwnAddressesOnLoopback)
{
    const std::optional<RouteEgress> egress = routes->egress(loopback);
    ASSERT_TRUE(egress);
    EXPECT_EQ(egress->interfaceName, u"lo"_s);
    EXPECT_TRUE(routes->interfaceUp(u"lo"_s));
}

TEST_P(RouteLookupContract, HasNoAnswerForWhatIsNoAddressOrNoInterface)
{
    EXPECT_EQ(routes->egress(QByteArray(5, '\1')), std::nullopt);
    EXPECT_EQ(routes->egress({}), std::nullopt);
    EXPECT_FALSE(routes->interfaceUp(u"zoradur-none0"_s));
    EXPECT_FALSE(routes->interfaceUp(QString()));
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, RouteLookupContract,
    ::testing::Values(Implementation{"Linux",
                                     []() -> std::shared_ptr<const RouteLookup> {
                                         auto reader = std::make_shared<LinuxRouteLookup>();
                                         if (!reader->egress(loopback))
                                             return nullptr;
                                         return reader;
                                     }},
                      Implementation{"Fake",
                                     []() -> std::shared_ptr<const RouteLookup> {
                                         auto fake = std::make_shared<test::FakeRouteLookup>();
                                         fake->ipv4 = RouteEgress{u"en0"_s};
                                         fake->ipv6 = RouteEgress{u"en0"_s};
                                         fake->route = [](const QByteArray &destination)
                                             -> std::optional<std::optional<RouteEgress>> {
                                             if (destination == loopback)
                                                 return RouteEgress{u"lo"_s};
                                             return std::nullopt;
                                         };
                                         fake->upInterfaces = {u"lo"_s, u"en0"_s};
                                         return fake;
                                     }}),
    [](const ::testing::TestParamInfo<Implementation> &info) {
        return std::string(info.param.name);
    });
