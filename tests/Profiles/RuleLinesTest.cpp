#include "Profiles/RuleLines.h"

#include "Models/Calendar.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Place = RuleChange::Place;
const Calendar berlin(QTimeZone("Europe/Berlin"), 2, QLocale(QLocale::German, QLocale::Germany));
// 14:05 in Berlin on 1 March 2026.
const Date fivepast = Date::fromSecondsSince1970(1'772'370'300);

struct Row
{
    const char *name;
    FilterReason reason;
    std::optional<QString> app;
    QString source;
    QString text;
    Place place;
    std::optional<QString> command;
};

} // namespace

TEST(RuleLines, DescribesEachKindOfRule)
{
    RuleContext context;
    context.names.insert(u"com.apple.mail"_s, u"Mail"_s);
    context.handBlocked = {u"example.com"_s};
    context.holders.insert(
        u"com.up"_s, RuleContext::SendLater{{UploadCondition::Kind::fast, {}, {}}, u"Home"_s});
    context.holders.insert(u"com.call"_s, RuleContext::CallMode{});
    const RuleLines::Setting setting{u"Work"_s, context, berlin};
    ConnectionRule rule = ConnectionRule::make(u"process:curl"_s, u"example.com"_s, u"443"_s,
                                               u"incoming"_s, false, u"Work"_s, fivepast, {}, {});
    const QString removeRule =
        u"zoradur remove-connection-rule "_s + rule.id.toString(QUuid::WithoutBraces).toUpper();
    ProtectionDetail guard{ProtectionDetail::Kind::agentGuard,
                           u"paste site"_s,
                           u"paste.example"_s,
                           u"Claude Code"_s,
                           42,
                           u"curl"_s,
                           {}};
    const TemporaryRule timed{true, fivepast, {}, {}};
    const QString mail = u"com.apple.mail"_s;

    const Row rows[] = {
        {"app rule", FilterReason::appRule(false), mail, u"App rule"_s,
         u"Mail is blocked in Work"_s, Place::appRules,
         u"zoradur reset com.apple.mail --profile work"_s},
        {"app rule without an app",
         FilterReason::appRule(true),
         {},
         u"App rule"_s,
         u"This app is allowed in Work"_s,
         Place::appRules,
         {}},
        {"connection rule", FilterReason::connectionRule(rule), mail, u"Destination rule"_s,
         u"curl may not connect to example.com:443 (incoming) until 14:05"_s,
         Place::destinationRules, removeRule},
        {"hand-blocked entry", FilterReason::blocklist(u"example.com"_s), mail, u"Blocklist"_s,
         u"ads.example.com matches example.com on your blocklist"_s, Place::blocklist,
         u"zoradur unblock-host example.com"_s},
        {"listed entry", FilterReason::blocklist(u"ads.example.com"_s), mail, u"Blocklist"_s,
         u"ads.example.com is on your blocklist"_s, Place::blocklist,
         u"zoradur blocklist status"_s},
        {"send later, fast", FilterReason::temporaryRule(timed), u"com.up"_s, u"Send later"_s,
         u"com.up is paused until a network that uploads at 20 Mbps or more"_s, Place::sendLater,
         u"zoradur uploads resume com.up"_s},
        {"call mode",
         FilterReason::temporaryRule(timed),
         u"com.call"_s,
         u"Call mode"_s,
         u"com.call is held while you’re on a call"_s,
         Place::callMode,
         {}},
        {"timed rule", FilterReason::temporaryRule(timed), mail, u"Timed rule"_s,
         u"Mail is allowed until 14:05"_s, Place::timedRules, u"zoradur reset com.apple.mail"_s},
        {"agent guard", FilterReason::protection(guard), mail, u"Agent guard"_s,
         u"curl (started by Claude Code) may not reach a paste site: paste.example"_s,
         Place::protection, u"zoradur protect allow paste.example"_s},
        {"new app default without app",
         FilterReason::newAppDefault(false),
         {},
         u"Profile default"_s,
         u"Zoradur couldn’t identify the app, so Work blocks this connection"_s,
         Place::newApps,
         {}},
        {"quoted argument", FilterReason::quota(u"process:my tool"_s), mail, u"App limit"_s,
         u"my tool used up its data limit for now"_s, Place::quotas,
         u"zoradur quota 'process:my tool' --remove"_s},
        {"team rule", FilterReason::teamRule(u"ABCDE12345"_s, true), mail, u"Developer rule"_s,
         u"everything signed by Team ABCDE12345 is allowed in Work, and Mail has no rule of its own"_s,
         Place::appRules, u"zoradur reset team:ABCDE12345"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const RuleLines::Explanation explanation = RuleLines::describe(
            {FilterVerdict::block, row.reason}, row.app, u"ads.example.com"_s, setting);
        EXPECT_EQ(explanation.source, row.source);
        EXPECT_EQ(explanation.text, row.text);
        EXPECT_EQ(explanation.change.place, row.place);
        EXPECT_EQ(explanation.change.command, row.command);
    }
}

TEST(RuleLines, RolesFollowTheDecidingIndexAndTheReason)
{
    RuleContext context;
    context.autoTravel = true;
    const RuleLines::Setting setting{u"Travel"_s, context, berlin};
    const QList<DecisionTrace::Match> matches{
        {FilterVerdict::allow, FilterReason::siteAllowed(u"good.example"_s)},
        {FilterVerdict::ask, FilterReason::askNewApps()},
        {FilterVerdict::allow,
         FilterReason::killSwitchExempt(KillSwitchPolicy::Exemption::zoradur())},
        {FilterVerdict::allow,
         FilterReason::killSwitchExempt(KillSwitchPolicy::Exemption::localNetwork())},
        {FilterVerdict::block, FilterReason::appRule(false)},
    };
    const QList<RuleLine> lines = RuleLines::ruleLines(matches, 1, u"process:curl"_s, {}, setting);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].role, RuleLine::Role::note);
    EXPECT_EQ(lines[0].line,
              u"Allowed site: you allowed good.example, so no Protection list applies to it"_s);
    EXPECT_EQ(lines[1].role, RuleLine::Role::decided);
    EXPECT_EQ(lines[1].line,
              u"Held by New apps: curl has no rule, so Zoradur asks before it connects"_s);
    EXPECT_EQ(lines[2].role, RuleLine::Role::alsoMatched);
    EXPECT_EQ(lines[2].line,
              u"Also matched: the VPN is down, but Zoradur itself always gets through"_s);
    EXPECT_EQ(lines[3].role, RuleLine::Role::note);
    EXPECT_EQ(
        lines[4].text,
        u"curl is blocked in Essentials, which Zoradur switched to for this metered network"_s);
    EXPECT_EQ(lines[4].id, 4);
    EXPECT_EQ(lines[4].rule, u"appRule"_s);

    const Result<QJsonValue> json = json::encode(lines[1]);
    EXPECT_EQ(json->toObject().value(u"role").toString(), u"decided"_s);
    EXPECT_EQ(json->toObject().value(u"change").toObject().value(u"place").toString(),
              u"newApps"_s);
    EXPECT_EQ(json::decode<RuleLine>(*json), lines[1]);
    QJsonObject unknownRole = json->toObject();
    unknownRole.insert(u"role"_s, u"main"_s);
    EXPECT_FALSE(json::decode<RuleLine>(unknownRole).ok());
}
