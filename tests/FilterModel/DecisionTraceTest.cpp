#include "FilterModel/DecisionTrace.h"

#include "Support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Reason = FilterReason;
using Verdict = FilterVerdict;
using Match = DecisionTrace::Match;

QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A match that decides, written as the app receives it.
QJsonObject blockingMatch()
{
    return QJsonObject{{u"rule"_s, u"killSwitch"_s}, {u"verdict"_s, u"block"_s}};
}

} // namespace

TEST(DecisionTrace, TheFirstDecidingMatchIsTheDecision)
{
    DecisionTrace::Builder builder;
    builder.consider(Verdict::allow, Reason::killSwitchPaused(Date::fromSecondsSince1970(1e9)));
    builder.decide(Verdict::block, Reason::blocklist(u"ads.example"_s));
    builder.decide(Verdict::allow, Reason::appRule(true));
    const DecisionTrace trace = builder.finish();
    EXPECT_EQ(trace.decided, 1);
    EXPECT_EQ(trace.verdict(), Verdict::block);
    EXPECT_EQ(trace.decision().reason, Reason::blocklist(u"ads.example"_s));
    EXPECT_EQ(
        trace.others(),
        (QList<Match>{{Verdict::allow, Reason::killSwitchPaused(Date::fromSecondsSince1970(1e9))},
                      {Verdict::allow, Reason::appRule(true)}}));

    DecisionTrace::Builder considering;
    considering.consider(Verdict::ask, Reason::askNewApps());
    considering.consider(Verdict::block, Reason::budget());
    EXPECT_EQ(considering.finish().decision().reason, Reason::askNewApps());

    const DecisionTrace single(Verdict::allow, Reason::filterOff());
    EXPECT_EQ(single.decided, 0);
    EXPECT_TRUE(single.others().isEmpty());
}

TEST(DecisionTrace, EveryKindSurvivesTheTripAsJson)
{
    ConnectionRule rule =
        ConnectionRule::make(u"process:curl"_s, u"example.org"_s, u"443"_s, u"outgoing"_s, false,
                             u"Work"_s, Date::fromSecondsSince1970(1.7e9), u"tcp"_s, true);
    const ProtectionDetail detail{ProtectionDetail::Kind::phishing,
                                  u"List"_s,
                                  u"bad.example"_s,
                                  u"Claude Code"_s,
                                  321,
                                  u"node"_s,
                                  u"Terminal"_s};
    const QList<Reason> reasons{
        Reason::killSwitchExempt(KillSwitchPolicy::Exemption::vpnApp(u"tailscaled"_s)),
        Reason::killSwitchExempt(
            KillSwitchPolicy::Exemption::appleNetworking(u"com.apple.trustd"_s)),
        Reason::killSwitchExempt(KillSwitchPolicy::Exemption::zoradur()),
        Reason::connectionRule(rule),
        Reason::protection(detail),
        Reason::blocklist(u"ads.example"_s),
        Reason::temporaryRule(TemporaryRule{true, Date::fromSecondsSince1970(1.7e9), {}, 42}),
        Reason::temporaryRule(TemporaryRule{false, Date::fromSecondsSince1970(1.7e9), {}, {}}),
        Reason::quota(u"com.example.game"_s),
        Reason::updaterPaused(u"softwareupdated"_s),
        Reason::syncPaused(u"bird"_s),
        Reason::networkRestriction(u"process:curl"_s),
        Reason::inheritedRule(u"agent:claude"_s, false),
        Reason::appRule(true),
        Reason::recentDecision(false),
        Reason::newAppDefault(true),
        Reason::subscribedList(u"tracker.example"_s, u"EasyPrivacy"_s),
        Reason::teamRule(u"ABCDE12345"_s, true),
        Reason::filterOff(),
        Reason::unrestricted(),
        Reason::killSwitch(),
        Reason::budget(),
        Reason::appleSoftware(),
        Reason::askNewApps(),
        Reason::noAppRule(),
        Reason::askNewDestination(),
    };
    // The kinds that never decide travel among the others.
    const QList<Match> others{
        {Verdict::allow, Reason::killSwitchExempt(KillSwitchPolicy::Exemption::localNetwork())},
        {Verdict::allow, Reason::killSwitchPaused(Date::fromSecondsSince1970(1.7e9 + 0.5))},
        {Verdict::allow, Reason::siteAllowed(u"example.org"_s)},
    };
    for (const DateCoding dates :
         {DateCoding::secondsSinceReference, DateCoding::secondsSince1970}) {
        for (const Reason &reason : reasons) {
            SCOPED_TRACE(reason.summary().toStdString());
            QList<Match> matches = others;
            matches.append(Match{Verdict::block, reason});
            const DecisionTrace trace(matches, matches.size() - 1);
            const json::Context context{dates};
            const Result<QByteArray> bytes = json::encodeBytes(trace, context);
            ASSERT_TRUE(bytes);
            const Result<DecisionTrace> decoded = json::decodeBytes<DecisionTrace>(*bytes, context);
            ASSERT_TRUE(decoded) << decoded.message().toStdString();
            EXPECT_EQ(*decoded, trace);
        }
    }
}

