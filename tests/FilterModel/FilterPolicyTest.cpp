#include "FilterModel/FilterPolicy.h"

#include "Support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject ruleJson(const QString &id, const QString &app, const QString &host, bool allowed)
{
    return QJsonObject{{u"id"_s, id},
                       {u"app"_s, app},
                       {u"host"_s, host},
                       {u"port"_s, QString()},
                       {u"direction"_s, u"any"_s},
                       {u"allowed"_s, allowed},
                       {u"profile"_s, u"Work"_s}};
}

QString base64(const QJsonArray &rules)
{
    return QString::fromLatin1(QJsonDocument(rules).toJson(QJsonDocument::Compact).toBase64());
}

const QString firstID = u"0A6F1C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"_s;
const QString secondID = u"1B7E2D3F-4C5E-4F60-9AAB-1D2E3F405B6C"_s;
const QString thirdID = u"2C8F3E40-5D6F-4071-8BBC-2E3F40516C7D"_s;

FilterPolicy disabled()
{
    FilterPolicy policy;
    policy.enabled = false;
    return policy;
}

} // namespace

TEST(FilterPolicy, DecodesAnEmptyDictionaryToTheInitialValuesSwitchedOff)
{
    const FilterPolicy decoded = FilterPolicy::fromConfiguration({});
    EXPECT_FALSE(decoded.enabled);
    EXPECT_EQ(decoded, disabled());
    EXPECT_NE(decoded, FilterPolicy());
    EXPECT_EQ(decoded.stateLease, std::nullopt);
    EXPECT_EQ(decoded.killSwitch, KillSwitchPolicy());
    EXPECT_EQ(decoded.protection, ProtectionSettings());
    EXPECT_TRUE(decoded.killSwitch.allowLAN);
    EXPECT_EQ(decoded.protection.uploadLimit, 10'000'000u);
}

TEST(FilterPolicy, DecodesEveryPolicyKeyIntoItsField)
{
    const QVariantMap configuration{
        {u"enabled"_s, true},
        {u"unrestricted"_s, true},
        {u"budgetReached"_s, true},
        {u"quotaReached"_s, QVariantList{u"com.example.game"_s, u"com.example.game"_s}},
        {u"updatersPaused"_s, true},
        {u"syncPaused"_s, true},
        {u"stateLease"_s, QVariantMap{{u"boot"_s, u"B"_s}, {u"until"_s, 1800}}},
        {u"defaultAllow"_s, true},
        {u"askNewApps"_s, true},
        {u"cutOpenConnections"_s, true},
        {u"cutOpenConnectionsOnly"_s, QStringList{u"process:curl"_s}},
        {u"alertNewApps"_s, true},
        {u"askDestinations"_s, QVariantList{u"process:ssh"_s}},
        {u"allowApple"_s, true},
        {u"profile"_s, u"Work"_s},
        {u"teamsBlockedApps"_s, QVariantList{u"com.example.chat"_s}},
        {u"rules"_s, QVariantMap{{u"process:curl"_s, false}}},
        {u"blockedDomains"_s, QVariantList{u"ads.example"_s}},
        {u"domainExceptions"_s,
         QVariantMap{{u"process:curl"_s, QVariantList{u"cdn.ads.example"_s}}}},
        {u"killSwitch"_s, QVariantMap{{u"armed"_s, true}, {u"vpnDown"_s, true}}},
        {u"requiresVPN"_s, true},
        {u"protection"_s, QVariantMap{{u"threats"_s, true}}},
        // The app's own keys change nothing.
        {u"inheritedKillSwitch"_s, QVariantMap{{u"armed"_s, false}}},
        {u"activeNetwork"_s, u"5f0c6a"_s},
    };
    const FilterPolicy policy = FilterPolicy::fromConfiguration(configuration);
    EXPECT_TRUE(policy.enabled);
    EXPECT_TRUE(policy.unrestricted);
    EXPECT_TRUE(policy.budgetReached);
    EXPECT_EQ(policy.quotaReached, QSet<QString>{u"com.example.game"_s});
    EXPECT_TRUE(policy.updatersPaused);
    EXPECT_TRUE(policy.syncPaused);
    EXPECT_EQ(policy.stateLease, (StateLease{u"B"_s, 1800.0}));
    EXPECT_TRUE(policy.defaultAllow);
    EXPECT_TRUE(policy.askNewApps);
    EXPECT_TRUE(policy.cutsOpenConnections);
    EXPECT_EQ(policy.cutOnly, QSet<QString>{u"process:curl"_s});
    EXPECT_TRUE(policy.alertNewApps);
    EXPECT_EQ(policy.askDestinations, QSet<QString>{u"process:ssh"_s});
    EXPECT_TRUE(policy.allowApple);
    EXPECT_EQ(policy.profile, u"Work"_s);
    EXPECT_EQ(policy.teamsBlockedApps, QSet<QString>{u"com.example.chat"_s});
    EXPECT_EQ(policy.rules(), (QMap<QString, bool>{{u"process:curl"_s, false}}));
    EXPECT_EQ(policy.blockedEntries(), QStringList{u"ads.example"_s});
    EXPECT_EQ(policy.domainExceptions().value(u"process:curl"_s),
              QStringList{u"cdn.ads.example"_s});
    EXPECT_TRUE(policy.killSwitch.armed && policy.killSwitch.vpnDown);
    EXPECT_TRUE(policy.requiresVPN);
    EXPECT_TRUE(policy.protection.threats);
    EXPECT_TRUE(policy.guardedKeys.isEmpty());
    EXPECT_TRUE(policy.restrictedKeys.isEmpty());

    // The block list is compiled with its exceptions.
    EXPECT_EQ(policy.compiledBlocklist().first(u"img.ads.example"_s, std::nullopt, u"app"_s),
              u"ads.example"_s);
    EXPECT_EQ(
        policy.compiledBlocklist().first(u"cdn.ads.example"_s, std::nullopt, u"process:curl"_s),
        std::nullopt);
}

