#include "FilterModel/FilterPolicy.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <set>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Reason = FilterPolicy::Reason;

const QUuid ruleID = QUuid::fromString(u"0a6f1c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"_s);

ConnectionRule destination(QString port, std::optional<QString> transport,
                           std::optional<bool> exact)
{
    ConnectionRule rule =
        ConnectionRule::make(u"process:curl"_s, u"example.org"_s, std::move(port), u"outgoing"_s,
                             false, u"Work"_s, std::nullopt, transport, exact);
    rule.id = ruleID;
    return rule;
}

ProtectionDetail detail(ProtectionDetail::Kind kind)
{
    return ProtectionDetail{kind, u"Hagezi Threat"_s, u"bad.example"_s, u"Claude Code"_s,
                            321,  u"node"_s,          std::nullopt};
}

// A policy of the profile Work with a rule and a temporary rule under the shortened key of a
// process whose name is longer than the kernel keeps.
FilterPolicy workPolicy()
{
    FilterPolicy policy;
    policy.profile = u"Work"_s;
    policy.setRules({{u"process:com.example.syn"_s, true}, {u"com.example.app"_s, false}});
    policy.temporary.insert(u"process:com.example.syn"_s,
                            TemporaryRule{true, Date::fromSecondsSince1970(2e9), {}, {}});
    return policy;
}

FilterFlow flowOf(std::optional<QString> app, QString process)
{
    return FilterFlow::make(std::move(app), std::move(process), u"example.org"_s,
                            u"93.184.216.34"_s, u"443"_s, u"outgoing"_s);
}

} // namespace

