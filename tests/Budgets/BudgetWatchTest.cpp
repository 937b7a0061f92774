#include "Budgets/BudgetWatch.h"

#include "BudgetTestSupport.h"
#include "FakeNotifier.h"
#include "Support/QtPrinters.h"
#include "Traffic/TrafficStoreFixture.h"

#include <QDir>
#include <QFileInfo>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint64 GB = 1'000'000'000;
const BudgetCycle monthly{BudgetPeriod::monthly, std::nullopt, std::nullopt};

// A traffic store on the Wi-Fi network "Home" in Berlin on 20 March 2025, with the watch's
// ledger in the store's folder.
class BudgetWatchTest : public TrafficStoreFixture
{
protected:
    QString home;
    FakeNotifier notifier;

    void SetUp() override
    {
        zone = berlinCalendar();
        clock.set(wall(zone, 2025, 3, 20, 12));
        home = wifi(u"Home"_s).networkKey();
    }

    std::unique_ptr<BudgetWatch> makeWatch()
    {
        return std::make_unique<BudgetWatch>(folder.path(), notifier, clock, true,
                                             [this] { return zone; });
    }

    std::unique_ptr<TrafficStore> storeAtHome()
    {
        auto store = makeStore();
        store->networkChanged(wifi(u"Home"_s));
        return store;
    }

    // A monthly 5 GB budget that alerts on Home.
    void budgetAtHome(TrafficStore &store)
    {
        store.setCurrentBudgetMode(NetworkBudgetMode::alert);
        store.setCycleFor(monthly, home);
        store.modifyPreferences([](SavedPreferences &p) { p.limitGB = 5; });
    }

    UsageEntry homeRow(Date date, quint64 bytes, QMap<QString, quint64> apps = {},
                       QMap<QString, quint64> appsSent = {}) const
    {
        UsageEntry row = usageRow(date, bytes, 0, home, std::move(apps));
        row.appsSent = std::move(appsSent);
        return row;
    }

    static QStringList titles(const QList<BudgetWatch::Alert> &alerts)
    {
        QStringList result;
        for (const BudgetWatch::Alert &alert : alerts)
            result.append(alert.title);
        return result;
    }
};

