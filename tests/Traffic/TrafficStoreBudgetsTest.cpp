#include "TrafficStoreFixture.h"

#include "Budgets/BudgetTestSupport.h"
#include "Models/JsonCoding.h"
#include "Support/QtPrinters.h"

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const BudgetCycle monthly{BudgetPeriod::monthly, std::nullopt, std::nullopt};

// A store on the Wi-Fi network "Home" in Berlin at the end of March 2025, whose clocks went
// forward on the 30th.
class TrafficStoreBudgets : public TrafficStoreFixture
{
protected:
    QString home;
    QString cafe;

    void SetUp() override
    {
        zone = berlinCalendar();
        clock.set(wall(zone, 2025, 3, 31, 12));
        home = wifi(u"Home"_s).networkKey();
        cafe = wifi(u"Cafe"_s, u"10.0.0.1"_s).networkKey();
    }

    void writeRows(const QList<UsageEntry> &rows)
    {
        folder.write(u"usage.json"_s, *json::encodeBytes(rows));
    }

    std::unique_ptr<TrafficStore> storeAtHome()
    {
        auto store = makeStore();
        store->networkChanged(wifi(u"Home"_s));
        return store;
    }

    // Pending bytes on the current network through two samples.
    void addPending(TrafficStore &store, quint64 bytes)
    {
        addProcess(10, u"curl"_s);
        store.applySample(sample({row(10, u"curl"_s, 0, 0)}));
        clock.advance(1);
        store.applySample(sample({row(10, u"curl"_s, bytes, 0)}));
    }

