#include "ZoradurFilter/FlowEndpoint.h"
#include "ZoradurFilter/OpenFlowSweepTrigger.h"
#include "ZoradurFilter/OpenFlowTable.h"
#include "ZoradurFilter/TunnelLink.h"

#include "FakeInterfaceKinds.h"
#include "FakeRouteLookup.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Endpoint = SocketFlow::RemoteEndpoint;

SocketFlow flowTo(std::optional<Endpoint> endpoint, std::optional<QString> hostname = std::nullopt)
{
    SocketFlow flow;
    flow.socketProtocol = 6;
    flow.remoteEndpoint = std::move(endpoint);
    flow.remoteHostname = std::move(hostname);
    return flow;
}

} // namespace

TEST(FlowEndpoint, ReadsHostAndPortOnlyFromHostAndPortEndpoints)
{
    const SocketFlow plain = flowTo(Endpoint{Endpoint::Kind::hostPort, u"2001:db8::1"_s, 443});
    EXPECT_EQ(FlowEndpoint::remote(&plain),
              (FlowEndpoint::Texts{u"2001:db8::1"_s, u"443"_s}));
    const SocketFlow service = flowTo(Endpoint{Endpoint::Kind::other, u"_http._tcp"_s, 0});
    EXPECT_EQ(FlowEndpoint::remote(&service), FlowEndpoint::Texts{});
    EXPECT_EQ(FlowEndpoint::remote(nullptr), FlowEndpoint::Texts{});
    SocketFlow notSocket = plain;
    notSocket.isSocket = false;
    EXPECT_EQ(FlowEndpoint::remote(&notSocket), FlowEndpoint::Texts{});
}

TEST(FlowEndpoint, EventTextFallsBackAndPrefersAnOwnHostName)
{
    const SocketFlow plain = flowTo(Endpoint{Endpoint::Kind::hostPort, u"192.0.2.1"_s, 443});
    EXPECT_EQ(FlowEndpoint::eventText(plain), u"192.0.2.1:443"_s);
    EXPECT_EQ(FlowEndpoint::eventText(plain, u"tracker.example"_s), u"tracker.example:443"_s);
    EXPECT_EQ(FlowEndpoint::eventText(plain, u"198.51.100.7"_s), u"192.0.2.1:443"_s);
    EXPECT_EQ(FlowEndpoint::eventText(flowTo(std::nullopt, u"named.example"_s)),
              u"named.example"_s);
    SocketFlow url = flowTo(std::nullopt);
    url.urlHost = u"url.example"_s;
    EXPECT_EQ(FlowEndpoint::eventText(url), u"url.example"_s);
    EXPECT_EQ(FlowEndpoint::eventText(flowTo(std::nullopt)), u"Unknown endpoint"_s);
}

TEST(TunnelLink, ReusesOneAnswerPerNameForASecond)
{
    test::ManualClock clock;
    test::FakeRouteLookup routes;
    test::FakeInterfaceKinds kinds;
    kinds.setKind(u"wg0"_s, InterfaceKind::tunnel);
    kinds.setKind(u"wg1"_s, InterfaceKind::tunnel);
    routes.upInterfaces = {u"wg0"_s, u"wg1"_s};
    routes.ipv4 = RouteEgress{u"wg0"_s};
    routes.ipv6 = RouteEgress{u"wg0"_s};
    TunnelLink link(routes, kinds, clock);

    EXPECT_TRUE(link.isUp(u"wg0"_s));
    const qsizetype asked = routes.lookups.size();
    routes.ipv4 = RouteEgress{u"eth0"_s};
    clock.advance(0.9);
    EXPECT_TRUE(link.isUp(u"wg0"_s));
    EXPECT_EQ(routes.lookups.size(), asked);
    EXPECT_FALSE(link.isUp(u"wg1"_s)) << "an answer for one tunnel says nothing of another";
    EXPECT_FALSE(link.isUp(u"wg0"_s)) << "another name in between checks again";

    routes.lookups.clear();
    routes.upInterfaces.clear();
    clock.advance(1);
    EXPECT_FALSE(link.isUp(u"wg0"_s));
    EXPECT_TRUE(routes.lookups.isEmpty()) << "a down interface reads no routes";
}

TEST(OpenFlowTable, PrunesReleasedFlowsOnlyWhenRoomIsNeeded)
{
    EXPECT_EQ(OpenFlowTable<int>(0).capacity(), 1);
    OpenFlowTable<int> table(2);
    auto first = std::make_shared<const int>(1);
    auto second = std::make_shared<const int>(2);
    auto third = std::make_shared<const int>(3);
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    EXPECT_TRUE(table.insert(first, a, FilterFlow{}, {}, {}));
    EXPECT_TRUE(table.insert(second, b, FilterFlow{}, {}, {}));
    EXPECT_FALSE(table.insert(third, c, FilterFlow{}, {}, {}));
    EXPECT_TRUE(table.insert(second, b, FilterFlow{}, {}, u"TEAM"_s)) << "replacing needs no room";

    first.reset();
    EXPECT_EQ(table.count(), 2);
    EXPECT_TRUE(table.contains(a));
    EXPECT_TRUE(table.insert(third, c, FilterFlow{}, {}, {}));
    EXPECT_FALSE(table.contains(a));

    table.setHost(u"example.com"_s, c);
    second.reset();
    const QList<OpenFlowTable<int>::EntryPointer> open = table.open();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.at(0)->info.host, u"example.com"_s);
    table.remove(c);
    EXPECT_EQ(table.count(), 0);
}

TEST(OpenFlowSweepTrigger, IsDueOnChangesTheKillSwitchTurningAndTimedEnds)
{
    const Date now = Date::fromSecondsSince1970(1'750'000'000);
    const auto tunnelUp = [](const QString &) { return true; };
    OpenFlowSweepTrigger trigger;
    FilterPolicy policy;
    const QVariantMap configuration{{u"profile"_s, u"Work"_s}};

    EXPECT_TRUE(trigger.due(configuration, policy, tunnelUp, now)) << "first configuration";
    EXPECT_FALSE(trigger.due(configuration, policy, tunnelUp, now));
    EXPECT_TRUE(trigger.due(QVariantMap{{u"profile"_s, u"Home"_s}}, policy, tunnelUp, now));

    policy.profile = u"Home"_s;
    EXPECT_TRUE(trigger.due(configuration, policy, tunnelUp, now));
    policy.restrictedKeys = {u"app:x"_s};
    EXPECT_TRUE(trigger.due(configuration, policy, tunnelUp, now));
    EXPECT_FALSE(trigger.due(configuration, policy, tunnelUp, now));

    policy.killSwitch.armed = true;
    policy.killSwitch.vpnDown = true;
    EXPECT_TRUE(trigger.due(configuration, policy, tunnelUp, now)) << "the kill switch blocks";
    EXPECT_FALSE(trigger.due(configuration, policy, tunnelUp, now.addingSeconds(1)))
        << "only its turning counts";

    TemporaryRule allowance;
    allowance.allowed = true;
    allowance.expires = now.addingSeconds(30);
    policy.temporary.insert(u"Home|app"_s, allowance);
    EXPECT_FALSE(trigger.due(configuration, policy, tunnelUp, now.addingSeconds(29)));
    EXPECT_TRUE(trigger.due(configuration, policy, tunnelUp, now.addingSeconds(31)));
    EXPECT_FALSE(trigger.due(configuration, policy, tunnelUp, now.addingSeconds(32)));
}
