#include "FilterModel/DelegatedFlows.h"
#include "FilterModel/FilterEvent.h"

#include "Support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

FilterEvent event(QString endpoint, QString reason = u"App rule"_s)
{
    return FilterEvent{QUuid::createUuid(), Date::fromSecondsSince1970(1'700'000'000),
                       u"com.example.app"_s, std::move(endpoint), u"outgoing"_s,
                       std::move(reason), std::nullopt, std::nullopt, std::nullopt};
}

ConnectionRule rule(QString host)
{
    ConnectionRule made;
    made.host = std::move(host);
    return made;
}

} // namespace

TEST(FilterEvent, HistoryHostsReadTheEndpointForms)
{
    const struct
    {
        const char *endpoint;
        QStringList hosts;
    } rows[] = {
        {"[2001:db8::1]:443", {u"2001:db8::1"_s}},
        {"2001:db8::1", {u"2001:db8::1"_s}},
        {"Server1:443", {u"server1"_s}},
        {"Server1:web", {u"server1:web"_s}},
        {"Server1:", {u"server1"_s}},
        {"Unknown endpoint", {}},
        {"*.Mirror", {u"mirror"_s}},
        {"", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.endpoint);
        EXPECT_EQ(event(QString::fromUtf8(row.endpoint)).historyHosts(), row.hosts);
    }
}

TEST(FilterEvent, HistoryHostsMergeReasonProtectionAndTraceInFirstSeenOrder)
{
    EXPECT_EQ(event(u"Mirror:443"_s, u"Blocklist: mirror"_s).historyHosts(),
              QStringList{u"mirror"_s});
    EXPECT_EQ(event(u"10.0.0.1:443"_s, u"Destination rule: *.Mirror:8443 · outgoing"_s)
                  .historyHosts(),
              (QStringList{u"10.0.0.1"_s, u"mirror"_s}));

    FilterEvent traced = event(u"Unknown endpoint"_s);
    traced.protection = ProtectionDetail{ProtectionDetail::Kind::tracker, u"L"_s, u"Ads.Example"_s,
                                         std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    traced.trace = DecisionTrace(
        {{FilterVerdict::block, FilterReason::budget()},
         {FilterVerdict::block, FilterReason::connectionRule(rule(u"rule.example"_s))},
         {FilterVerdict::block, FilterReason::subscribedList(u"sub.example"_s, u"List"_s)},
         {FilterVerdict::allow, FilterReason::siteAllowed(u"ads.example"_s)}},
        1);
    EXPECT_EQ(traced.historyHosts(),
              (QStringList{u"ads.example"_s, u"rule.example"_s, u"sub.example"_s}));
}

TEST(FilterEvent, CodesOnlyPresentFieldsAndRoundTrips)
{
    const FilterEvent plain = event(u"h:1"_s);
    const QJsonObject object = json::encode(plain)->toObject();
    EXPECT_EQ(object.keys().size(), 6);
    EXPECT_EQ(object.value(u"id"_s).toString(), plain.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_DOUBLE_EQ(object.value(u"date"_s).toDouble(), plain.date.secondsSinceReference());

    FilterEvent full = plain;
    full.via = u"com.apple.nsurlsessiond"_s;
    full.protection = ProtectionDetail{ProtectionDetail::Kind::phishing, u"L"_s, u"h"_s,
                                       u"Claude Code"_s, 12, u"node"_s, std::nullopt};
    full.trace = DecisionTrace(FilterVerdict::block, FilterReason::protection(*full.protection));
    const auto decoded = json::decode<FilterEvent>(*json::encode(full));
    ASSERT_TRUE(decoded) << decoded.message().toStdString();
    EXPECT_EQ(*decoded, full);

    FilterEvent otherReason = full;
    otherReason.reason = u"other"_s;
    EXPECT_NE(otherReason, full);
}

TEST(FilterEvent, DecodingRefusesBadRecords)
{
    QJsonObject object = json::encode(event(u"h"_s))->toObject();
    QJsonObject missing = object;
    missing.remove(u"reason"_s);
    EXPECT_FALSE(json::decode<FilterEvent>(missing));
    QJsonObject badID = object;
    badID.insert(u"id"_s, u"not a uuid"_s);
    EXPECT_FALSE(json::decode<FilterEvent>(badID));
    QJsonObject badKind = object;
    badKind.insert(u"protection"_s, QJsonObject{{u"kind"_s, u"Malware"_s}, {u"list"_s, u"L"_s},
                                                {u"host"_s, u"h"_s}});
    EXPECT_FALSE(json::decode<FilterEvent>(badKind));
    QJsonObject extra = object;
    extra.insert(u"unknown"_s, 1);
    extra.insert(u"via"_s, QJsonValue::Null);
    EXPECT_TRUE(json::decode<FilterEvent>(extra));
}

TEST(ProtectionDetail, SummaryLabelAndThreatKinds)
{
    ProtectionDetail detail{ProtectionDetail::Kind::agentGuard, u"large upload to a new host"_s,
                            u"h.example"_s, std::nullopt, std::nullopt, std::nullopt,
                            u"Zed"_s};
    EXPECT_EQ(detail.summary(), u"Protection: agent guard · large upload to a new host · h.example"_s);
    EXPECT_FALSE(detail.agentLabel());
    detail.agent = u"Aider"_s;
    detail.agentHostApp.reset();
    EXPECT_EQ(detail.agentLabel(), u"Aider"_s);
    EXPECT_TRUE(ProtectionDetail::isThreat(ProtectionDetail::Kind::scam));
    EXPECT_FALSE(ProtectionDetail::isThreat(ProtectionDetail::Kind::tracker));
    EXPECT_FALSE(ProtectionDetail::isThreat(ProtectionDetail::Kind::agentGuard));
}

TEST(DelegatedFlows, IdJoinsProcessAndAppAndDatesFollowTheChannel)
{
    const DelegatedFlows a{u"a|b"_s, u"c"_s, 1, 0, Date::fromSecondsSince1970(1'740'837'909)};
    const DelegatedFlows b{u"a"_s, u"b|c"_s, 1, 0, a.last};
    EXPECT_EQ(a.id(), u"a|b|c"_s);
    EXPECT_EQ(a.id(), b.id());
    const auto object = json::encode(a, {DateCoding::iso8601})->toObject();
    EXPECT_EQ(object.value(u"last"_s).toString(), u"2025-03-01T14:05:09Z"_s);
}
