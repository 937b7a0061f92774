#include "FilterModel/FilterPolicy.h"
#include "FilterModel/ProtectionIndex.h"

#include "Support/QtPrinters.h"
#include "TestProtectionLists.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Reason = FilterReason;
using Verdict = FilterVerdict;
using Decision = FilterPolicy::Decision;
using Match = DecisionTrace::Match;
using C = ProtectionCategory;

const Date now = Date::fromSecondsSince1970(1'800'000'000);

const QString syncApp = u"com.getdropbox.dropbox"_s; // a syncApp client, which the ladder's flow is
const QString updaterApp = u"com.google.GoogleUpdater"_s; // an updater it acts for

const ProtectionIndex *lists()
{
    static const auto index = ProtectionIndex::fromData(ProtectionIndex::build(
        {
            {test::protectionList(0, C::threat, u"Threats"_s), {u"bad.example"_s}},
            {test::protectionList(1, C::tracker, u"Trackers"_s), {u"bad.example"_s, u"ads.example"_s}},
            {test::protectionList(2, C::blocklist, u"Mine"_s), {u"bad.example"_s, u"mine.example"_s}},
        },
        now));
    return index.get();
}

ProtectionDetail listed(ProtectionDetail::Kind kind, QString list, QString host)
{
    ProtectionDetail detail;
    detail.kind = kind;
    detail.list = std::move(list);
    detail.host = std::move(host);
    return detail;
}

FilterFlow flow(std::optional<QString> app, QString process, std::optional<QString> host,
                std::optional<QString> address = u"203.0.113.10"_s,
                QString direction = u"outgoing"_s)
{
    return FilterFlow::make(std::move(app), std::move(process), std::move(host),
                            std::move(address), u"443"_s, std::move(direction));
}

ConnectionRule rule(QString app, QString host, bool allowed)
{
    return ConnectionRule::make(std::move(app), host, QString(), u"any"_s, allowed, u"Work"_s,
                                std::nullopt, std::nullopt, std::nullopt);
}

TemporaryRule temporary(bool allowed, double seconds, std::optional<qint32> pid = std::nullopt)
{
    TemporaryRule rule;
    rule.allowed = allowed;
    rule.expires = now.addingSeconds(seconds);
    rule.pid = pid;
    return rule;
}

// The inputs of one decision, with a count of every costly question asked.
struct Inputs
{
    bool appleSigned = false;
    std::optional<QString> team = std::nullopt;
    std::optional<AgentOwner> agent = std::nullopt;
    bool tunnelUp = false;
    std::optional<bool> recentDecision = std::nullopt;
    std::optional<bool> destinationAnswer = std::nullopt;
    const ProtectionIndex *index = lists();

    int appleSignedCalls = 0;
    int teamCalls = 0;
    int agentCalls = 0;

    FilterPolicy::DecisionInputs operator()()
    {
        FilterPolicy::DecisionInputs inputs;
        inputs.now = now;
        inputs.appleSigned = [this] {
            ++appleSignedCalls;
            return appleSigned;
        };
        inputs.recentDecision = recentDecision;
        inputs.tunnelUp = [this](const QString &) { return tunnelUp; };
        inputs.index = index;
        inputs.agent = [this] {
            ++agentCalls;
            return agent;
        };
        inputs.team = [this] {
            ++teamCalls;
            return team;
        };
        inputs.destinationAnswer = destinationAnswer;
        return inputs;
    }
};

// Every step of the decision holds for this flow and policy, each with its own reason.
FilterFlow ladderFlow()
{
    FilterFlow f = flow(syncApp, u"Dropbox"_s, u"www.bad.example"_s);
    f.via = updaterApp;
    f.ownerRule = u"owner:com.example.ide"_s;
    f.agentRule = u"agent:claude"_s;
    return f;
}

const ConnectionRule ladderRule = rule(syncApp, u"www.bad.example"_s, false);

FilterPolicy ladderPolicy()
{
    FilterPolicy policy;
    policy.restrictedKeys = {syncApp};
    policy.killSwitch.armed = true;
    policy.killSwitch.vpnDown = true;
    policy.protection.threats = true;
    policy.protection.trackers = true;
    policy.protection.blocklists = true;
    policy.unrestricted = true;
    policy.setRules({{u"owner:com.example.ide"_s, false}, {u"agent:claude"_s, true}, {syncApp, true}});
    policy.setConnectionRules({ladderRule});
    policy.setBlockedEntries({u"bad.example"_s});
    policy.temporary = {{syncApp, temporary(false, 60)}};
    policy.budgetReached = true;
    policy.quotaReached = {syncApp};
    policy.updatersPaused = true;
    policy.syncPaused = true;
    return policy;
}

// The ladder's matches in the order of the steps.
QList<Match> ladderMatches()
{
    return {
        {Verdict::block, Reason::networkRestriction(syncApp)},
        {Verdict::block, Reason::killSwitch()},
        {Verdict::block,
         Reason::protection(listed(ProtectionDetail::Kind::threat, u"Threats"_s,
                                   u"bad.example"_s))},
        {Verdict::allow, Reason::unrestricted()},
        {Verdict::block, Reason::inheritedRule(u"owner:com.example.ide"_s, false)},
        {Verdict::block, Reason::connectionRule(ladderRule)},
        {Verdict::block, Reason::blocklist(u"bad.example"_s)},
        {Verdict::block, Reason::subscribedList(u"bad.example"_s, u"Mine"_s)},
        {Verdict::block,
         Reason::protection(listed(ProtectionDetail::Kind::tracker, u"Trackers"_s,
                                   u"bad.example"_s))},
        {Verdict::block, Reason::temporaryRule(temporary(false, 60))},
        {Verdict::block, Reason::budget()},
        {Verdict::block, Reason::quota(syncApp)},
        {Verdict::block, Reason::updaterPaused(u"Google Updater"_s)},
        {Verdict::block, Reason::syncPaused(u"Dropbox"_s)},
        {Verdict::allow, Reason::appRule(true)},
        {Verdict::allow, Reason::inheritedRule(u"agent:claude"_s, true)},
    };
}

// Takes away what makes each step hold, one step at a time, in step order.
const std::function<void(FilterPolicy &)> ladderRungs[] = {
    [](FilterPolicy &p) { p.restrictedKeys.clear(); },
    [](FilterPolicy &p) { p.killSwitch.armed = false; },
    [](FilterPolicy &p) { p.protection.threats = false; },
    [](FilterPolicy &p) { p.unrestricted = false; },
    [](FilterPolicy &p) {
        QMap<QString, bool> rules = p.rules();
        rules.remove(u"owner:com.example.ide"_s);
        p.setRules(rules);
    },
    [](FilterPolicy &p) { p.setConnectionRules({}); },
    [](FilterPolicy &p) { p.setBlockedEntries({}); },
    [](FilterPolicy &p) { p.protection.blocklists = false; },
    [](FilterPolicy &p) { p.protection.trackers = false; },
    [](FilterPolicy &p) { p.temporary.clear(); },
    [](FilterPolicy &p) { p.budgetReached = false; },
    [](FilterPolicy &p) { p.quotaReached.clear(); },
    [](FilterPolicy &p) { p.updatersPaused = false; },
    [](FilterPolicy &p) { p.syncPaused = false; },
    [](FilterPolicy &p) {
        QMap<QString, bool> rules = p.rules();
        rules.remove(syncApp);
        p.setRules(rules);
    },
};

// The matches as a person reads them, for failure messages.
std::string describe(const QList<Match> &matches)
{
    std::string text;
    for (const Match &match : matches)
        text += name(match.verdict).toStdString() + ": " + match.reason.summary().toStdString()
            + "\n";
    return text;
}

// Decides and traces the flow and checks that both agree.
Decision judge(const FilterPolicy &policy, const FilterFlow &flow, Inputs &inputs,
               DecisionTrace *traced = nullptr)
{
    const Decision decision = policy.decide(flow, inputs());
    const DecisionTrace trace = policy.trace(flow, inputs());
    EXPECT_EQ(Decision(trace.verdict(), trace.decision().reason), decision);
    EXPECT_TRUE(trace.decision().reason.decides());
    if (traced)
        *traced = trace;
    return decision;
}

} // namespace

