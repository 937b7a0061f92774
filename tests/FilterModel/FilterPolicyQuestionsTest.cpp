#include "FilterModel/FilterPolicy.h"

#include "FakeInterfaceKinds.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

FilterFlow flowTo(std::optional<QString> host, std::optional<QString> app = u"com.example.app"_s,
                  QString process = u"worker"_s)
{
    return FilterFlow::make(std::move(app), std::move(process), std::move(host), u"10.9.8.7"_s,
                            u"443"_s, u"outgoing"_s);
}

FilterFlow scoped(FilterFlow flow, std::optional<QString> owner, std::optional<QString> agent)
{
    flow.ownerRule = std::move(owner);
    flow.agentRule = std::move(agent);
    return flow;
}

} // namespace

TEST(FilterPolicyQuestions, GuardsFlowsUnderNetworkLimitedKeys)
{
    const struct
    {
        const char *name;
        QString key;
        FilterFlow flow;
        bool guarded;
    } rows[] = {
        {"the app", u"com.example.app"_s, flowTo(u"example.org"_s), true},
        {"the app as owner", u"owner:com.example.app"_s, flowTo(u"example.org"_s), true},
        {"the owning app", u"owner:com.example.ide"_s,
         scoped(flowTo(u"example.org"_s), u"owner:com.example.ide"_s, std::nullopt), true},
        {"the agent", u"agent:claude"_s,
         scoped(flowTo(u"example.org"_s), std::nullopt, u"agent:claude"_s), true},
        {"the shortened process key", u"process:abcdefghijklmno"_s,
         flowTo(u"example.org"_s, std::nullopt, u"abcdefghijklmnopqrst"_s), true},
        {"a parent domain", u"domain:example.org"_s, flowTo(u"mail.example.org"_s), true},
        {"a domain key of the address when there is no host", u"domain:9.8.7"_s,
         flowTo(std::nullopt), true},
        {"the last label alone is never a key", u"domain:org"_s, flowTo(u"example.org"_s), false},
        {"another app", u"com.example.other"_s, flowTo(u"example.org"_s), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FilterPolicy policy;
        policy.guardedKeys = {row.key};
        EXPECT_EQ(policy.guarded(row.flow), row.guarded);
    }
    EXPECT_FALSE(FilterPolicy().guarded(flowTo(u"example.org"_s)));
}

TEST(FilterPolicyQuestions, WatchesFlowsItMayCutLater)
{
    FilterPolicy cutting;
    cutting.cutsOpenConnections = true;
    FilterPolicy cutOnly = cutting;
    cutOnly.cutOnly = {u"process:worker"_s, u"agent:claude"_s};
    FilterPolicy cutShortOnly = cutting;
    cutShortOnly.cutOnly = {u"process:abcdefghijklmno"_s};
    FilterPolicy guarding;
    guarding.guardedKeys = {u"com.example.app"_s};
    FilterPolicy disabledGuarding = guarding;
    disabledGuarding.enabled = false;
    const FilterFlow plain = flowTo(u"example.org"_s);
    const FilterFlow other = flowTo(u"example.org"_s, u"com.example.other"_s, u"helper"_s);
    const struct
    {
        const char *name;
        FilterPolicy policy;
        FilterFlow flow;
        bool watched;
    } rows[] = {
        {"not cutting", FilterPolicy(), plain, false},
        {"cutting every flow with an app", cutting, other, true},
        {"a flow without an app", cutting, flowTo(u"example.org"_s, std::nullopt), false},
        {"cutting the listed process", cutOnly, plain, true},
        {"cutting the listed agent", cutOnly, scoped(other, std::nullopt, u"agent:claude"_s), true},
        {"cutting others only", cutOnly, other, false},
        {"a shortened key names no process here", cutShortOnly,
         flowTo(u"example.org"_s, u"x"_s, u"abcdefghijklmnopqrst"_s), false},
        {"a guarded flow without cutting", guarding, plain, true},
        {"a guarded flow while the filter is off", disabledGuarding, plain, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.policy.watches(row.flow), row.watched);
    }
}

TEST(FilterPolicyQuestions, ReadsHostNamesOnlyWhenSomethingDependsOnThem)
{
    const auto with = [](const std::function<void(FilterPolicy &)> &change) {
        FilterPolicy policy;
        change(policy);
        return policy;
    };
    const ConnectionRule allowing =
        ConnectionRule::make(u"process:curl"_s, u"example.org"_s, QString(), u"any"_s, true,
                             u"Work"_s, std::nullopt, std::nullopt, std::nullopt);
    ConnectionRule blocking = allowing;
    blocking.allowed = false;
    const struct
    {
        const char *name;
        FilterPolicy policy;
        bool inspects;
    } rows[] = {
        {"nothing", FilterPolicy(), false},
        {"a guarded domain", with([](FilterPolicy &p) { p.guardedKeys = {u"domain:a.example"_s}; }),
         true},
        {"a restricted domain",
         with([](FilterPolicy &p) { p.restrictedKeys = {u"domain:a.example"_s}; }), true},
        {"a domain rule", with([](FilterPolicy &p) {
             p.setRules({{u"domain:a.example"_s, false}});
         }),
         true},
        {"trackers on", with([](FilterPolicy &p) { p.protection.trackers = true; }), true},
        {"a block list", with([](FilterPolicy &p) { p.setBlockedEntries({u"ads.example"_s}); }),
         true},
        {"a block list while unrestricted", with([](FilterPolicy &p) {
             p.setBlockedEntries({u"ads.example"_s});
             p.unrestricted = true;
         }),
         false},
        {"trackers on while unrestricted", with([](FilterPolicy &p) {
             p.protection.trackers = true;
             p.unrestricted = true;
         }),
         true},
        {"only allowing destination rules",
         with([&](FilterPolicy &p) { p.setConnectionRules({allowing}); }), false},
        {"a blocking destination rule", with([&](FilterPolicy &p) {
             p.setConnectionRules({allowing, blocking});
         }),
         true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.policy.inspectsHostnames(), row.inspects);
    }
}

TEST(FilterPolicyQuestions, NeedsOwnerAndAgentKeysOnlyForRulesThatUseThem)
{
    EXPECT_FALSE(FilterPolicy().usesScopedIdentity());
    FilterPolicy policy;
    policy.cutsOpenConnections = true;
    EXPECT_TRUE(policy.usesScopedIdentity());
    policy = FilterPolicy();
    policy.restrictedKeys = {u"process:curl"_s};
    EXPECT_TRUE(policy.usesScopedIdentity());
    policy = FilterPolicy();
    policy.setRules({{u"owner:com.example.ide"_s, true}});
    EXPECT_TRUE(policy.usesScopedIdentity());
    policy.setRules({{u"domain:example.org"_s, true}});
    EXPECT_FALSE(policy.usesScopedIdentity());
}

TEST(FilterPolicyQuestions, FindsTheNextEndOfATemporaryRule)
{
    const Date ten = Date::fromIso8601(u"2024-05-01T10:00:00Z").value();
    FilterPolicy policy;
    policy.temporary.insert(u"a"_s, TemporaryRule{true, ten, {}, {}});
    policy.temporary.insert(u"b"_s, TemporaryRule{false, ten.addingSeconds(300), {}, {}});
    EXPECT_EQ(policy.nextTimedChange(ten.addingSeconds(-1)), ten);
    EXPECT_EQ(policy.nextTimedChange(ten), ten.addingSeconds(300));
    EXPECT_EQ(policy.nextTimedChange(ten.addingSeconds(300)), std::nullopt);
    EXPECT_EQ(FilterPolicy().nextTimedChange(ten), std::nullopt);
}

TEST(FilterPolicyQuestions, SettlesTheVpnStateOfAProfileThatRequiresOne)
{
    test::FakeInterfaceKinds kinds;
    KillSwitchPolicy live;
    live.armed = true;
    live.vpnDown = false;
    live.tunnel = u"utun7"_s;
    KillSwitchPolicy unarmedLive = live;
    unarmedLive.armed = false;
    const struct
    {
        const char *name;
        bool requiresVPN;
        std::optional<KillSwitchPolicy> live;
        std::optional<QString> carrier;
        bool ipv6Covered;
        bool vpnDown;
        std::optional<QString> tunnel;
        int carrierQuestions;
        int ipv6Questions;
    } rows[] = {
        {"no VPN required", false, std::nullopt, u"en0"_s, false, false, u"utun1"_s, 0, 0},
        {"an armed live state", true, live, u"en0"_s, false, false, u"utun7"_s, 0, 0},
        {"an unarmed live state is not used", true, unarmedLive, u"utun2"_s, true, false,
         u"utun2"_s, 1, 1},
        {"no carrier", true, std::nullopt, std::nullopt, true, true, std::nullopt, 1, 0},
        {"a carrier that is no tunnel", true, std::nullopt, u"en0"_s, true, true, std::nullopt, 1,
         0},
        {"a tunnel leaving IPv6 uncovered", true, std::nullopt, u"utun2"_s, false, true,
         std::nullopt, 1, 1},
        {"a tunnel covering everything", true, std::nullopt, u"utun2"_s, true, false, u"utun2"_s, 1,
         1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FilterPolicy policy;
        policy.requiresVPN = row.requiresVPN;
        policy.killSwitch.tunnel = u"utun1"_s;
        policy.killSwitch.allowLAN = false;
        int carrierQuestions = 0;
        int ipv6Questions = 0;
        policy.resolveRequiredVPN(
            row.live,
            [&] {
                ++carrierQuestions;
                return row.carrier;
            },
            [&] {
                ++ipv6Questions;
                return row.ipv6Covered;
            },
            kinds);
        EXPECT_EQ(policy.killSwitch.vpnDown, row.vpnDown);
        EXPECT_EQ(policy.killSwitch.tunnel, row.tunnel);
        EXPECT_FALSE(policy.killSwitch.allowLAN);
        EXPECT_EQ(carrierQuestions, row.carrierQuestions);
        EXPECT_EQ(ipv6Questions, row.ipv6Questions);
    }
}
