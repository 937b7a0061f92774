#include "ZoradurFilter/FilterEventServer.h"

#include "FilterModel/AuditToken.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray tokenOf(quint32 uid)
{
    return AuditToken::make(uid, 20, 100, 1);
}

FilterEvent event(int n)
{
    return FilterEvent{QUuid::createUuid(), Date::fromSecondsSince1970(n), u"app"_s,
                       u"h:443"_s, u"outgoing"_s, QString::number(n), {}, {}, {}};
}

class FilterEventServerTest : public ::testing::Test
{
protected:
    test::ManualClock clock;
    FilterEventServer server{clock, false};
};

} // namespace

TEST_F(FilterEventServerTest, KeepsTheNewestThousandEventsOfAllUsersEachSeenByItsUser)
{
    server.recordEvent(event(0), tokenOf(0));
    for (int n = 1; n < 1000; ++n)
        server.recordEvent(event(n), tokenOf(501));
    server.recordEvent(event(-1), QByteArray(31, '\0'));
    EXPECT_EQ(server.recentEvents(0).size(), 1);
    EXPECT_EQ(server.recentEvents(501).size(), 999);
    server.recordEvent(event(1000), tokenOf(502));
    EXPECT_TRUE(server.recentEvents(0).isEmpty()) << "the oldest event went, whatever its user";
    EXPECT_EQ(server.recentEvents(501).first().reason, u"1"_s);
    EXPECT_EQ(server.recentEvents(502).size(), 1);
}

TEST_F(FilterEventServerTest, HostNamesPerUserWithAFreshTableBeyondTheLimit)
{
    server.recordHostname(u"1.2.3.4"_s, u"1.2.3.4"_s, tokenOf(501));
    EXPECT_TRUE(server.hostnames(501).isEmpty());
    for (int i = 1; i <= FilterEventServer::namesPerUser; ++i)
        server.recordHostname(u"h"_s + QString::number(i), u"a"_s + QString::number(i),
                              tokenOf(501));
    server.recordHostname(u"later"_s, u"a0"_s, tokenOf(501));
    EXPECT_EQ(server.hostname(u"a0"_s, tokenOf(501)), u"later"_s);
    EXPECT_EQ(server.hostnames(501).size(), 4001);
    server.recordHostname(u"new"_s, u"fresh"_s, tokenOf(501));
    EXPECT_EQ(server.hostnames(501).size(), 1);
    EXPECT_FALSE(server.hostname(u"fresh"_s, tokenOf(502)));
    EXPECT_FALSE(server.hostname(u"fresh"_s, QByteArray()));
}

TEST_F(FilterEventServerTest, DelegationsCountPerPairAndRootsAreSharedWithEveryUser)
{
    server.recordDelegation(u"svc"_s, u"app"_s, false, tokenOf(501));
    clock.advance(1);
    server.recordDelegation(u"svc"_s, u"app"_s, true, tokenOf(501));
    server.recordDelegation(u"rootsvc"_s, u"app"_s, true, tokenOf(0));
    const QList<DelegatedFlows> flows = server.delegatedFlows(501);
    ASSERT_EQ(flows.size(), 2);
    EXPECT_EQ(flows.at(0), (DelegatedFlows{u"svc"_s, u"app"_s, 1, 1, clock.now()}));
    EXPECT_EQ(flows.at(1).process, u"rootsvc"_s);
    EXPECT_EQ(server.delegatedFlows(0).size(), 1);
}

TEST_F(FilterEventServerTest, TheTwoHundredAndFirstPairKeepsTheNewestInOrder)
{
    for (int i = 0; i < FilterEventServer::delegationsPerUser; ++i) {
        server.recordDelegation(u"p"_s + QString::number(i), u"app"_s, false, tokenOf(501));
        if (i % 2 == 0)
            clock.advance(1);
    }
    clock.advance(1);
    server.recordDelegation(u"newest"_s, u"app"_s, false, tokenOf(501));
    const QList<DelegatedFlows> flows = server.delegatedFlows(501);
    ASSERT_EQ(flows.size(), 200);
    EXPECT_EQ(flows.first().process, u"newest"_s);
    EXPECT_EQ(flows.at(1).process, u"p199"_s);
    // Pairs of one time keep their order; p0, the oldest, is the one that went.
    EXPECT_EQ(flows.at(2).process, u"p197"_s);
    EXPECT_EQ(flows.at(3).process, u"p198"_s);
    EXPECT_EQ(flows.last().process, u"p2"_s);
}