TEST(FilterPolicyDecision, WalksItsStepsInOrder)
{
    FilterPolicy policy = ladderPolicy();
    const FilterFlow f = ladderFlow();
    const QList<Match> all = ladderMatches();
    for (qsizetype rung = 0; rung <= qsizetype(std::size(ladderRungs)); ++rung) {
        SCOPED_TRACE(rung);
        Inputs inputs;
        DecisionTrace trace;
        const Decision decision = judge(policy, f, inputs, &trace);
        // The first step that holds decides; a trace records it and every later one.
        EXPECT_EQ(decision, Decision(all.at(rung).verdict, all.at(rung).reason));
        EXPECT_EQ(trace.matches, all.mid(rung)) << describe(trace.matches);
        EXPECT_EQ(trace.decided, 0);
        // Only the threat check asks for the agent, and only on a match.
        EXPECT_LE(inputs.agentCalls, 2);
        if (rung < qsizetype(std::size(ladderRungs)))
            ladderRungs[rung](policy);
    }
}

TEST(FilterPolicyDecision, ComesToEachEndOfTheLadder)
{
    FilterPolicy bare = ladderPolicy();
    for (const auto &rung : ladderRungs)
        rung(bare);
    QMap<QString, bool> rules = bare.rules();
    rules.remove(u"agent:claude"_s);
    bare.setRules(rules);
    const FilterFlow f = ladderFlow();

    FilterPolicy team = bare;
    team.setRules({{u"team:ABCDE12345"_s, false}});
    FilterPolicy teamAllows = bare;
    teamAllows.setRules({{u"team:ABCDE12345"_s, true}});
    FilterPolicy apple = bare;
    apple.allowApple = true;
    FilterPolicy asking = bare;
    asking.askNewApps = true;
    FilterPolicy askingApple = asking;
    askingApple.allowApple = true;
    FilterPolicy allowing = bare;
    allowing.defaultAllow = true;
    FilterPolicy allowingApple = allowing;
    allowingApple.allowApple = true;
    const struct
    {
        const char *name;
        FilterPolicy policy;
        std::optional<bool> recentDecision;
        Decision expected;
        int teamCalls;
        int appleSignedCalls;
    } rows[] = {
        {"a recent answer to allow", team, true, {Verdict::allow, Reason::recentDecision(true)},
         0, 0},
        {"a recent answer to block", bare, false, {Verdict::block, Reason::recentDecision(false)},
         0, 0},
        {"the developer team's block", team, std::nullopt,
         {Verdict::block, Reason::teamRule(u"ABCDE12345"_s, false)}, 2, 0},
        {"the developer team's allowance", teamAllows, std::nullopt,
         {Verdict::allow, Reason::teamRule(u"ABCDE12345"_s, true)}, 2, 0},
        {"the system maker's software", apple, std::nullopt,
         {Verdict::allow, Reason::appleSoftware()}, 0, 2},
        {"the system maker's software when asking", askingApple, std::nullopt,
         {Verdict::allow, Reason::appleSoftware()}, 0, 2},
        {"blocked by default", bare, std::nullopt, {Verdict::block, Reason::newAppDefault(false)},
         0, 0},
        {"asked by default", asking, std::nullopt, {Verdict::ask, Reason::askNewApps()}, 0, 0},
        {"allowed by default without asking about the signature", allowingApple, std::nullopt,
         {Verdict::allow, Reason::newAppDefault(true)}, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Inputs inputs;
        inputs.appleSigned = true;
        inputs.team = u"ABCDE12345"_s;
        inputs.recentDecision = row.recentDecision;
        EXPECT_EQ(judge(row.policy, f, inputs), row.expected);
        // Once for the decision, once for its trace.
        EXPECT_EQ(inputs.teamCalls, row.teamCalls);
        EXPECT_EQ(inputs.appleSignedCalls, row.appleSignedCalls);
    }
}

TEST(FilterPolicyDecision, OrganisationBlocksAndTheFilterOffEndAtOnce)
{
    FilterPolicy blocking = ladderPolicy();
    blocking.teamsBlockedApps = {syncApp};
    blocking.enabled = false;
    FilterPolicy off = ladderPolicy();
    off.enabled = false;
    const FilterFlow f = ladderFlow();
    const struct
    {
        const char *name;
        FilterPolicy policy;
        Match only;
    } rows[] = {
        {"an organisation block, even with the filter off", blocking,
         {Verdict::block, Reason::appRule(false)}},
        {"the filter off", off, {Verdict::allow, Reason::filterOff()}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Inputs inputs;
        DecisionTrace trace;
        EXPECT_EQ(judge(row.policy, f, inputs, &trace), Decision(row.only.verdict, row.only.reason));
        EXPECT_EQ(trace.matches, QList<Match>{row.only}) << describe(trace.matches);
        EXPECT_EQ(inputs.agentCalls + inputs.appleSignedCalls + inputs.teamCalls, 0);
    }
}

TEST(FilterPolicyDecision, JudgesAFlowWithoutAnAppByItsDestinationOnly)
{
    FilterPolicy policy;
    policy.setRules({{u"process:curl"_s, false}});
    policy.temporary = {{u"process:curl"_s, temporary(false, 60)}};
    policy.askNewApps = true;
    FilterPolicy budget = policy;
    budget.budgetReached = true;
    FilterPolicy listing = policy;
    listing.setBlockedEntries({u"example.org"_s});
    const FilterFlow appless = flow(std::nullopt, u"curl"_s, u"www.example.org"_s);
    const struct
    {
        const char *name;
        FilterPolicy policy;
        Decision expected;
    } rows[] = {
        {"no app rule, temporary rule or default", policy, {Verdict::allow, Reason::noAppRule()}},
        {"the budget", budget, {Verdict::block, Reason::budget()}},
        {"the block list", listing, {Verdict::block, Reason::blocklist(u"example.org"_s)}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Inputs inputs;
        inputs.appleSigned = true;
        EXPECT_EQ(judge(row.policy, appless, inputs), row.expected);
        EXPECT_EQ(inputs.appleSignedCalls, 0);
    }
}

TEST(FilterPolicyDecision, KillSwitchExemptionsAndPauses)
{
    FilterPolicy blocking;
    blocking.killSwitch.armed = true;
    blocking.killSwitch.tunnel = u"wg0"_s;
    blocking.setRules({{u"com.example.app"_s, false}, {u"com.wireguard.macos"_s, false}});
    blocking.defaultAllow = true;
    FilterPolicy paused = blocking;
    paused.killSwitch.allowedUntil = now.addingSeconds(300);
    const FilterFlow lan = flow(u"com.example.app"_s, u"app"_s, std::nullopt, u"192.168.1.5"_s);
    const FilterFlow lanOther = flow(u"com.example.other"_s, u"other"_s, std::nullopt,
                                     u"192.168.1.5"_s);
    const FilterFlow vpn = flow(u"com.wireguard.macos"_s, u"WireGuard"_s, u"vpn.example"_s);
    const FilterFlow plain = flow(u"com.example.other"_s, u"other"_s, u"example.org"_s);
    const Match localExempt{Verdict::allow,
                            Reason::killSwitchExempt(KillSwitchPolicy::Exemption::localNetwork())};
    const Match pause{Verdict::allow, Reason::killSwitchPaused(now.addingSeconds(300))};
    const struct
    {
        const char *name;
        FilterPolicy policy;
        FilterFlow flow;
        bool tunnelUp;
        QList<Match> trace;
    } rows[] = {
        {"the tunnel down blocks", blocking, plain, false, {{Verdict::block, Reason::killSwitch()}}},
        {"the tunnel up lets flows be judged", blocking, plain, true,
         {{Verdict::allow, Reason::newAppDefault(true)}}},
        {"a local destination goes on to the app's rule", blocking, lan, false,
         {localExempt, {Verdict::block, Reason::appRule(false)}}},
        {"a local destination of an app without rules", blocking, lanOther, false,
         {localExempt, {Verdict::allow, Reason::newAppDefault(true)}}},
        {"a VPN app passes despite its block rule", blocking, vpn, false,
         {{Verdict::allow,
           Reason::killSwitchExempt(
               KillSwitchPolicy::Exemption::vpnApp(u"com.wireguard.macos"_s))},
          {Verdict::block, Reason::appRule(false)}}},
        {"a pause shows in the trace only", paused, plain, false,
         {pause, {Verdict::allow, Reason::newAppDefault(true)}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Inputs inputs;
        inputs.tunnelUp = row.tunnelUp;
        DecisionTrace trace;
        judge(row.policy, row.flow, inputs, &trace);
        EXPECT_EQ(trace.matches, row.trace) << describe(trace.matches);
        // The considered exemption or pause never decides.
        EXPECT_TRUE(trace.decision().reason.decides());
    }
}

TEST(FilterPolicyDecision, ProtectionStepsAndTheirExceptions)
{
    const ConnectionRule allowing = rule(u"com.example.app"_s, u"www.bad.example"_s, true);
    FilterPolicy threats;
    threats.protection.threats = true;
    threats.unrestricted = true;
    threats.setConnectionRules({allowing});
    threats.setBlockedEntries({u"bad.example"_s});
    FilterPolicy allowedBack = threats;
    allowedBack.protection.allowed = {u"bad.example"_s};
    FilterPolicy subscribed;
    subscribed.protection.blocklists = true;
    subscribed.defaultAllow = true;
    FilterPolicy excepted = subscribed;
    excepted.setDomainExceptions({{u"com.example.app"_s, {u"mine.example"_s}}});
    FilterPolicy trackers;
    trackers.protection.trackers = true;
    trackers.defaultAllow = true;
    FilterPolicy guard;
    guard.protection.agentGuard = true;
    guard.defaultAllow = true;

    const FilterFlow bad = flow(u"com.example.app"_s, u"app"_s, u"www.bad.example"_s);
    const FilterFlow mine = flow(u"com.example.app"_s, u"app"_s, u"mine.example"_s);
    const FilterFlow ads = flow(u"com.example.app"_s, u"app"_s, u"ADS.example."_s);
    const FilterFlow share = flow(u"com.example.app"_s, u"app"_s, u"paste.rs"_s);
    const ProtectionDetail threat =
        listed(ProtectionDetail::Kind::threat, u"Threats"_s, u"bad.example"_s);
    const AgentOwner claude{AgentIdentity{u"claude"_s, u"Claude Code"_s, false}, 77, u"node"_s,
                            std::nullopt};
    ProtectionDetail sharing = listed(ProtectionDetail::Kind::agentGuard, u"paste site"_s,
                                      u"paste.rs"_s);
    sharing.agent = claude.agent.name;
    sharing.agentPID = claude.pid;
    sharing.process = claude.process;
    const struct
    {
        const char *name;
        FilterPolicy policy;
        FilterFlow flow;
        std::optional<AgentOwner> agent;
        QList<Match> trace;
    } rows[] = {
        {"a threat beats the unrestricted profile and later rules", threats, bad, std::nullopt,
         {{Verdict::block, Reason::protection(threat)},
          {Verdict::allow, Reason::unrestricted()},
          {Verdict::allow, Reason::connectionRule(allowing)},
          {Verdict::block, Reason::blocklist(u"bad.example"_s)}}},
        {"an allowed site is only considered", allowedBack, bad, std::nullopt,
         {{Verdict::allow, Reason::siteAllowed(u"bad.example"_s)},
          {Verdict::allow, Reason::unrestricted()},
          {Verdict::allow, Reason::connectionRule(allowing)},
          {Verdict::block, Reason::blocklist(u"bad.example"_s)}}},
        {"a subscribed list", subscribed, mine, std::nullopt,
         {{Verdict::block, Reason::subscribedList(u"mine.example"_s, u"Mine"_s)}}},
        {"a block-list exception spares a subscribed entry", excepted, mine, std::nullopt,
         {{Verdict::allow, Reason::newAppDefault(true)}}},
        {"a tracker, its name normalised", trackers, ads, std::nullopt,
         {{Verdict::block,
           Reason::protection(
               listed(ProtectionDetail::Kind::tracker, u"Trackers"_s, u"ads.example"_s))}}},
        {"agent guard blocks an agent's paste", guard, share, claude,
         {{Verdict::block, Reason::protection(sharing)}}},
        {"agent guard leaves an app's paste", guard, share, std::nullopt,
         {{Verdict::allow, Reason::newAppDefault(true)}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Inputs inputs;
        inputs.agent = row.agent;
        DecisionTrace trace;
        judge(row.policy, row.flow, inputs, &trace);
        EXPECT_EQ(trace.matches, row.trace) << describe(trace.matches);
        EXPECT_EQ(trace.decision(), row.trace.at(row.trace.at(0).reason.decides() ? 0 : 1));
    }

    // Without an index only agent guard is left, and nothing asks for the agent needlessly.
    Inputs withoutIndex;
    withoutIndex.index = nullptr;
    EXPECT_EQ(trackers.decide(ads, withoutIndex()).reason, Reason::newAppDefault(true));
    EXPECT_EQ(threats.decide(bad, withoutIndex()).reason, Reason::unrestricted());
    EXPECT_EQ(withoutIndex.agentCalls, 0);
}

TEST(FilterPolicyDecision, DestinationRulesMeetInTheirListOrder)
{
    const ConnectionRule byProcess = rule(u"process:worker"_s, u"example.org"_s, true);
    const ConnectionRule byApp = rule(u"com.example.app"_s, u"example.org"_s, false);
    FilterPolicy processFirst;
    processFirst.setConnectionRules({byProcess, byApp});
    processFirst.setBlockedEntries({u"example.org"_s});
    FilterPolicy appFirst = processFirst;
    appFirst.setConnectionRules({byApp, byProcess});
    FilterPolicy inherited = processFirst;
    inherited.setRules({{u"owner:com.example.ide"_s, false}});
    const FilterFlow f = flow(u"com.example.app"_s, u"worker"_s, u"example.org"_s);
    FilterFlow owned = f;
    owned.ownerRule = u"owner:com.example.ide"_s;
    const Match allowMatch{Verdict::allow, Reason::connectionRule(byProcess)};
    const Match blockMatch{Verdict::block, Reason::connectionRule(byApp)};
    const Match listMatch{Verdict::block, Reason::blocklist(u"example.org"_s)};
    const struct
    {
        const char *name;
        FilterPolicy policy;
        FilterFlow flow;
        QList<Match> trace;
    } rows[] = {
        {"an allowing rule beats the block list", processFirst, f,
         {allowMatch, blockMatch, listMatch}},
        {"the earlier rule decides whichever key holds it", appFirst, f,
         {blockMatch, allowMatch, listMatch}},
        {"an inherited block beats destination rules", inherited, owned,
         {{Verdict::block, Reason::inheritedRule(u"owner:com.example.ide"_s, false)}, allowMatch,
          blockMatch, listMatch}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Inputs inputs;
        DecisionTrace trace;
        judge(row.policy, row.flow, inputs, &trace);
        EXPECT_EQ(trace.matches, row.trace) << describe(trace.matches);
        EXPECT_EQ(trace.decided, 0);
    }
}

TEST(FilterPolicyDecision, AppRulesTemporaryRulesAndRestrictionsPickTheirKey)
{
    FilterPolicy both;
    both.setRules({{u"com.example.app"_s, true}, {u"process:worker"_s, false}});
    FilterPolicy shortened;
    shortened.setRules({{u"process:abcdefghijklmno"_s, false}});
    FilterPolicy temporaries;
    temporaries.temporary = {{u"com.example.app"_s, temporary(true, 60, 99)},
                             {u"process:worker"_s, temporary(false, 60)}};
    FilterPolicy expired;
    expired.temporary = {{u"com.example.app"_s, temporary(true, 0)},
                         {u"process:worker"_s, temporary(false, 60, 42)}};
    expired.defaultAllow = true;
    FilterPolicy instance;
    TemporaryRule started = temporary(false, 60, 42);
    started.pidStarted = now.addingSeconds(-100);
    instance.temporary = {{u"com.example.app"_s, started}};
    instance.defaultAllow = true;
    FilterPolicy restricted;
    restricted.restrictedKeys = {u"process:worker"_s, u"agent:claude"_s, u"owner:com.example.ide"_s};
    FilterPolicy restrictedDomain;
    restrictedDomain.restrictedKeys = {u"domain:example.org"_s, u"process:worker"_s};
    FilterPolicy quota;
    quota.quotaReached = {u"process:worker"_s};

    FilterFlow f = flow(u"com.example.app"_s, u"worker"_s, u"www.example.org"_s);
    f.pid = 42;
    FilterFlow scoped = f;
    scoped.ownerRule = u"owner:com.example.ide"_s;
    scoped.agentRule = u"agent:claude"_s;
    FilterFlow sameStart = f;
    sameStart.pidStarted = now.addingSeconds(-100);
    const FilterFlow longName = flow(u"com.example.app"_s, u"abcdefghijklmnopqrst"_s, u"a.io"_s);
    const struct
    {
        const char *name;
        FilterPolicy policy;
        FilterFlow flow;
        QList<Match> trace;
    } rows[] = {
        {"the app key's rule, not the process key's", both, f,
         {{Verdict::allow, Reason::appRule(true)}}},
        {"a rule under the shortened process key", shortened, longName,
         {{Verdict::block, Reason::appRule(false)}}},
        {"a temporary rule of another process is passed over", temporaries, f,
         {{Verdict::block, Reason::temporaryRule(temporary(false, 60))}}},
        {"an expired one too", expired, f,
         {{Verdict::block, Reason::temporaryRule(temporary(false, 60, 42))}}},
        {"a rule bound to a process instance needs its start", instance, f,
         {{Verdict::allow, Reason::newAppDefault(true)}}},
        {"and applies with it", instance, sameStart,
         {{Verdict::block, Reason::temporaryRule(started)}}},
        {"the agent key is named before the owner and the process", restricted, scoped,
         {{Verdict::block, Reason::networkRestriction(u"agent:claude"_s)}}},
        {"the process key before domain keys", restrictedDomain, f,
         {{Verdict::block, Reason::networkRestriction(u"process:worker"_s)}}},
        {"an app limit under the process key", quota, f,
         {{Verdict::block, Reason::quota(u"process:worker"_s)}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Inputs inputs;
        DecisionTrace trace;
        judge(row.policy, row.flow, inputs, &trace);
        EXPECT_EQ(trace.matches, row.trace) << describe(trace.matches);
    }
}

TEST(FilterPolicyDecision, AsksAboutDestinationsOfAllowedApps)
{
    FilterPolicy policy;
    policy.askDestinations = {u"process:worker"_s};
    policy.setRules({{u"com.example.app"_s, true}});
    const FilterFlow out = flow(u"com.example.app"_s, u"worker"_s, u"example.org"_s);
    const struct
    {
        const char *name;
        FilterFlow flow;
        std::optional<bool> answer;
        Decision expected;
    } rows[] = {
        {"no answer yet", out, std::nullopt, {Verdict::ask, Reason::askNewDestination()}},
        {"answered no", out, false, {Verdict::block, Reason::recentDecision(false)}},
        {"answered yes", out, true, {Verdict::allow, Reason::recentDecision(true)}},
        {"an incoming flow",
         flow(u"com.example.app"_s, u"worker"_s, u"example.org"_s, u"203.0.113.10"_s,
              u"incoming"_s),
         std::nullopt, {Verdict::allow, Reason::appRule(true)}},
        {"a local host", flow(u"com.example.app"_s, u"worker"_s, u"nas.local"_s, std::nullopt),
         std::nullopt, {Verdict::allow, Reason::appRule(true)}},
        {"a local address", flow(u"com.example.app"_s, u"worker"_s, std::nullopt, u"10.1.1.1"_s),
         std::nullopt, {Verdict::allow, Reason::appRule(true)}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Inputs inputs;
        inputs.destinationAnswer = row.answer;
        EXPECT_EQ(judge(policy, row.flow, inputs), row.expected);
    }
}

TEST(FilterPolicyDecision, EveryReasonIsReached)
{
    std::set<Reason::Kind> met;
    const auto note = [&met](const FilterPolicy &policy, const FilterFlow &f, Inputs inputs) {
        for (const Match &match : policy.trace(f, inputs()).matches)
            met.insert(match.reason.kind());
    };
    // The ladder meets most of them.
    FilterPolicy policy = ladderPolicy();
    for (const auto &rung : ladderRungs) {
        note(policy, ladderFlow(), Inputs());
        rung(policy);
    }
    const FilterFlow f = flow(u"com.example.app"_s, u"app"_s, u"example.org"_s);
    FilterPolicy off;
    off.enabled = false;
    note(off, f, Inputs());
    FilterPolicy paused;
    paused.killSwitch.armed = true;
    paused.killSwitch.vpnDown = true;
    paused.killSwitch.allowedUntil = now.addingSeconds(60);
    note(paused, f, Inputs());
    FilterPolicy exempting;
    exempting.killSwitch.armed = true;
    exempting.killSwitch.vpnDown = true;
    note(exempting, flow(u"io.tailscale.ipn"_s, u"tailscaled"_s, std::nullopt), Inputs());
    FilterPolicy allowedBack;
    allowedBack.protection.threats = true;
    allowedBack.protection.allowed = {u"bad.example"_s};
    note(allowedBack, flow(u"com.example.app"_s, u"app"_s, u"bad.example"_s), Inputs());
    note(FilterPolicy(), f, Inputs{.recentDecision = true});
    FilterPolicy team;
    team.setRules({{u"team:ABCDE12345"_s, true}});
    note(team, f, Inputs{.team = u"ABCDE12345"_s});
    FilterPolicy apple;
    apple.allowApple = true;
    note(apple, f, Inputs{.appleSigned = true});
    FilterPolicy asking;
    asking.askNewApps = true;
    note(asking, f, Inputs());
    note(FilterPolicy(), flow(std::nullopt, u"curl"_s, u"example.org"_s), Inputs());
    FilterPolicy destinations;
    destinations.defaultAllow = true;
    destinations.askDestinations = {u"com.example.app"_s};
    note(destinations, f, Inputs());
    for (int kind = 0; kind < Reason::kindCount; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(met.count(Reason::Kind(kind)));
    }
}

TEST(FilterPolicyDecision, ClosesOpenFlowsOnlyForRulesThatMayCutThem)
{
    FilterPolicy budget;
    budget.budgetReached = true;
    budget.defaultAllow = true;
    FilterPolicy hold;
    TemporaryRule held = temporary(false, 60);
    held.ownership = QUuid::fromString(u"6f1c2e0a-3b4d-4e5f-8a9b-0c1d2e3f4a5b"_s);
    hold.temporary = {{u"com.example.app"_s, held}};
    FilterPolicy timed;
    timed.temporary = {{u"com.example.app"_s, temporary(false, 60)}};
    FilterPolicy threats;
    threats.protection.threats = true;
    threats.protection.agentGuard = true;
    threats.defaultAllow = true;
    FilterPolicy asking;
    asking.askNewApps = true;
    FilterPolicy off = budget;
    off.enabled = false;
    const FilterFlow f = flow(u"com.example.app"_s, u"app"_s, u"bad.example"_s);
    const FilterFlow raw = flow(u"com.example.app"_s, u"app"_s, u"8.8.8.8"_s);
    const struct
    {
        const char *name;
        FilterPolicy policy;
        FilterFlow flow;
        std::optional<Reason> closes;
    } rows[] = {
        {"the budget", budget, f, Reason::budget()},
        {"a temporary block", timed, f, Reason::temporaryRule(temporary(false, 60))},
        {"a hold", hold, f, std::nullopt},
        {"Protection never cuts, not even agent guard", threats, raw, std::nullopt},
        {"an ask", asking, f, std::nullopt},
        {"a disabled policy", off, f, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Inputs inputs;
        inputs.agent = AgentOwner{AgentIdentity{u"claude"_s, u"Claude Code"_s, false}, 7, u"x"_s,
                                  std::nullopt};
        EXPECT_EQ(row.policy.closes(row.flow, inputs()), row.closes);
        EXPECT_EQ(inputs.agentCalls, 0);
    }
}

TEST(FilterPolicyDecision, SniffedHostsBlockOnlyForTheirDestination)
{
    FilterPolicy policy;
    policy.setBlockedEntries({u"blocked.example"_s});
    policy.protection.trackers = true;
    policy.defaultAllow = true;
    policy.killSwitch.armed = true;
    policy.killSwitch.tunnel = u"wg0"_s;
    FilterPolicy appBlocked = policy;
    appBlocked.setRules({{u"com.example.app"_s, false}});
    FilterPolicy budget = policy;
    budget.budgetReached = true;
    const FilterFlow listed = flow(u"com.example.app"_s, u"app"_s, u"cdn.blocked.example"_s);
    const FilterFlow tracker = flow(u"com.example.app"_s, u"app"_s, u"ads.example"_s);
    const FilterFlow clean = flow(u"com.example.app"_s, u"app"_s, u"clean.example"_s);

    Inputs inputs; // the tunnel test says down; a sniffed host counts it as up
    const auto block = policy.sniffedBlock(listed, false, false, inputs());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->reason, Reason::blocklist(u"blocked.example"_s));
    EXPECT_EQ(block->trace.decision().reason, block->reason);

    EXPECT_TRUE(policy.sniffedBlock(tracker, false, false, inputs()));
    EXPECT_FALSE(policy.sniffedBlock(tracker, true, false, inputs()));
    EXPECT_FALSE(policy.sniffedBlock(tracker, false, true, inputs()));
    EXPECT_FALSE(policy.sniffedRules(false, true).protection.trackers);
    EXPECT_TRUE(policy.sniffedRules(false, false).protection.trackers);
    EXPECT_FALSE(policy.sniffedBlock(clean, false, false, inputs()));
    EXPECT_FALSE(appBlocked.sniffedBlock(clean, false, false, inputs()));
    EXPECT_FALSE(budget.sniffedBlock(clean, false, false, inputs()));
    EXPECT_EQ(inputs.appleSignedCalls + inputs.teamCalls, 0);
}

TEST(FilterPolicyDecision, WatchesAppsWhoseOpenFlowsItCuts)
{
    FilterPolicy cutting;
    cutting.cutsOpenConnections = true;
    FilterPolicy only = cutting;
    only.cutOnly = {u"process:worker"_s, u"com.example.app"_s};
    FilterPolicy off = cutting;
    off.enabled = false;
    EXPECT_TRUE(cutting.watches(u"com.example.other"_s, u"other"_s));
    EXPECT_TRUE(only.watches(u"com.example.app"_s, u"app"_s));
    EXPECT_TRUE(only.watches(u"com.example.other"_s, u"worker"_s));
    EXPECT_FALSE(only.watches(u"com.example.other"_s, u"other"_s));
    EXPECT_FALSE(off.watches(u"com.example.app"_s, u"app"_s));
    EXPECT_FALSE(FilterPolicy().watches(u"com.example.app"_s, u"app"_s));
}