TEST_F(BudgetWatchTest, AMonthlyBudgetAlertsOncePerThresholdAndMonth)
{
    const auto store = storeAtHome();
    budgetAtHome(*store);
    auto watch = makeWatch();
    EXPECT_TRUE(watch->evaluate(*store, clock.now()).isEmpty());

    store->setUsage({homeRow(wall(zone, 2025, 3, 10), 4'100'000'000)});
    const QList<BudgetWatch::Alert> eighty = watch->evaluate(*store, clock.now());
    ASSERT_EQ(eighty.size(), 1);
    EXPECT_EQ(eighty.first().title, u"80% of your data budget"_s);
    EXPECT_EQ(eighty.first().body, u"4.1 GB of 5 GB used on Home this month. It resets Apr 1."_s);
    EXPECT_TRUE(watch->evaluate(*store, clock.now().addingSeconds(30)).isEmpty());

    store->setUsage({homeRow(wall(zone, 2025, 3, 10), 5'200'000'000)});
    const QList<BudgetWatch::Alert> full = watch->evaluate(*store, clock.now());
    ASSERT_EQ(full.size(), 1);
    EXPECT_EQ(full.first().title, u"Data budget used up"_s);
    EXPECT_EQ(full.first().body,
              u"Home has used its 5 GB budget for this month. It resets Apr 1."_s);

    // April is another period: both thresholds tell again, the smaller one silently.
    const Date april = wall(zone, 2025, 4, 2, 12);
    store->setUsage({homeRow(wall(zone, 2025, 4, 1), 5'200'000'000)});
    EXPECT_EQ(titles(watch->evaluate(*store, april)), QStringList{u"Data budget used up"_s});
}

TEST_F(BudgetWatchTest, NoBudgetAlertWithoutACycleOnAnUnknownNetworkOrUnderAPack)
{
    const auto store = storeAtHome();
    budgetAtHome(*store);
    store->setUsage({homeRow(wall(zone, 2025, 3, 10), 6 * GB)});
    store->setCycleFor(std::nullopt, home);
    auto watch = makeWatch();
    EXPECT_TRUE(watch->evaluate(*store, clock.now()).isEmpty()) << "a session has no thresholds";

    store->setCycleFor(monthly, home);
    DataPack pack;
    pack.id = QUuid::createUuid();
    pack.name = u"Travel"_s;
    pack.bytes = 100 * GB;
    pack.start = wall(zone, 2025, 3, 1);
    pack.end = wall(zone, 2025, 4, 1);
    pack.networks.keys.insert(home, u"Home"_s);
    store->addPack(pack, clock.now());
    EXPECT_TRUE(watch->evaluate(*store, clock.now()).isEmpty()) << "the pack alerts instead";

    const auto unknown = makeStore(true, true, TemporaryFolder().path());
    EXPECT_TRUE(watch->evaluate(*unknown, clock.now()).isEmpty());
}

TEST_F(BudgetWatchTest, AppLimitsAlertByTheirModeAndNetwork)
{
    const QString block = u" New connections stop while the network filter is on."_s;
    struct Case
    {
        const char *name;
        std::optional<NetworkBudgetMode> mode;
        std::optional<QString> network;
        quint64 bytes;
        bool uploadOnly;
        std::optional<BudgetCycle> cycle;
        QStringList titles;
        QString body;
    };
    const Case cases[] = {
        {"no mode blocks",
         std::nullopt,
         std::nullopt,
         GB,
         false,
         std::nullopt,
         {u"Mail reached its limit"_s},
         u"It used 1.2 GB of its 1 GB limit."_s + block},
        {"alert mode",
         NetworkBudgetMode::alert,
         std::nullopt,
         GB,
         false,
         std::nullopt,
         {u"Mail reached its limit"_s},
         u"It used 1.2 GB of its 1 GB limit."_s},
        {"upload only, daily",
         NetworkBudgetMode::alert,
         std::nullopt,
         500'000'000,
         true,
         BudgetCycle{BudgetPeriod::daily, std::nullopt, std::nullopt},
         {u"80% of Mail’s limit"_s},
         u"It uploaded 400 MB of 500 MB today."_s},
        {"off", NetworkBudgetMode::off, std::nullopt, GB, false, std::nullopt, {}, {}},
        {"another network",
         NetworkBudgetMode::alert,
         u"wifi:elsewhere"_s,
         GB,
         false,
         std::nullopt,
         {},
         {}},
        {"zero bytes",
         NetworkBudgetMode::alert,
         home,
         0,
         false,
         std::nullopt,
         {u"Mail reached its limit"_s},
         u"It used 1.2 GB of its 0 B limit."_s},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryFolder elsewhere;
        const auto store = storeAtHome();
        store->setUsage({homeRow(wall(zone, 2025, 3, 20, 9), 1'200'000'000,
                                 {{u"Mail"_s, 1'200'000'000}}, {{u"Mail"_s, 400'000'000}})});
        const AppLimit limit = AppLimit::make(u"Mail"_s, {u"process:mail"_s}, row.bytes,
                                              row.uploadOnly, row.network, row.mode, row.cycle);
        store->modifyPreferences([&limit](SavedPreferences &p) { p.quotas = QList{limit}; });
        BudgetWatch watch(elsewhere.path(), notifier, clock, true, [this] { return zone; });
        const QList<BudgetWatch::Alert> alerts = watch.evaluate(*store, clock.now());
        EXPECT_EQ(titles(alerts), row.titles);
        if (!alerts.isEmpty()) {
            EXPECT_EQ(alerts.first().body, row.body);
        }
    }
}

TEST_F(BudgetWatchTest, AnUnusualUploadAlertsOncePerAppAndDay)
{
    QList<UsageEntry> rows;
    for (int hour = 1; hour <= 5; ++hour)
        rows.append(homeRow(clock.now().addingSeconds(-86'400 - hour * 3600.0), 10'000'000, {},
                            {{u"Backup"_s, 10'000'000}}));
    rows.append(
        homeRow(clock.now().addingSeconds(-600), 60'000'000, {}, {{u"Backup"_s, 60'000'000}}));
    folder.write(u"usage.json"_s, *json::encodeBytes(rows));
    const auto store = storeAtHome();
    auto watch = makeWatch();
    const QList<BudgetWatch::Alert> alerts = watch->evaluate(*store, clock.now());
    ASSERT_EQ(titles(alerts), QStringList{u"Unusual upload"_s});
    EXPECT_EQ(alerts.first().body, u"Backup uploaded 60 MB in the last hour, 6× its usual."_s);
    EXPECT_TRUE(watch->evaluate(*store, clock.now().addingSeconds(60)).isEmpty());

    store->modifyPreferences([](SavedPreferences &p) { p.uploadAlerts = false; });
    auto quiet = std::make_unique<BudgetWatch>(TemporaryFolder().path(), notifier, clock, true,
                                               [this] { return zone; });
    EXPECT_TRUE(quiet->evaluate(*store, clock.now()).isEmpty());
}

TEST_F(BudgetWatchTest, APassPostsBudgetAlertsThenHandsPackAlertsOn)
{
    const auto store = storeAtHome();
    const AppLimit limit = AppLimit::make(u"Mail"_s, {}, 0, false, std::nullopt,
                                          NetworkBudgetMode::alert, std::nullopt);
    store->setUsage({homeRow(wall(zone, 2025, 3, 20, 9), 10, {{u"Mail"_s, 10}})});
    DataPack pack;
    pack.id = QUuid::createUuid();
    pack.name = u"Travel"_s;
    pack.bytes = 0;
    pack.start = wall(zone, 2025, 3, 1);
    pack.end = wall(zone, 2025, 4, 1);
    DataPack ended = pack;
    ended.id = QUuid::createUuid();
    ended.name = u"Ended"_s;
    ended.ended = wall(zone, 2025, 3, 15);
    store->modifyPreferences([&](SavedPreferences &p) {
        p.quotas = QList{limit};
        p.dataPacks = QList{ended, pack};
    });

    auto watch = makeWatch();
    watch->start(*store);
    watch->tick(clock.now());
    ASSERT_EQ(notifier.posted.size(), 2);
    EXPECT_EQ(notifier.posted.at(0).title, u"Mail reached its limit"_s);
    EXPECT_EQ(notifier.posted.at(1).title, u"95% of Travel used"_s)
        << "without a handler a pack alert is a plain notice";
    EXPECT_TRUE(notifier.posted.at(1).userInfo.isEmpty());

    QList<DataPackAlert> handed;
    watch->setPackAlert([&handed](const DataPackAlert &alert) { handed.append(alert); });
    DataPack later = pack;
    later.start = later.start.addingSeconds(3600);
    store->modifyPreferences([&](SavedPreferences &p) { p.dataPacks = QList{later}; });
    watch->tick(clock.now());
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed.first().pack, pack.id);
    EXPECT_EQ(notifier.posted.size(), 2);
}

TEST_F(BudgetWatchTest, WhatWasToldIsNotToldAgainAfterARestart)
{
    const auto store = storeAtHome();
    budgetAtHome(*store);
    store->setUsage({homeRow(wall(zone, 2025, 3, 10), 4'100'000'000)});
    EXPECT_EQ(makeWatch()->evaluate(*store, clock.now()).size(), 1);
    EXPECT_TRUE(folder.exists(u"alerts.json"_s));
    EXPECT_TRUE(makeWatch()->evaluate(*store, clock.now()).isEmpty());
}

TEST_F(BudgetWatchTest, ALedgerThatCannotBeReadIsNotWrittenOverUntilItReads)
{
    const auto store = storeAtHome();
    budgetAtHome(*store);
    store->setUsage({homeRow(wall(zone, 2025, 3, 10), 4'100'000'000)});
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"alerts.json"_s));
    auto watch = makeWatch();
    EXPECT_EQ(watch->evaluate(*store, clock.now()).size(), 1);
    EXPECT_TRUE(QFileInfo(folder.file(u"alerts.json"_s)).isDir());

    // Once it reads, what it held and what was told meanwhile are both kept.
    ASSERT_TRUE(QDir(folder.file(u"alerts.json"_s)).removeRecursively());
    AlertLedger earlier;
    earlier.seen.insert(u"upload|Backup|1"_s, clock.now());
    ASSERT_TRUE(earlier.save(folder.file(u"alerts.json"_s)).ok());
    store->setUsage({homeRow(wall(zone, 2025, 3, 10), 5'200'000'000)});
    EXPECT_EQ(watch->evaluate(*store, clock.now()).size(), 1);
    const Result<AlertLedger> saved = AlertLedger::load(folder.file(u"alerts.json"_s), false);
    ASSERT_TRUE(saved.ok());
    EXPECT_TRUE(saved->seen.contains(u"upload|Backup|1"_s));
    EXPECT_EQ(saved->seen.size(), 3);
}

TEST_F(BudgetWatchTest, TheLoopRunsEveryThirtySecondsUntilTheStoreIsGone)
{
    auto store = storeAtHome();
    auto watch = makeWatch();
    EXPECT_FALSE(watch->isRunning());
    watch->start(*store);
    EXPECT_TRUE(watch->isRunning());
    watch->start(*store);
    EXPECT_TRUE(watch->isRunning());

    store.reset();
    watch->tick(clock.now());
    EXPECT_FALSE(watch->isRunning());
    EXPECT_TRUE(notifier.posted.isEmpty());
}

} // namespace