TEST(DecisionTrace, WritesTheKeysTheAppReads)
{
    DecisionTrace::Builder builder;
    builder.consider(Verdict::allow,
                     Reason::killSwitchExempt(KillSwitchPolicy::Exemption::vpnApp(u"openvpn"_s)));
    builder.decide(Verdict::block,
                   Reason::temporaryRule(TemporaryRule{false, Date::fromSecondsSinceReference(1000),
                                                       QUuid::createUuid(), 42}));
    const QJsonObject json = json::encode(builder.finish())->toObject();
    EXPECT_EQ(json.value(u"verdict"_s), u"block"_s);
    EXPECT_EQ(json.value(u"decided"_s), 1);
    const QJsonArray matched = json.value(u"matched"_s).toArray();
    ASSERT_EQ(matched.size(), 2);
    EXPECT_EQ(matched.at(0).toObject(),
              (QJsonObject{{u"rule"_s, u"killSwitchExempt"_s},
                           {u"verdict"_s, u"allow"_s},
                           {u"exemption"_s, u"vpnApp"_s},
                           {u"name"_s, u"openvpn"_s}}));
    // The ownership stays behind, so the rule comes back without one.
    EXPECT_EQ(matched.at(1).toObject(),
              (QJsonObject{{u"rule"_s, u"timedRule"_s},
                           {u"verdict"_s, u"block"_s},
                           {u"allowed"_s, false},
                           {u"expires"_s, 1000},
                           {u"pid"_s, 42}}));
    const DecisionTrace decoded = json::decode<DecisionTrace>(json).value();
    EXPECT_EQ(decoded.decision().reason.get<TemporaryRule>().ownership, std::nullopt);
    EXPECT_NE(decoded, builder.finish());
}