TEST(FilterPolicy, AValueOfAnotherTypeCountsAsMissingAsAWhole)
{
    const struct
    {
        const char *name;
        QVariantMap configuration;
    } rows[] = {
        {"a number for a flag", {{u"unrestricted"_s, 1}}},
        {"a text for a flag", {{u"defaultAllow"_s, u"true"_s}}},
        {"a number among texts", {{u"quotaReached"_s, QVariantList{u"a"_s, 2}}}},
        {"a text for a list", {{u"askDestinations"_s, u"process:ssh"_s}}},
        {"a number for the profile", {{u"profile"_s, 7}}},
        {"one rule that is no flag", {{u"rules"_s, QVariantMap{{u"a"_s, true}, {u"b"_s, 1}}}}},
        {"rules as a list", {{u"rules"_s, QVariantList{u"a"_s}}}},
        {"one temporary value that is no dictionary",
         {{u"temporary"_s,
           QVariantMap{{u"a"_s, QVariantMap{{u"allowed"_s, true}, {u"expires"_s, 1e9}}},
                       {u"b"_s, true}}}}},
        {"one exception that is no list of texts",
         {{u"domainExceptions"_s,
           QVariantMap{{u"a"_s, QVariantList{u"x.example"_s}}, {u"b"_s, u"y.example"_s}}}}},
        {"a block list with a number", {{u"blockedDomains"_s, QVariantList{u"x.example"_s, 3}}}},
        {"a kill switch that is no dictionary", {{u"killSwitch"_s, true}}},
        {"protection that is no dictionary", {{u"protection"_s, QVariantList{}}}},
        {"a lease without an end", {{u"stateLease"_s, QVariantMap{{u"boot"_s, u"B"_s}}}}},
        {"bytes for a text", {{u"profile"_s, QByteArray("Work")}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FilterPolicy::fromConfiguration(row.configuration), disabled());
    }
}

TEST(FilterPolicy, SortsRuleKeysIntoDeveloperRulesAndFlags)
{
    const struct
    {
        const char *name;
        QMap<QString, bool> rules;
        QMap<QString, bool> developerRules;
        bool scoped;
        bool domains;
    } rows[] = {
        {"a valid team", {{u"team:ABCDE12345"_s, true}}, {{u"ABCDE12345"_s, true}}, false, false},
        {"a team in lower case", {{u"team:abcde12345"_s, false}}, {}, false, false},
        {"a team of nine characters", {{u"team:ABCDE1234"_s, false}}, {}, false, false},
        {"an agent", {{u"agent:claude"_s, true}}, {}, true, false},
        {"an owner", {{u"owner:com.example.ide"_s, false}}, {}, true, false},
        {"a domain", {{u"domain:example.org"_s, false}}, {}, false, true},
        {"plain app keys",
         {{u"com.example.app"_s, true}, {u"process:curl"_s, false}},
         {},
         false,
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QVariantMap rules;
        for (auto rule = row.rules.cbegin(); rule != row.rules.cend(); ++rule)
            rules.insert(rule.key(), rule.value());
        const FilterPolicy policy = FilterPolicy::fromConfiguration({{u"rules"_s, rules}});
        EXPECT_EQ(policy.rules(), row.rules);
        EXPECT_EQ(policy.developerRules(), row.developerRules);
        EXPECT_EQ(policy.hasScopedRules(), row.scoped);
        EXPECT_EQ(policy.hasDomainRules(), row.domains);
    }

    // Setting the rules again prepares them again.
    FilterPolicy policy =
        FilterPolicy::fromConfiguration({{u"rules"_s, QVariantMap{{u"team:ABCDE12345"_s, true}}}});
    const FilterPolicy before = policy;
    policy.setRules({{u"agent:claude"_s, false}});
    EXPECT_TRUE(policy.developerRules().isEmpty());
    EXPECT_TRUE(policy.hasScopedRules());
    EXPECT_EQ(before.developerRules().size(), 1);
}

TEST(FilterPolicy, ReadsTemporaryEntriesOneByOneInSecondsSince1970)
{
    const QVariantMap temporary{
        {u"com.example.app"_s, QVariantMap{{u"allowed"_s, true}, {u"expires"_s, 1'700'000'000}}},
        {u"process:curl"_s,
         QVariantMap{{u"allowed"_s, false}, {u"expires"_s, 1'700'000'060.5}, {u"hold"_s, true}}},
        {u"process:wget"_s,
         QVariantMap{{u"allowed"_s, false},
                     {u"expires"_s, 1'700'000'000},
                     {u"hold"_s, true},
                     {u"pid"_s, 4242},
                     {u"pidStarted"_s, 1'699'999'000.25}}},
        {u"process:ssh"_s,
         QVariantMap{{u"allowed"_s, true},
                     {u"expires"_s, 1'700'000'000},
                     {u"hold"_s, 1},
                     {u"pid"_s, u"4242"_s},
                     {u"pidStarted"_s, 1'699'999'000}}},
        {u"process:scp"_s,
         QVariantMap{{u"allowed"_s, true},
                     {u"expires"_s, 1'700'000'000},
                     {u"pid"_s, 77},
                     {u"pidStarted"_s, u"yesterday"_s}}},
        {u"missing expiry"_s, QVariantMap{{u"allowed"_s, true}}},
        {u"expiry as text"_s, QVariantMap{{u"allowed"_s, true}, {u"expires"_s, u"1700000000"_s}}},
        {u"allowance as a number"_s, QVariantMap{{u"allowed"_s, 1}, {u"expires"_s, 1e9}}},
        {u"empty"_s, QVariantMap()},
        {u"pid past 32 bits"_s,
         QVariantMap{{u"allowed"_s, true}, {u"expires"_s, 1e9}, {u"pid"_s, 1e12}}},
    };
    const FilterPolicy policy = FilterPolicy::fromConfiguration({{u"temporary"_s, temporary}});
    EXPECT_EQ(policy.temporary.keys(),
              (QStringList{u"com.example.app"_s, u"process:curl"_s, u"process:scp"_s,
                           u"process:ssh"_s, u"process:wget"_s}));

    const TemporaryRule plain = policy.temporary.value(u"com.example.app"_s);
    EXPECT_TRUE(plain.allowed);
    EXPECT_EQ(plain.expires.toIso8601(), u"2023-11-14T22:13:20Z"_s);
    EXPECT_EQ(plain.ownership, std::nullopt);
    EXPECT_EQ(plain.pid, std::nullopt);

    // Every hold of this process shares one ownership.
    const TemporaryRule held = policy.temporary.value(u"process:curl"_s);
    const TemporaryRule bound = policy.temporary.value(u"process:wget"_s);
    ASSERT_TRUE(held.ownership);
    EXPECT_EQ(held.ownership, bound.ownership);
    EXPECT_EQ(held.expires, Date::fromSecondsSince1970(1'700'000'060.5));
    const FilterPolicy again = FilterPolicy::fromConfiguration({{u"temporary"_s, temporary}});
    EXPECT_EQ(again.temporary.value(u"process:curl"_s).ownership, held.ownership);

    // The start time binds the rule to one instance of the process.
    EXPECT_EQ(bound.pid, 4242);
    EXPECT_EQ(bound.pidStarted, Date::fromSecondsSince1970(1'699'999'000.25));
    EXPECT_FALSE(bound.applies(4242, Date::fromSecondsSince1970(1'699'999'500), Date()));
    EXPECT_TRUE(bound.applies(4242, Date::fromSecondsSince1970(1'699'999'000.25), Date()));

    // A hold that is no flag owns nothing, a pid that is no number binds nothing, and a start
    // time that is no number leaves the rule bound to the pid alone.
    const TemporaryRule loose = policy.temporary.value(u"process:ssh"_s);
    EXPECT_EQ(loose.ownership, std::nullopt);
    EXPECT_EQ(loose.pid, std::nullopt);
    EXPECT_EQ(loose.pidStarted, std::nullopt);
    const TemporaryRule pidOnly = policy.temporary.value(u"process:scp"_s);
    EXPECT_EQ(pidOnly.pid, 77);
    EXPECT_EQ(pidOnly.pidStarted, std::nullopt);
    EXPECT_TRUE(pidOnly.applies(77, std::nullopt, Date()));
}

TEST(FilterPolicy, LeavesOutOnlyTheConnectionRulesThatCannotBeRead)
{
    QJsonObject expiring = ruleJson(firstID, u"process:curl"_s, u"example.org"_s, false);
    // The app's JSON coder counts in seconds since 2001: this is 2024-01-01T00:00:00Z.
    expiring.insert(u"expires"_s, 725'760'000);
    QJsonObject withoutPort = ruleJson(secondID, u"process:curl"_s, u"example.net"_s, true);
    withoutPort.remove(u"port"_s);
    const QJsonObject range = ruleJson(thirdID, u"process:ssh"_s, u"10.0.0.0/8"_s, true);

    const FilterPolicy policy = FilterPolicy::fromConfiguration(
        {{u"connectionRules"_s, base64(QJsonArray{expiring, withoutPort, range})}});
    ASSERT_EQ(policy.connectionRules().size(), 2);
    EXPECT_EQ(policy.connectionRules().at(0).id, QUuid::fromString(firstID));
    EXPECT_EQ(policy.connectionRules().at(0).expires, Date::fromIso8601(u"2024-01-01T00:00:00Z"));
    EXPECT_EQ(policy.connectionRules().at(1).host, u"10.0.0.0/8"_s);
    ASSERT_EQ(policy.connectionRuleFailures.size(), 1);
    EXPECT_TRUE(policy.connectionRuleFailures.at(0).contains(u"2"_s));
    EXPECT_TRUE(policy.connectionRuleFailures.at(0).contains(u"port"_s));
    EXPECT_TRUE(policy.rulesHaveRanges());
    EXPECT_EQ(policy.compiledRules().size(), 2);

    const struct
    {
        const char *name;
        QVariant value;
    } wholeFailures[] = {
        {"a list instead of Base64 text", QVariantList{u"rule"_s}},
        {"characters outside the alphabet", u"W3si*Q=="_s},
        {"white space inside", u"W3 0="_s},
        {"Base64 without its padding", u"W10"_s},
        {"Base64 of an object", QString::fromLatin1(QByteArray("{}").toBase64())},
        {"Base64 of broken JSON", QString::fromLatin1(QByteArray("[{").toBase64())},
    };
    for (const auto &row : wholeFailures) {
        SCOPED_TRACE(row.name);
        const FilterPolicy broken =
            FilterPolicy::fromConfiguration({{u"connectionRules"_s, row.value}});
        EXPECT_TRUE(broken.connectionRules().isEmpty());
        EXPECT_EQ(broken.connectionRuleFailures.size(), 1);
    }
    EXPECT_TRUE(FilterPolicy::fromConfiguration({}).connectionRuleFailures.isEmpty());
    // "[]" with its padding: no rules and nothing wrong.
    EXPECT_TRUE(FilterPolicy::fromConfiguration({{u"connectionRules"_s, u"W10="_s}})
                    .connectionRuleFailures.isEmpty());
}

// What the app is told it must see again: the configuration's own rules once, however many
// network policies carry them too, and another profile's under that profile's key.
TEST(FilterPolicy, LeftOutRulesNameTheirPolicyAndAreToldOnce)
{
    QJsonObject withoutPort = ruleJson(secondID, u"process:curl"_s, u"example.net"_s, true);
    withoutPort.remove(u"port"_s);
    const QString good = base64(QJsonArray{ruleJson(firstID, u"process:ssh"_s, u"a.org"_s, true)});
    const QString own =
        base64(QJsonArray{ruleJson(firstID, u"process:ssh"_s, u"a.org"_s, true), withoutPort});
    const QVariantMap configuration{
        {u"connectionRules"_s, own},
        {u"networkPolicies"_s,
         QVariantMap{{u"Work"_s, QVariantMap{{u"connectionRules"_s, own}}},
                     {u"Custom-1"_s, QVariantMap{{u"connectionRules"_s, u"W3si*Q=="_s}}},
                     {u"Travel"_s, QVariantMap{{u"connectionRules"_s, good}}},
                     {u"Home"_s, u"no dictionary"_s}}}};

    const QList<LeftOutRule> leftOut = FilterPolicy::leftOutRules(configuration);
    ASSERT_EQ(leftOut.size(), 2);
    EXPECT_EQ(leftOut.at(0).policy, std::nullopt);
    EXPECT_EQ(leftOut.at(0).reason,
              FilterPolicy::fromConfiguration(configuration).connectionRuleFailures.at(0));
    EXPECT_EQ(leftOut.at(1).policy, u"Custom-1"_s);
    EXPECT_TRUE(FilterPolicy::leftOutRules({{u"connectionRules"_s, good}}).isEmpty());
    EXPECT_TRUE(FilterPolicy::leftOutRules({}).isEmpty());
}

TEST(FilterPolicy, GroupsCompiledRulesByAppInListOrder)
{
    FilterPolicy policy;
    const auto rule = [](const QString &app, const QString &host) {
        return ConnectionRule::make(app, host, QString(), u"any"_s, false, u"Work"_s, std::nullopt,
                                    std::nullopt, std::nullopt);
    };
    policy.setConnectionRules({rule(u"process:curl"_s, u"a.example"_s),
                               rule(u"process:ssh"_s, u"b.example"_s),
                               rule(u"process:curl"_s, u"c.example"_s)});
    const FilterPolicy::RulesByApp &byApp = policy.compiledRulesByApp();
    ASSERT_EQ(byApp.value(u"process:curl"_s).size(), 2);
    EXPECT_EQ(byApp.value(u"process:curl"_s).at(0).order, 0);
    EXPECT_EQ(byApp.value(u"process:curl"_s).at(1).order, 2);
    EXPECT_EQ(byApp.value(u"process:curl"_s).at(1).rule.rule.host, u"c.example"_s);
    ASSERT_EQ(byApp.value(u"process:ssh"_s).size(), 1);
    EXPECT_EQ(byApp.value(u"process:ssh"_s).at(0).order, 1);
    EXPECT_FALSE(policy.rulesHaveRanges());

    // A copy keeps its own tables when the original changes.
    const FilterPolicy copy = policy;
    policy.setConnectionRules({});
    EXPECT_TRUE(policy.compiledRulesByApp().isEmpty());
    EXPECT_EQ(copy.compiledRules().size(), 3);
}

TEST(FilterPolicy, DropsLeaseBoundStateOnlyWhenTheLeaseLapsed)
{
    const QVariantMap configuration{
        {u"budgetReached"_s, true},
        {u"quotaReached"_s, QVariantList{u"com.example.game"_s}},
        {u"updatersPaused"_s, true},
        {u"syncPaused"_s, true},
        {u"stateLease"_s, QVariantMap{{u"boot"_s, u"B1"_s}, {u"until"_s, 1800}}},
        {u"temporary"_s,
         QVariantMap{{u"a"_s, QVariantMap{{u"allowed"_s, true}, {u"expires"_s, 1e9}}}}},
    };
    const FilterPolicy decoded = FilterPolicy::fromConfiguration(configuration);
    EXPECT_EQ(decoded.leased(u"B1"_s, 1799.9), decoded);

    for (const auto &[boot, uptime] : {std::pair{u"B1"_s, 1800.0}, std::pair{u"B2"_s, 10.0}}) {
        const FilterPolicy lapsed = FilterPolicy::fromConfiguration(configuration, boot, uptime);
        EXPECT_FALSE(lapsed.budgetReached);
        EXPECT_TRUE(lapsed.quotaReached.isEmpty());
        EXPECT_FALSE(lapsed.updatersPaused);
        EXPECT_FALSE(lapsed.syncPaused);
        EXPECT_EQ(lapsed.stateLease, decoded.stateLease);
        EXPECT_EQ(lapsed.temporary, decoded.temporary);
    }

    // Without a lease the state never lapses.
    QVariantMap unleased = configuration;
    unleased.remove(u"stateLease"_s);
    EXPECT_TRUE(FilterPolicy::fromConfiguration(unleased, u"B2"_s, 1e9).budgetReached);
}