    DataPack pack(Date start, Date end, quint64 bytes = 1'000'000'000) const
    {
        DataPack made;
        made.id = QUuid::createUuid();
        made.name = u"Pack"_s;
        made.bytes = bytes;
        made.start = start;
        made.end = end;
        made.networks.keys.insert(home, u"Home"_s);
        return made;
    }
};

TEST_F(TrafficStoreBudgets, MonthlyPeriodsCountFromTheirStartUpToTheirEnd)
{
    const Date marchStart = wall(zone, 2025, 3, 1);
    writeRows({usageRow(marchStart.addingSeconds(-1), 1, 0, home),
               usageRow(marchStart, 10, 0, home),
               usageRow(wall(zone, 2025, 3, 30, 3), 100, 0, home),
               usageRow(wall(zone, 2025, 3, 30, 4), 1000, 0, cafe),
               usageRow(wall(zone, 2025, 3, 30, 5), 7, 0, std::nullopt)});
    const auto store = storeAtHome();
    EXPECT_EQ(store->periodUsage(home, monthly, clock.now()), 110u);
    EXPECT_EQ(store->periodUsage(cafe, monthly, clock.now()), 1000u);
    // The April period starts at the row-less end of March.
    EXPECT_EQ(store->periodUsage(home, monthly, wall(zone, 2025, 4, 1)), 0u);

    addPending(*store, 5);
    EXPECT_EQ(store->periodUsage(home, monthly, clock.now()), 115u);
    EXPECT_EQ(store->periodUsage(cafe, monthly, clock.now()), 1000u);
}

TEST_F(TrafficStoreBudgets, SessionPeriodsAreTheRunningTotals)
{
    QMap<QString, NetworkSession> sessions{{cafe, NetworkSession(u"Cafe"_s, 30, 12)}};
    folder.write(u"network-sessions.json"_s, *json::encodeBytes(sessions));
    const auto store = storeAtHome();
    addPending(*store, 40);
    EXPECT_EQ(store->periodUsage(home, std::nullopt, clock.now()), 40u);
    EXPECT_EQ(store->periodUsage(cafe, std::nullopt, clock.now()), 42u);
    EXPECT_EQ(store->periodUsage(u"elsewhere"_s, std::nullopt, clock.now()), 0u);
}

TEST_F(TrafficStoreBudgets, BudgetFiguresFollowTheModeAndAllowance)
{
    const auto store = storeAtHome();
    addPending(*store, 1);
    store->modifyPreferences([](SavedPreferences &p) { p.limitGB = 0; });
    store->setCurrentBudgetMode(NetworkBudgetMode::block);
    EXPECT_EQ(store->allowanceBytes(), 0u);
    EXPECT_DOUBLE_EQ(store->budgetFraction(), 1.0);
    EXPECT_TRUE(store->budgetReached());
    store->setCurrentBudgetMode(NetworkBudgetMode::alert);
    EXPECT_FALSE(store->budgetReached());
    store->modifyPreferences([](SavedPreferences &p) { p.limitGB = -3; });
    EXPECT_EQ(store->allowanceBytes(), 0u);
    store->modifyPreferences([](SavedPreferences &p) { p.limitGB = 1e30; });
    EXPECT_EQ(store->remainingBytes(), std::numeric_limits<quint64>::max() - 1);

    const auto unknown = makeStore(true, true, TemporaryFolder().path());
    const SavedPreferences before = unknown->preferences();
    unknown->setCurrentBudgetMode(NetworkBudgetMode::block);
    EXPECT_EQ(unknown->preferences(), before);
}

TEST_F(TrafficStoreBudgets, AppLimitsCountTheirAppsAndBlockOnlyHere)
{
    writeRows({usageRow(wall(zone, 2025, 3, 31, 9), 500, 0, home, {{u"curl"_s, 500}}),
               usageRow(wall(zone, 2025, 3, 30, 9), 900, 0, home, {{u"curl"_s, 900}})});
    const auto store = storeAtHome();
    AppLimit daily = AppLimit::make(u"curl"_s, {u"process:curl"_s}, 600, false, std::nullopt,
                                    std::nullopt, std::nullopt);
    AppLimit elsewhere = AppLimit::make(u"curl"_s, {u"process:wget"_s}, 1, false, cafe,
                                        std::nullopt, std::nullopt);
    AppLimit alerting = AppLimit::make(u"curl"_s, {u"process:ssh"_s}, 1, false, std::nullopt,
                                       NetworkBudgetMode::alert, std::nullopt);
    store->modifyPreferences([&](SavedPreferences &p) { p.quotas = {daily, elsewhere, alerting}; });
    // Without a cycle of its own on a session network the limit counts per calendar day.
    EXPECT_EQ(store->appLimitUsage(daily, clock.now()), 500u);
    EXPECT_TRUE(store->quotaReachedApps().isEmpty());
    addPending(*store, 100);
    EXPECT_EQ(store->appLimitUsage(daily, clock.now()), 600u);
    EXPECT_EQ(store->appLimitUsage(elsewhere, clock.now()), 0u);
    EXPECT_EQ(store->quotaReachedApps(), QStringList{u"process:curl"_s});
    EXPECT_EQ(store->appLimit(u"curl"_s)->apps, daily.apps);
}

TEST_F(TrafficStoreBudgets, TodayCountsRowsUpToNow)
{
    writeRows({usageRow(wall(zone, 2025, 3, 30, 23, 59), 1, 0, home),
               usageRow(wall(zone, 2025, 3, 31, 1), 10, 0, home),
               usageRow(wall(zone, 2025, 3, 31, 2), 20, 0, std::nullopt),
               usageRow(clock.now(), 100, 0, home)});
    const auto store = storeAtHome();
    EXPECT_EQ(store->todayHere(clock.now(), zone), 110u);
    const TrafficStore::DayTotals totals = store->dayTotals(clock.now(), zone);
    EXPECT_EQ(totals.received, 130u);
    EXPECT_EQ(totals.hours.value(12), 100u);
    EXPECT_EQ(totals.hours.value(2), 20u);
}

TEST_F(TrafficStoreBudgets, UnusualUploadsCountStoredAndPendingSentBytes)
{
    constexpr quint64 MB = 1'000'000;
    QList<UsageEntry> rows;
    for (const int hour : {6, 8, 10}) {
        UsageEntry earlier =
            usageRow(wall(zone, 2025, 3, 31, hour), 0, 10 * MB, home, {{u"curl"_s, 10 * MB}});
        earlier.appsSent = QMap<QString, quint64>{{u"curl"_s, 10 * MB}};
        rows.append(earlier);
    }
    UsageEntry recent =
        usageRow(clock.now().addingSeconds(-600), 0, 30 * MB, home, {{u"curl"_s, 30 * MB}});
    recent.appsSent = QMap<QString, quint64>{{u"curl"_s, 30 * MB}};
    rows.append(recent);
    writeRows(rows);
    const auto store = storeAtHome();
    EXPECT_TRUE(store->unusualUploads(clock.now()).isEmpty());

    addProcess(10, u"curl"_s);
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    clock.advance(1);
    store->applySample(sample({row(10, u"curl"_s, 0, 20 * MB)}));
    ASSERT_EQ(store->pending().appsSent.value(u"curl"_s), 20 * MB);
    const QList<UploadAnomaly> found = store->unusualUploads(clock.now());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].app, u"curl"_s);
    EXPECT_EQ(found[0].bytes, 50 * MB);
    EXPECT_DOUBLE_EQ(found[0].ratio, 5.0);
}