TEST(DecisionTrace, TellsSharedRuleWordsApartByTheirKeys)
{
    const struct
    {
        const char *name;
        const char *json;
        Reason reason;
    } rows[] = {
        {"a block list with a list name",
         R"({"rule": "blocklist", "verdict": "block", "entry": "t.example", "list": "L"})",
         Reason::subscribedList(u"t.example"_s, u"L"_s)},
        {"a block list without",
         R"({"rule": "blocklist", "verdict": "block", "entry": "a.example"})",
         Reason::blocklist(u"a.example"_s)},
        {"an app rule with a team",
         R"({"rule": "appRule", "verdict": "allow", "allowed": true, "team": "ABCDE12345"})",
         Reason::teamRule(u"ABCDE12345"_s, true)},
        {"an app rule without", R"({"rule": "appRule", "verdict": "allow", "allowed": true})",
         Reason::appRule(true)},
        {"a VPN app without a name",
         R"({"rule": "killSwitchExempt", "verdict": "allow", "exemption": "vpnApp"})",
         Reason::killSwitchExempt(KillSwitchPolicy::Exemption::vpnApp(QString()))},
        {"an exemption this version does not know",
         R"({"rule": "killSwitchExempt", "verdict": "allow", "exemption": "satellite", "name": "x"})",
         Reason::killSwitchExempt(KillSwitchPolicy::Exemption::localNetwork())},
        {"keys of other kinds are ignored",
         R"({"rule": "approval", "verdict": "block", "allowed": false, "team": "X", "list": "Y"})",
         Reason::recentDecision(false)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Result<Match> match = json::decode<Match>(parsed(row.json));
        ASSERT_TRUE(match) << match.message().toStdString();
        EXPECT_EQ(match->reason, row.reason);
    }
}

TEST(DecisionTrace, RefusesDataThatDoesNotHold)
{
    const QJsonObject paused{
        {u"rule"_s, u"killSwitchPaused"_s}, {u"verdict"_s, u"allow"_s}, {u"until"_s, 10}};
    const QJsonObject local{{u"rule"_s, u"killSwitchExempt"_s},
                            {u"verdict"_s, u"allow"_s},
                            {u"exemption"_s, u"localNetwork"_s}};
    const QJsonObject site{
        {u"rule"_s, u"allowedSite"_s}, {u"verdict"_s, u"allow"_s}, {u"entry"_s, u"a.example"_s}};
    const auto trace = [](const char *verdict, qint64 decided, QJsonArray matched) {
        return QJsonObject{{u"verdict"_s, QString::fromLatin1(verdict)},
                           {u"decided"_s, decided},
                           {u"matched"_s, matched}};
    };
    QJsonObject unknownVerdict = blockingMatch();
    unknownVerdict.insert(u"verdict"_s, u"maybe"_s);
    QJsonObject unknownRule = blockingMatch();
    unknownRule.insert(u"rule"_s, u"astrology"_s);
    QJsonObject missingEntry = blockingMatch();
    missingEntry.insert(u"rule"_s, u"blocklist"_s);
    const struct
    {
        const char *name;
        QJsonObject json;
        QString key;
        QString description;
    } rows[] = {
        {"a decided index past the matches", trace("block", 3, {blockingMatch(), blockingMatch()}),
         u"decided"_s, u"No such rule"_s},
        {"a negative decided index", trace("block", -1, {blockingMatch()}), u"decided"_s,
         u"No such rule"_s},
        {"no matches", trace("block", 0, {}), u"decided"_s, u"No such rule"_s},
        {"a deciding pause", trace("allow", 0, {paused}), u"verdict"_s,
         u"Decision does not match its trace"_s},
        {"a deciding local-network exemption", trace("allow", 0, {local}), u"verdict"_s,
         u"Decision does not match its trace"_s},
        {"a deciding allowed site", trace("allow", 0, {site}), u"verdict"_s,
         u"Decision does not match its trace"_s},
        {"a verdict unlike the decision's", trace("allow", 0, {blockingMatch()}), u"verdict"_s,
         u"Decision does not match its trace"_s},
        {"an unknown verdict word", trace("block", 0, {unknownVerdict}), u"matched.0.verdict"_s,
         u"Unknown verdict maybe"_s},
        {"an unknown rule word", trace("block", 0, {unknownRule}), u"matched.0.rule"_s,
         u"Unknown rule astrology"_s},
        {"a missing payload key", trace("block", 0, {missingEntry}), u"matched.0.entry"_s,
         u"missing"_s},
        {"a trace verdict that is no word", trace("perhaps", 0, {blockingMatch()}), u"verdict"_s,
         u"Unknown verdict perhaps"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Result<DecisionTrace> decoded = json::decode<DecisionTrace>(row.json);
        ASSERT_FALSE(decoded);
        EXPECT_TRUE(decoded.message().contains(u"“"_s + row.key + u"”"_s))
            << decoded.message().toStdString();
        EXPECT_TRUE(decoded.message().contains(row.description)) << decoded.message().toStdString();
    }
    // Only reading refuses such a trace; writing one is the decision code's own fault.
    EXPECT_TRUE(json::encode(DecisionTrace(Verdict::allow, Reason::siteAllowed(u"a.example"_s))));
}