TEST(FilterReason, SummarisesNamesAndCountsEveryKind)
{
    const FilterPolicy policy = workPolicy();
    // Its app has no rule; its process's shortened key has one.
    const FilterFlow syncing = flowOf(u"com.example.other"_s, u"com.example.syncd"_s);
    const FilterFlow appless = flowOf(std::nullopt, u"com.example.syncd"_s);
    const TemporaryRule temporary{false, Date::fromSecondsSince1970(1e9), QUuid::createUuid(), 7};
    const struct
    {
        Reason reason;
        QString summary;
        QString rule;
        bool decides;
        std::optional<QString> hitKey;
    } rows[] = {
        {Reason::killSwitchExempt(KillSwitchPolicy::Exemption::vpnApp(u"tailscaled"_s)),
         u"Needed while the VPN reconnects"_s, u"killSwitchExempt"_s, true, std::nullopt},
        {Reason::killSwitchExempt(KillSwitchPolicy::Exemption::localNetwork()),
         u"Needed while the VPN reconnects"_s, u"killSwitchExempt"_s, false, std::nullopt},
        {Reason::killSwitchPaused(Date::fromSecondsSince1970(1e9)), u"VPN kill switch paused"_s,
         u"killSwitchPaused"_s, false, std::nullopt},
        {Reason::connectionRule(destination(QString(), u"tcp"_s, true)),
         u"Destination rule: example.org · outgoing · TCP · exact host"_s, u"destinationRule"_s,
         true, u"destination:0A6F1C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"_s},
        {Reason::connectionRule(destination(u"443"_s, std::nullopt, std::nullopt)),
         u"Destination rule: example.org:443 · outgoing"_s, u"destinationRule"_s, true,
         u"destination:0A6F1C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"_s},
        {Reason::protection(detail(ProtectionDetail::Kind::malware)),
         u"Protection: malware · Hagezi Threat · bad.example"_s, u"protection"_s, true,
         std::nullopt},
        {Reason::protection(detail(ProtectionDetail::Kind::agentGuard)),
         u"Protection: agent guard · Hagezi Threat · bad.example"_s, u"protection"_s, true,
         std::nullopt},
        {Reason::siteAllowed(u"example.org"_s), u"Allowed site: example.org"_s, u"allowedSite"_s,
         false, std::nullopt},
        {Reason::blocklist(u"ads.example"_s), u"Blocklist: ads.example"_s, u"blocklist"_s, true,
         u"blocked:ads.example"_s},
        {Reason::temporaryRule(temporary), u"Temporary app rule"_s, u"timedRule"_s, true,
         u"timed:Work|process:com.example.syn"_s},
        {Reason::quota(u"com.example.game"_s), u"App limit reached"_s, u"quota"_s, true,
         std::nullopt},
        {Reason::updaterPaused(u"softwareupdated"_s), u"Updater paused on a metered network"_s,
         u"updaterPaused"_s, true, std::nullopt},
        {Reason::syncPaused(u"bird"_s), u"Cloud sync paused on a metered network"_s,
         u"syncPaused"_s, true, std::nullopt},
        {Reason::networkRestriction(u"process:curl"_s),
         u"Outside allowed networks (process:curl)"_s, u"networkRestriction"_s, true, std::nullopt},
        {Reason::inheritedRule(u"owner:com.example.ide"_s, true),
         u"Allowed by owner:com.example.ide"_s, u"inheritedRule"_s, true,
         u"app:Work|owner:com.example.ide"_s},
        {Reason::inheritedRule(u"agent:claude"_s, false), u"Blocked by agent:claude"_s,
         u"inheritedRule"_s, true, u"app:Work|agent:claude"_s},
        {Reason::appRule(true), u"App allow rule"_s, u"appRule"_s, true,
         u"app:Work|process:com.example.syn"_s},
        {Reason::appRule(false), u"App block rule"_s, u"appRule"_s, true,
         u"app:Work|process:com.example.syn"_s},
        {Reason::recentDecision(true), u"Allowed when asked"_s, u"approval"_s, true, std::nullopt},
        {Reason::recentDecision(false), u"Blocked when asked"_s, u"approval"_s, true, std::nullopt},
        {Reason::newAppDefault(true), u"New apps allowed"_s, u"profileDefault"_s, true,
         std::nullopt},
        {Reason::newAppDefault(false), u"Default-deny profile"_s, u"profileDefault"_s, true,
         std::nullopt},
        {Reason::subscribedList(u"tracker.example"_s, u"EasyPrivacy"_s),
         u"Blocklist (EasyPrivacy): tracker.example"_s, u"blocklist"_s, true,
         u"subscription:EasyPrivacy"_s},
        {Reason::teamRule(u"ABCDE12345"_s, true), u"Developer allow rule (Team ABCDE12345)"_s,
         u"appRule"_s, true, u"app:Work|team:ABCDE12345"_s},
        {Reason::teamRule(u"ABCDE12345"_s, false), u"Developer block rule (Team ABCDE12345)"_s,
         u"appRule"_s, true, u"app:Work|team:ABCDE12345"_s},
        {Reason::filterOff(), u"Filter off"_s, u"filterOff"_s, true, std::nullopt},
        {Reason::unrestricted(), u"Unrestricted profile"_s, u"unrestricted"_s, true, std::nullopt},
        {Reason::killSwitch(), u"VPN kill switch: the VPN is down"_s, u"killSwitch"_s, true,
         std::nullopt},
        {Reason::budget(), u"Network budget reached"_s, u"budget"_s, true, std::nullopt},
        {Reason::appleSoftware(), u"Apple software"_s, u"appleSoftware"_s, true, std::nullopt},
        {Reason::askNewApps(), u"Asking about new apps"_s, u"askNewApps"_s, true, std::nullopt},
        {Reason::noAppRule(), u"No rule for every app"_s, u"noAppRule"_s, true, std::nullopt},
        {Reason::askNewDestination(), u"Asking about new destinations"_s, u"askNewDestination"_s,
         true, std::nullopt},
    };
    std::set<Reason::Kind> covered;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.summary.toStdString());
        covered.insert(row.reason.kind());
        EXPECT_EQ(row.reason.summary(), row.summary);
        EXPECT_EQ(row.reason.rule(), row.rule);
        EXPECT_EQ(row.reason.decides(), row.decides);
        EXPECT_EQ(policy.ruleHitKey(syncing, row.reason), row.hitKey);
    }
    EXPECT_EQ(covered.size(), std::size_t(Reason::kindCount));

    // The flow's own rules count only for a flow that has an app.
    EXPECT_EQ(policy.ruleHitKey(appless, Reason::appRule(true)), std::nullopt);
    EXPECT_EQ(policy.ruleHitKey(appless, Reason::temporaryRule(temporary)), std::nullopt);
    // The app's own key comes before its process's.
    EXPECT_EQ(policy.ruleHitKey(flowOf(u"com.example.app"_s, u"com.example.syncd"_s),
                                Reason::appRule(false)),
              u"app:Work|com.example.app"_s);
    EXPECT_EQ(policy.ruleHitKey(flowOf(u"com.example.x"_s, u"curl"_s), Reason::appRule(true)),
              std::nullopt);
}

TEST(FilterReason, ComparesKindAndPayload)
{
    EXPECT_EQ(Reason::appRule(true), Reason::appRule(true));
    EXPECT_NE(Reason::appRule(true), Reason::appRule(false));
    EXPECT_NE(Reason::appRule(true), Reason::recentDecision(true));
    EXPECT_NE(Reason::blocklist(u"a"_s), Reason::siteAllowed(u"a"_s));
    EXPECT_EQ(Reason(), Reason::filterOff());
}