TEST_F(TrafficStoreBudgets, PackStatusCountsFromTheStartHourAndCaches)
{
    const Date start = wall(zone, 2025, 3, 31, 10, 40);
    writeRows({usageRow(wall(zone, 2025, 3, 31, 9, 59), 1, 0, home),
               usageRow(wall(zone, 2025, 3, 31, 10, 5), 300, 0, home),
               usageRow(wall(zone, 2025, 3, 31, 11), 200, 0, cafe)});
    const auto store = storeAtHome();
    const DataPack homePack = pack(start, start.addingSeconds(30 * 86400.0));
    store->addPack(homePack, clock.now());
    ASSERT_TRUE(store->activePack());
    EXPECT_EQ(store->allowanceBytes(), homePack.bytes);
    EXPECT_EQ(store->budgetMode(), NetworkBudgetMode::alert);
    EXPECT_TRUE(store->isMetered());

    const DataPackStatus first = store->packStatus(homePack, clock.now());
    EXPECT_EQ(first.used, 300u);
    EXPECT_EQ(first.state, DataPackStatus::State::active);
    EXPECT_EQ(store->packStatus(homePack, clock.now()), first);
    addPending(*store, 50);
    EXPECT_EQ(store->packStatus(homePack, clock.now()).used, 350u);

    const DataPackStatus upcoming = store->packStatus(homePack, start.addingSeconds(-7200));
    EXPECT_EQ(upcoming.state, DataPackStatus::State::upcoming);
}

TEST_F(TrafficStoreBudgets, CorrectionsRebaseThePack)
{
    const Date start = wall(zone, 2025, 3, 20);
    writeRows({usageRow(wall(zone, 2025, 3, 25), 5'000'000'000, 0, home)});
    const auto store = storeAtHome();
    DataPack tenGB = pack(start, start.addingSeconds(40 * 86400.0), 10'000'000'000);
    store->addPack(tenGB, clock.now());

    const Result<void> tooMuch = store->correctPack(tenGB.id, 10'000'000'001, clock.now());
    ASSERT_FALSE(tooMuch);
    EXPECT_TRUE(tooMuch.message().startsWith(u"That’s more than the pack holds ("_s));
    EXPECT_EQ(store->correctPack(QUuid::createUuid(), 1, clock.now()).message(),
              u"That data pack is gone."_s);

    ASSERT_TRUE(store->correctPack(tenGB.id, 2'000'000'000, clock.now()));
    clock.advance(60);
    addPending(*store, 500'000'000);
    const DataPack corrected = store->dataPacks().constFirst();
    ASSERT_TRUE(corrected.correction);
    EXPECT_EQ(corrected.correction->macBytes, 5'000'000'000u);
    // The bytes were flushed into a row at now; a status a second later counts it.
    EXPECT_EQ(store->packStatus(corrected, clock.now().addingSeconds(1)).used, 8'500'000'000u);
}

TEST_F(TrafficStoreBudgets, EditingPacks)
{
    const auto store = storeAtHome();
    const Date now = clock.now();
    const DataPack old = pack(now.addingSeconds(-400 * 86400.0), now.addingSeconds(-370 * 86400.0));
    DataPack running = pack(now.addingSeconds(-86400), now.addingSeconds(20 * 86400.0));
    running.holdUploads = true;
    store->addPack(old, now.addingSeconds(-380 * 86400.0));
    store->addPack(running, now);
    ASSERT_EQ(store->dataPacks().size(), 1); // the year-old pack was pruned

    const DataPack next = pack(now, now.addingSeconds(30 * 86400.0));
    const QList<DataPack> affected = store->addPack(next, now);
    ASSERT_EQ(affected.size(), 1);
    EXPECT_EQ(store->dataPacks().constFirst().ended, now);
    EXPECT_EQ(store->dataPacks().constLast().holdUploads, true);

    DataPack frozen = store->dataPacks().constFirst();
    frozen.finalUsed = 7;
    store->updatePack(frozen);
    frozen.name = u"Renamed"_s;
    store->updatePack(frozen);
    EXPECT_EQ(store->dataPacks().constFirst().finalUsed, 7u);
    frozen.bytes = 5;
    store->updatePack(frozen);
    EXPECT_FALSE(store->dataPacks().constFirst().finalUsed);

    const DataPack later = pack(now.addingSeconds(86400.0), now.addingSeconds(9 * 86400.0));
    store->addPack(later, now);
    store->endPack(later.id, now);
    EXPECT_EQ(store->dataPacks().size(), 2);
    store->removePack(frozen.id);
    store->removePack(next.id);
    EXPECT_FALSE(store->preferences().dataPacks);
}

TEST_F(TrafficStoreBudgets, KnownNetworksListNamedNetworksInOrder)
{
    QMap<QString, NetworkSession> sessions{{cafe, NetworkSession(u"Cafe"_s, 0, 0)},
                                           {u"hidden"_s, NetworkSession(u"Hidden"_s, 0, 0, false)}};
    folder.write(u"network-sessions.json"_s, *json::encodeBytes(sessions));
    writeRows({usageRow(wall(zone, 2025, 3, 2), 1, 0, cafe)});
    const auto store = storeAtHome();
    store->setLimitGBFor(3, u"only-limit"_s);
    SavedPreferences copy = store->preferences();
    copy.setCost(NetworkCost::unmetered, u"hidden"_s);
    copy.setCost(NetworkCost::metered, u"stranger"_s);
    store->setPreferences(copy);
    store->setBudgetModeFor(NetworkBudgetMode::block, cafe);
    store->setLimitGBFor(8, cafe);

    const QList<TrafficStore::NetworkListing> rows = store->knownNetworks({}, clock.now());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].id, home);
    EXPECT_TRUE(rows[0].current);
    EXPECT_EQ(rows[1].id, cafe);
    EXPECT_EQ(rows[1].budgetGB, 8.0);
    EXPECT_EQ(rows[1].lastSeen, wall(zone, 2025, 3, 2));
    EXPECT_EQ(rows[2].name, u"Network not seen lately"_s);
    EXPECT_EQ(rows[2].role, TrafficStore::NetworkListing::Role::metered);
    EXPECT_EQ(store->limitGBFor(u"nowhere"_s), 5.0);

    store->setCycleFor(BudgetCycle{BudgetPeriod::session, std::nullopt, std::nullopt}, cafe);
    EXPECT_FALSE(store->preferences().networkCycles);
}

// --- Rules ---

class TrafficStoreRules : public TrafficStoreBudgets
{
protected:
    QSet<QString> blocked;
    std::unique_ptr<TrafficStore> rulesStore(const QByteArray &preferences)
    {
        folder.write(u"preferences.json"_s, preferences);
        TrafficStore::Dependencies deps = dependencies();
        deps.organisationBlocked = [this] { return blocked; };
        auto store = std::make_unique<TrafficStore>(std::move(deps),
                                                    TrafficStore::Options{folder.path()});
        store->networkChanged(wifi(u"Home"_s));
        return store;
    }
    static AppTraffic app(const QString &id) { return AppTraffic{.id = id, .name = id}; }
};

const QByteArray askingWork = R"({"rules":{"Work":{"process:curl":true,"process:nc":false}},)"
                              R"("limitGB":5,"profile":"Work","autoHotspot":false,)"
                              R"("defaultAllow":false,"askNewApps":true})";

TEST_F(TrafficStoreRules, VerdictsFollowTemporaryThenPermanentRules)
{
    const auto store = rulesStore(askingWork);
    EXPECT_TRUE(store->effectiveRule(app(u"process:curl"_s)));
    EXPECT_FALSE(store->effectiveRule(app(u"process:nc"_s)));
    EXPECT_TRUE(store->awaitsDecision(u"process:new"_s));
    EXPECT_FALSE(store->awaitsDecision(u"process:curl"_s));

    store->setTemporaryRule(u"process:nc"_s, true, 5);
    EXPECT_TRUE(store->effectiveRule(app(u"process:nc"_s)));
    clock.advance(5 * 60);
    EXPECT_FALSE(store->effectiveRule(app(u"process:nc"_s)));

    // A rule kept for the first 23 characters of a long process name.
    store->setRule(u"process:a-very-long-nam"_s, false);
    EXPECT_FALSE(store->storedRule(u"process:a-very-long-name-indeed"_s));

    blocked.insert(u"process:curl"_s);
    EXPECT_FALSE(store->effectiveRule(app(u"process:curl"_s)));
    store->setRule(u"process:curl"_s, true);
    EXPECT_FALSE(store->storedRule(u"process:curl"_s));
}

TEST_F(TrafficStoreRules, HoldsAreReleasedOnlyByTheirOwnToken)
{
    const auto store = rulesStore(askingWork);
    const TrafficStore::OwnedTemporary hold = store->holdTemporary(u"process:curl"_s, 10);
    EXPECT_FALSE(store->effectiveRule(app(u"process:curl"_s)));
    store->setTemporaryRule(u"process:curl"_s, true, 10);
    store->releaseTemporary(hold);
    ASSERT_TRUE(store->temporaryRule(u"process:curl"_s));

    const TrafficStore::OwnedTemporary second = store->holdTemporary(u"process:curl"_s, 1);
    clock.advance(120);
    store->releaseTemporary(second); // an expired hold still goes
    EXPECT_FALSE(store->preferences().temporaryRules->contains(u"Work|process:curl"_s));
}

TEST_F(TrafficStoreRules, NetworkScopesBlockElsewhere)
{
    const auto store = rulesStore(askingWork);
    store->setRuleNetworks(u"process:curl"_s, QStringList{u"unknown"_s, u""_s});
    EXPECT_EQ(store->preferences().allowedRuleNetworks->value(u"process:curl"_s), QStringList{});
    EXPECT_FALSE(store->effectiveRule(app(u"process:curl"_s)));
    store->setRuleNetworks(u"process:curl"_s, QStringList{home});
    EXPECT_TRUE(store->effectiveRule(app(u"process:curl"_s)));
    store->setRuleNetworks(u"process:curl"_s, std::nullopt);
    EXPECT_FALSE(store->preferences().allowedRuleNetworks);
    store->setRuleNetworks(u"not a key"_s, QStringList{home});
    EXPECT_FALSE(store->preferences().allowedRuleNetworks);
}

TEST_F(TrafficStoreRules, AllowingEveryAppSparesOrganisationBlocks)
{
    const auto store = rulesStore(askingWork);
    addProcess(11, u"wget"_s);
    addProcess(12, u"nc"_s);
    store->applySample(sample({row(11, u"wget"_s, 0, 0), row(12, u"nc"_s, 0, 0)}));
    clock.advance(1);
    store->applySample(sample({row(11, u"wget"_s, 1, 0), row(12, u"nc"_s, 1, 0)}));
    blocked.insert(u"process:nc"_s);
    store->setAllApps(true);
    const auto table = store->preferences().rules.value(u"Work"_s);
    EXPECT_TRUE(table.value(u"process:wget"_s));
    EXPECT_FALSE(table.value(u"process:nc"_s));
    store->setFilter(u"Blocked"_s);
    ASSERT_EQ(store->visibleApps().size(), 1);
    EXPECT_EQ(store->visibleApps().first().id, u"process:nc"_s);
}

// Which rule decides, in the filter's order: blocks of the owner and the agent first, then
// the app's temporary and own rules, then allows of the owner and the agent, then the profile.
TEST_F(TrafficStoreRules, TheRuleInForceNamesItsKindAndKey)
{
    using Source = TrafficStore::RuleInForce::Source;
    bundles.identifiers.insert(u"/opt/Editor.app"_s, u"com.example.Editor"_s);
    bundles.identifiers.insert(u"/opt/Viewer.app"_s, u"com.example.Viewer"_s);
    agents.byName.insert(u"claude"_s, AgentIdentity{u"claude"_s, u"Claude Code"_s, false});
    const auto store =
        rulesStore(R"({"profile":"Work","limitGB":5,"autoHotspot":false,"askNewApps":true,)"
                   R"("defaultAllow":false,)"
                   R"("rules":{"Work":{"process:curl":true,"process:nc":false,)"
                   R"("owner:com.example.Editor":false,"owner:com.example.Viewer":true,)"
                   R"("process:viewer-helper":false,"agent:claude":true}}})");
    const auto helper = [](const QString &id, const QString &owner) {
        return AppTraffic{.id = id, .name = id, .ownerPath = owner};
    };
    const AppTraffic claude{.id = u"process:claude"_s, .name = u"claude"_s};
    struct Row
    {
        const char *name;
        AppTraffic row;
        TrafficStore::RuleInForce expected;
    };
    const Row rows[] = {
        {"own allow", app(u"process:curl"_s), {Source::own, u"process:curl"_s, true}},
        {"own block", app(u"process:nc"_s), {Source::own, u"process:nc"_s, false}},
        {"no rule: the asking profile lets it through",
         app(u"process:new"_s),
         {Source::profile, {}, true}},
        {"an owner block beats the helper's own allow",
         helper(u"process:curl"_s, u"/opt/Editor.app"_s),
         {Source::owner, u"owner:com.example.Editor"_s, false}},
        {"an owner allow ranks below the helper's own block",
         helper(u"process:viewer-helper"_s, u"/opt/Viewer.app"_s),
         {Source::own, u"process:viewer-helper"_s, false}},
        {"an owner allow where the helper has no rule",
         helper(u"process:other"_s, u"/opt/Viewer.app"_s),
         {Source::owner, u"owner:com.example.Viewer"_s, true}},
        {"the agent's allow", claude, {Source::agent, u"agent:claude"_s, true}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(store->ruleInForce(row.row), row.expected);
        EXPECT_EQ(store->effectiveRule(row.row), row.expected.allowed);
    }

    store->setTemporaryRule(u"process:nc"_s, true, 15);
    EXPECT_EQ(store->ruleInForce(app(u"process:nc"_s)),
              (TrafficStore::RuleInForce{Source::temporary, u"process:nc"_s, true}));
    blocked.insert(u"process:nc"_s);
    EXPECT_EQ(store->ruleInForce(app(u"process:nc"_s)),
              (TrafficStore::RuleInForce{Source::organisation, u"process:nc"_s, false}));
    store->modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::unrestricted; });
    EXPECT_EQ(store->ruleInForce(app(u"process:curl"_s)).source, Source::unrestricted);
}

// Several rules in one write: each key's temporary rule goes as with one rule, an allow the
// organisation forbids is left out, and the dropped rules go in the same write; a write whose
// every rule is refused changes nothing.
TEST_F(TrafficStoreRules, SeveralRulesGoInOneWrite)
{
    const auto store = rulesStore(askingWork);
    store->setTemporaryRule(u"process:nc"_s, false, 15);
    store->setTemporaryRule(u"process:wget"_s, false, 15);
    int writes = 0;
    QObject::connect(store.get(), &TrafficStore::preferencesChanged, [&writes] { ++writes; });
    blocked.insert(u"process:zsync"_s);
    store->setRules({{u"agent:claude"_s, true}, {u"process:zsync"_s, true}}, {u"process:nc"_s},
                    {u"process:nc"_s});
    EXPECT_EQ(writes, 1);
    const QMap<QString, bool> table = store->preferences().rules.value(u"Work"_s);
    EXPECT_TRUE(table.value(u"agent:claude"_s));
    EXPECT_FALSE(table.contains(u"process:zsync"_s));
    EXPECT_FALSE(table.contains(u"process:nc"_s));
    EXPECT_FALSE(store->temporaryRule(u"process:nc"_s));
    EXPECT_TRUE(store->temporaryRule(u"process:wget"_s)) << "only the dropped keys' rules go";

    store->setRules({{u"process:zsync"_s, true}}, {u"process:curl"_s});
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(store->preferences().rules.value(u"Work"_s).contains(u"process:curl"_s));
}

TEST_F(TrafficStoreRules, SightingsArePacedAndKeptWithinTheHistory)
{
    const auto store = rulesStore(askingWork);
    const Date now = clock.now();
    store->recordRuleSightings({{u"process:curl"_s, u"curl"_s, now}}, {}, now, false);
    EXPECT_EQ(store->ruleSightings().value(u"process:curl"_s).name, u"curl"_s);
    store->recordRuleSightings({{u"process:wget"_s, u"wget"_s, now}}, {}, now.addingSeconds(5),
                               false);
    EXPECT_FALSE(store->ruleSightings().contains(u"process:wget"_s));
    store->recordRuleSightings({{u"process:wget"_s, u"wget"_s, now}, {u"bad key"_s, u"x"_s, now}},
                               {{u"process:curl"_s, u"other"_s, now.addingSeconds(59)}},
                               now.addingSeconds(6), true);
    EXPECT_TRUE(store->ruleSightings().contains(u"process:wget"_s));
    EXPECT_FALSE(store->ruleSightings().contains(u"bad key"_s));
    EXPECT_EQ(store->ruleSightings().value(u"process:curl"_s).lastSeen, now);

    store->modifyPreferences([](SavedPreferences &p) { p.historyDays = 30; });
    store->recordRuleSightings({}, {}, now.addingSeconds(31 * 86400.0), true);
    EXPECT_TRUE(store->ruleSightings().isEmpty());
    writeQueue.drain();
    EXPECT_EQ(folder.read(u"profile-rule-sightings.json"_s), "{}");
}

} // namespace
