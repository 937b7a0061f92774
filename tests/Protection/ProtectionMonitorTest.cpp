#include "Protection/ProtectionMonitor.h"

#include "FakeHttpFetch.h"
#include "FakeNotifier.h"
#include "FilterModel/ProtectionIndex.h"
#include "Models/UserDefaults.h"
#include "Protection/ProtectionFilterLink.h"
#include "Protection/ProtectionPreferences.h"
#include "Protection/ProtectionStore.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A filter that answers at once (later, as the service does) with the digest it holds.
class FakeProtectionFilter final : public ProtectionFilterLink
{
public:
    void digest(QObject *context, DigestDone done) override
    {
        ++digestAsks;
        const Result<QString> answer =
            reachable ? Result<QString>(enforced) : Result<QString>(Error{u"no filter"_s});
        QMetaObject::invokeMethod(
            context, [done, answer] { done(answer); }, Qt::QueuedConnection);
    }
    void install(const QByteArray &index, QObject *context, InstallDone done) override
    {
        installed.append(index);
        if (accepts)
            enforced = ProtectionIndex::fromData(index)->digest();
        QMetaObject::invokeMethod(
            context, [done, ok = accepts] { done(ok); }, Qt::QueuedConnection);
    }

    QString enforced;
    bool reachable = true;
    bool accepts = true;
    int digestAsks = 0;
    QList<QByteArray> installed;
};

FilterEvent protectionEvent(ProtectionDetail::Kind kind, const QString &app, const QString &host,
                            Date date)
{
    FilterEvent event;
    event.id = QUuid::createUuid();
    event.date = date;
    event.app = app;
    event.endpoint = host + u":443"_s;
    event.direction = u"outgoing"_s;
    event.reason = u"Protection"_s;
    ProtectionDetail detail;
    detail.kind = kind;
    detail.list = u"Example Threats"_s;
    detail.host = host;
    event.protection = detail;
    return event;
}

class ProtectionMonitorTest : public ::testing::Test
{
protected:
    ProtectionMonitorTest()
    {
        QDir().mkpath(folder.file(u"Protection"_s));
        ProtectionIndex::List list;
        list.slot = {1, u"example"_s, u"Example"_s, ProtectionCategory::threat, 1, std::nullopt};
        list.entries = {u"bad.example"_s};
        indexBytes = ProtectionIndex::build({list}, clock.now());
        QFile file(updater().indexFile());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(indexBytes);
        file.close();
        store = std::make_unique<ProtectionStore>(updater(), defaults, clock,
                                                  Calendar(QTimeZone::utc()));
    }

    ProtectionUpdater updater() { return ProtectionUpdater(folder.file(u"Protection"_s), fetch); }

    std::unique_ptr<ProtectionMonitor> makeMonitor(ProtectionFilterLink *link)
    {
        ProtectionMonitor::Hooks hooks;
        hooks.filterOn = [this] {
            return filterOn;
        };
        hooks.preferences = [this] {
            return preferences;
        };
        hooks.knownHosts = [] {
            return QStringList{u"api.example"_s};
        };
        hooks.applySettings = [this](const ProtectionSettings &settings) {
            applied.append(settings);
        };
        hooks.appName = [](const QString &app) -> std::optional<QString> {
            if (app == u"org.example.mail"_s)
                return u"Mail.app"_s;
            return std::nullopt;
        };
        hooks.events = [this] {
            return journal;
        };
        hooks.recordBlock = [this](const FilterEvent &event) {
            recorded.append(event);
        };
        return std::make_unique<ProtectionMonitor>(*store, notifier, clock, hooks, link);
    }

    // Ticks and waits for the delivery the tick started, if any.
    void tickAndSettle(ProtectionMonitor &monitor)
    {
        bool finished = false;
        const auto connection = QObject::connect(&monitor, &ProtectionMonitor::deliveryFinished,
                                                 [&] { finished = true; });
        const int asks = filter.digestAsks;
        monitor.tick(clock.now());
        if (filter.digestAsks != asks) {
            EXPECT_TRUE(spinUntil([&] { return finished; }, 10s));
        }
        QObject::disconnect(connection);
    }

    TemporaryFolder folder;
    ManualClock clock;
    std::shared_ptr<FakeHttpFetch> fetch = std::make_shared<FakeHttpFetch>();
    UserDefaults defaults{folder.file(u"defaults.ini"_s)};
    FakeNotifier notifier;
    FakeProtectionFilter filter;
    QByteArray indexBytes;
    std::unique_ptr<ProtectionStore> store;
    bool filterOn = true;
    std::optional<SavedPreferences> preferences = SavedPreferences{};
    QList<ProtectionSettings> applied;
    QList<FilterEvent> journal;
    QList<FilterEvent> recorded;
};

QList<QUuid> idsOf(const QList<FilterEvent> &events)
{
    QList<QUuid> ids;
    for (const FilterEvent &event : events)
        ids.append(event.id);
    return ids;
}

} // namespace

TEST_F(ProtectionMonitorTest, InstallsTheIndexWhenTheFilterHoldsAnother)
{
    ASSERT_TRUE(store->index());
    const QString digest = store->index()->digest();
    auto monitor = makeMonitor(&filter);

    tickAndSettle(*monitor);
    EXPECT_EQ(filter.installed, QList<QByteArray>{indexBytes});
    EXPECT_EQ(filter.enforced, digest);
    EXPECT_EQ(monitor->deliveredDigest(), digest);
    EXPECT_EQ(filter.digestAsks, 2); // before and after the install

    // Delivered: the filter is asked again only after five minutes, and not sent it again.
    clock.advance(ProtectionMonitor::deliveryInterval - 1);
    tickAndSettle(*monitor);
    EXPECT_EQ(filter.digestAsks, 2);
    clock.advance(1);
    tickAndSettle(*monitor);
    EXPECT_EQ(filter.digestAsks, 3);
    EXPECT_EQ(filter.installed.size(), 1);
}

TEST_F(ProtectionMonitorTest, AFilterThatHasTheIndexIsNotSentItAgain)
{
    filter.enforced = store->index()->digest();
    auto monitor = makeMonitor(&filter);
    tickAndSettle(*monitor);
    EXPECT_TRUE(filter.installed.isEmpty());
    EXPECT_EQ(monitor->deliveredDigest(), filter.enforced);
}

TEST_F(ProtectionMonitorTest, ARefusedIndexIsTriedAgainOnlyAfterFiveMinutes)
{
    filter.accepts = false;
    auto monitor = makeMonitor(&filter);
    tickAndSettle(*monitor);
    EXPECT_EQ(filter.installed.size(), 1);
    EXPECT_EQ(monitor->attemptedDigest(), store->index()->digest());
    EXPECT_FALSE(monitor->deliveredDigest());

    clock.advance(60);
    tickAndSettle(*monitor);
    EXPECT_EQ(filter.installed.size(), 1);
    clock.advance(ProtectionMonitor::deliveryInterval);
    filter.accepts = true;
    tickAndSettle(*monitor);
    EXPECT_EQ(filter.installed.size(), 2);
    EXPECT_EQ(monitor->deliveredDigest(), store->index()->digest());
}

TEST_F(ProtectionMonitorTest, WithTheFilterOffOrAbsentTheStoreKeepsItsIndex)
{
    filterOn = false;
    auto monitor = makeMonitor(&filter);
    tickAndSettle(*monitor);
    EXPECT_EQ(filter.digestAsks, 0);
    EXPECT_TRUE(fetch->requests.isEmpty()); // no update cycle either
    EXPECT_TRUE(store->index());

    // A filter that went away forgets what was delivered, so its return gets the index.
    filterOn = true;
    tickAndSettle(*monitor);
    ASSERT_TRUE(monitor->deliveredDigest());
    filterOn = false;
    tickAndSettle(*monitor);
    EXPECT_FALSE(monitor->deliveredDigest());
    EXPECT_FALSE(monitor->attemptedDigest());

    filterOn = true;
    auto unlinked = makeMonitor(nullptr);
    unlinked->tick(clock.now());
    EXPECT_TRUE(store->index());
}

TEST_F(ProtectionMonitorTest, AnUnreachableFilterIsAskedAgainLater)
{
    filter.reachable = false;
    auto monitor = makeMonitor(&filter);
    tickAndSettle(*monitor);
    EXPECT_TRUE(filter.installed.isEmpty());
    EXPECT_FALSE(monitor->deliveredDigest());
    filter.reachable = true;
    clock.advance(ProtectionMonitor::deliveryInterval);
    tickAndSettle(*monitor);
    EXPECT_EQ(filter.installed.size(), 1);
}

TEST_F(ProtectionMonitorTest, HandsTheFilterItsOptionsWithTheIndexDigest)
{
    preferences->protectTrackers = true;
    auto monitor = makeMonitor(nullptr);
    monitor->tick(clock.now());
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied.first(),
              ProtectionPreferences::settings(*preferences, store->index()->digest()));
    EXPECT_TRUE(applied.first().trackers);

    preferences.reset(); // settings unknown: nothing to hand over
    monitor->tick(clock.now());
    EXPECT_EQ(applied.size(), 1);
}

TEST_F(ProtectionMonitorTest, AsksForACycleWhenTheListsChangeOrTenMinutesPassed)
{
    auto monitor = makeMonitor(nullptr);
    const auto waitForCycle = [this] {
        EXPECT_TRUE(spinUntil([this] { return !store->updating(); }, 10s));
    };
    monitor->tick(clock.now());
    EXPECT_TRUE(store->updating());
    waitForCycle();
    EXPECT_FALSE(fetch->requests.isEmpty());

    clock.advance(ProtectionMonitor::cycleInterval - 1);
    monitor->tick(clock.now());
    EXPECT_FALSE(store->updating());

    preferences->protectTrackers = true; // the lists in force changed
    monitor->tick(clock.now());
    EXPECT_TRUE(store->updating());
    waitForCycle();

    clock.advance(ProtectionMonitor::cycleInterval);
    monitor->tick(clock.now());
    EXPECT_TRUE(store->updating());
    waitForCycle();
}

TEST_F(ProtectionMonitorTest, NoticesFollowTheKindAgeAndDailyLimit)
{
    auto monitor = makeMonitor(nullptr);
    const Date now = clock.now();
    using Kind = ProtectionDetail::Kind;
    const FilterEvent phishing =
        protectionEvent(Kind::phishing, u"org.example.mail"_s, u"Login.Example"_s, now);
    FilterEvent plain = phishing;
    plain.id = QUuid::createUuid();
    plain.protection.reset();
    monitor->ingest({phishing, plain,
                     protectionEvent(Kind::tracker, u"process:curl"_s, u"ads.example"_s, now),
                     protectionEvent(Kind::malware, u"process:curl"_s, u"old.example"_s,
                                     now.addingSeconds(-ProtectionMonitor::noticeAge)),
                     protectionEvent(Kind::malware, u"process:curl"_s, u"new.example"_s,
                                     now.addingSeconds(-ProtectionMonitor::noticeAge + 1))},
                    now);

    ASSERT_EQ(notifier.posted.size(), 2);
    const NotificationRequest &first = notifier.posted.first();
    EXPECT_EQ(first.identifier, u"protection-Login.Example"_s);
    EXPECT_EQ(first.title, u"Blocked: Mail tried to reach a known phishing site"_s);
    EXPECT_EQ(
        first.body,
        u"Login.Example · Listed by Example Threats. Allow this site in Zoradur if it’s a mistake."_s);
    EXPECT_EQ(first.categoryIdentifier, u"protection"_s);
    EXPECT_EQ(first.userInfo, (QVariantMap{{u"open"_s, u"Connections"_s}, {u"blocked"_s, true}}));
    EXPECT_EQ(notifier.posted.last().title, u"Blocked: curl tried to reach a known malware host"_s);

    // The same event again, and a new block of the same app and host, say nothing more today.
    FilterEvent again =
        protectionEvent(Kind::phishing, u"ORG.example.mail"_s, u"login.example"_s, now);
    monitor->ingest({phishing, again}, now.addingSeconds(60));
    EXPECT_EQ(notifier.posted.size(), 2);
}

TEST(ProtectionMonitorNames, DisplayNameFor)
{
    const struct
    {
        QString app;
        std::optional<QString> name;
        QString expected;
    } cases[] = {
        {u"process:python3"_s, u"Python"_s, u"python3"_s},
        {u"process:node"_s, std::nullopt, u"node"_s},
        {u"org.example.mail"_s, u"Mail.app"_s, u"Mail"_s},
        {u"org.example.suite"_s, u"Suite.app/Helper.app"_s, u"Suite/Helper"_s},
        {u"org.example.mail"_s, u"Mail"_s, u"Mail"_s},
        // Nothing installed: the last part between dots.
        {u"org.example.mail"_s, std::nullopt, u"mail"_s},
        {u"org.example.mail"_s, u""_s, u"mail"_s},
        {u"org.example.mail."_s, std::nullopt, u"mail"_s},
        {u"..."_s, std::nullopt, u"..."_s},
        {u"curl"_s, std::nullopt, u"curl"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProtectionMonitor::displayNameFor(c.app, c.name), c.expected)
            << c.app.toStdString();
}

TEST_F(ProtectionMonitorTest, AppNamesAreLookedUpOnceUntilTheCacheFillsUp)
{
    QStringList lookups;
    ProtectionMonitor::Hooks hooks;
    hooks.appName = [&lookups](const QString &app) -> std::optional<QString> {
        lookups.append(app);
        return std::nullopt;
    };
    ProtectionMonitor monitor(*store, notifier, clock, hooks, nullptr);
    EXPECT_EQ(monitor.ruleAppDisplayName(u"process:curl"_s), u"curl"_s);
    EXPECT_EQ(monitor.ruleAppDisplayName(u"org.example.mail"_s), u"mail"_s);
    EXPECT_EQ(monitor.ruleAppDisplayName(u"org.example.mail"_s), u"mail"_s);
    EXPECT_EQ(lookups, QStringList{u"org.example.mail"_s}) << "process keys need no lookup";

    for (int i = 1; i < ProtectionMonitor::nameCacheLimit; ++i)
        (void)monitor.ruleAppDisplayName(u"org.example.app%1"_s.arg(i));
    EXPECT_EQ(lookups.size(), ProtectionMonitor::nameCacheLimit);
    (void)monitor.ruleAppDisplayName(u"org.example.mail"_s);
    EXPECT_EQ(lookups.size(), ProtectionMonitor::nameCacheLimit) << "still cached at the limit";
    // The next new name finds the cache full: it starts again, holding only that one.
    (void)monitor.ruleAppDisplayName(u"org.example.another"_s);
    (void)monitor.ruleAppDisplayName(u"org.example.mail"_s);
    EXPECT_EQ(lookups.size(), ProtectionMonitor::nameCacheLimit + 2);
}

TEST_F(ProtectionMonitorTest, TheHealthLineFollowsTheSwitchesTheFilterTheDeliveryAndTheListsAge)
{
    ProtectionState state;
    const auto list = [&](const char *id, double verifiedAgo, std::optional<double> updatedAgo,
                          qint64 entries) {
        ProtectionListState &list = state.lists[QString::fromLatin1(id)];
        if (verifiedAgo >= 0)
            list.verified = clock.now().addingSeconds(-verifiedAgo);
        if (updatedAgo)
            list.updated = clock.now().addingSeconds(-*updatedAgo);
        list.entries = entries;
    };
    list("tamrel-tif-mini", 3 * 3'600, std::nullopt, 236'123);
    // Never confirmed by its publisher: the date of its last copy counts.
    list("urlhaus", -1, 3'600, 10);
    list("tamrel-light", 0, std::nullopt, 12'345);
    updater().saveState(state);
    store =
        std::make_unique<ProtectionStore>(updater(), defaults, clock, Calendar(QTimeZone::utc()));
    auto monitor = makeMonitor(&filter);
    const auto line = [&](bool on) {
        return monitor->healthLines(on, clock.now());
    };
    using Line = ProtectionMonitor::HealthLine;

    preferences = std::nullopt;
    EXPECT_EQ(line(true), std::nullopt);
    const auto switches = [](bool threats, bool trackers, std::optional<QString> trackerList) {
        SavedPreferences preferences;
        preferences.protectThreats = threats;
        preferences.protectTrackers = trackers;
        preferences.trackerList = std::move(trackerList);
        return preferences;
    };
    preferences = switches(false, false, std::nullopt);
    EXPECT_FALSE(monitor->isOn());
    EXPECT_EQ(line(true), std::nullopt);

    preferences = SavedPreferences{};
    EXPECT_TRUE(monitor->isOn()) << "threats are on unless switched off";
    EXPECT_EQ(line(false), (Line{u"Protection blocks nothing yet"_s}));
    EXPECT_EQ(line(true), (Line{u"Waiting for the filter to confirm its protection lists"_s}));

    int delivered = 0;
    QObject::connect(monitor.get(), &ProtectionMonitor::deliveredChanged, [&] { ++delivered; });
    filter.enforced = store->index()->digest();
    tickAndSettle(*monitor);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(line(true), (Line{u"236,000 known threats · updated 3h ago"_s, true}));
    clock.advance(3 * 86'400 - 3 * 3'600 - 1);
    EXPECT_TRUE(line(true)->good);
    clock.advance(1);
    EXPECT_EQ(line(true), (Line{u"Protection lists are out of date"_s}));

    preferences = switches(false, true, std::nullopt);
    EXPECT_EQ(line(true), (Line{u"Blocking trackers in apps · 12,000 hosts"_s, true}));
    preferences = switches(false, true, u"tamrel-normal"_s);
    EXPECT_EQ(line(true), (Line{u"Protection is waiting for its lists to download"_s}));
}

TEST(ProtectionMonitorText, SaysHowLongAgoInOneUnit)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const Date now = Date::fromSecondsSince1970(1'000'000);
    const std::pair<double, QString> rows[] = {
        {-30, u"just now"_s},  {119, u"just now"_s},        {120, u"2m ago"_s},
        {3'599, u"59m ago"_s}, {3'600, u"1h ago"_s},        {86'399, u"23h ago"_s},
        {86'400, u"1d ago"_s}, {40 * 86'400, u"40d ago"_s},
    };
    for (const auto &[ago, expected] : rows)
        EXPECT_EQ(ProtectionMonitor::updatedAgo(now.addingSeconds(-ago), now, english), expected)
            << ago;
    EXPECT_EQ(ProtectionMonitor::listDetail(9'999, now, now, english),
              u"9,999 known threats · updated just now"_s);
}

TEST_F(ProtectionMonitorTest, BlocksInTheJournalAtStartAreRecentButNeverNotify)
{
    using Kind = ProtectionDetail::Kind;
    const Date now = clock.now();
    const FilterEvent older =
        protectionEvent(Kind::malware, u"process:curl"_s, u"one.example"_s, now.addingSeconds(-600));
    const FilterEvent newer =
        protectionEvent(Kind::phishing, u"process:curl"_s, u"two.example"_s, now.addingSeconds(-60));
    const FilterEvent stale = protectionEvent(Kind::scam, u"process:curl"_s, u"old.example"_s,
                                              now.addingSeconds(-ProtectionMonitor::noticeAge));
    journal = {older, stale, newer};
    filterOn = false;
    auto monitor = makeMonitor(nullptr);
    monitor->start();
    EXPECT_TRUE(notifier.posted.isEmpty());
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_EQ(idsOf(monitor->recent()), (QList<QUuid>{newer.id, older.id})) << "newest first";

    // A block that arrives later notifies and reaches the agent log.
    const FilterEvent fresh =
        protectionEvent(Kind::threat, u"process:curl"_s, u"three.example"_s, now);
    journal.prepend(fresh);
    monitor->tick(now);
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted.first().identifier, u"protection-three.example"_s);
    EXPECT_EQ(idsOf(recorded), QList<QUuid>{fresh.id});
    EXPECT_EQ(idsOf(monitor->recent()), (QList<QUuid>{fresh.id, newer.id, older.id}));
}

TEST_F(ProtectionMonitorTest, TrackersAndOldBlocksNeitherNotifyNorCountAsRecent)
{
    using Kind = ProtectionDetail::Kind;
    auto monitor = makeMonitor(nullptr);
    const Date now = clock.now();
    const FilterEvent tracker =
        protectionEvent(Kind::tracker, u"process:curl"_s, u"ads.example"_s, now);
    const FilterEvent old = protectionEvent(Kind::malware, u"process:curl"_s, u"old.example"_s,
                                            now.addingSeconds(-ProtectionMonitor::noticeAge - 1));
    FilterEvent guard = protectionEvent(Kind::agentGuard, u"process:node"_s, u"paste.example"_s,
                                        now.addingSeconds(-5));
    guard.protection->agent = u"Claude Code"_s;
    guard.protection->agentPID = 42;
    monitor->ingest({tracker, old, guard}, now);
    // Every young Protection block reaches the agent log, trackers too; only one notifies.
    EXPECT_EQ(idsOf(recorded), (QList<QUuid>{tracker.id, guard.id}));
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted.first().identifier, u"protection-paste.example"_s);
    EXPECT_EQ(idsOf(monitor->recent()), QList<QUuid>{guard.id});

    // Seen once is enough: the old block is not taken in again when it comes back.
    monitor->ingest({tracker, old, guard}, now);
    EXPECT_EQ(recorded.size(), 2);
}

TEST_F(ProtectionMonitorTest, RecentChangesOnlyWhenItsIdsDo)
{
    using Kind = ProtectionDetail::Kind;
    auto monitor = makeMonitor(nullptr);
    int changes = 0;
    QObject::connect(monitor.get(), &ProtectionMonitor::recentChanged, [&] { ++changes; });
    const Date now = clock.now();
    const FilterEvent first = protectionEvent(Kind::malware, u"process:a"_s, u"a.example"_s, now);
    FilterEvent tie = protectionEvent(Kind::malware, u"process:b"_s, u"b.example"_s, now);
    const FilterEvent future = protectionEvent(Kind::malware, u"process:c"_s, u"c.example"_s,
                                               now.addingSeconds(30));
    monitor->ingest({first, tie}, now);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(idsOf(monitor->recent()), (QList<QUuid>{first.id, tie.id})) << "ties keep order";

    tie.reason = u"Changed text"_s;
    monitor->ingest({first, tie}, now.addingSeconds(10));
    EXPECT_EQ(changes, 1) << "the same ids in the same order";

    monitor->ingest({first, tie, future}, now);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(idsOf(monitor->recent()), (QList<QUuid>{future.id, first.id, tie.id}));

    // An hour on, the first two leave; the one dated later stays a while longer.
    monitor->ingest({first, tie, future}, now.addingSeconds(ProtectionMonitor::noticeAge));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(idsOf(monitor->recent()), QList<QUuid>{future.id});
}

TEST_F(ProtectionMonitorTest, PastFiveThousandSeenIdsOnlyTheJournalsOwnAreKept)
{
    const Date now = clock.now();
    const FilterEvent block = protectionEvent(ProtectionDetail::Kind::malware, u"process:curl"_s,
                                              u"bad.example"_s, now);
    const auto plainEvents = [now](qsizetype count) {
        QList<FilterEvent> events;
        for (qsizetype i = 0; i < count; ++i) {
            FilterEvent plain;
            plain.id = QUuid::createUuid();
            plain.date = now;
            events.append(plain);
        }
        return events;
    };
    // 5,000 ids in all are kept; one more and the block, no longer in the journal, is
    // forgotten, so that it counts as new should it come back.
    for (const qsizetype others : {ProtectionMonitor::seenLimit - 1, ProtectionMonitor::seenLimit}) {
        SCOPED_TRACE(others);
        recorded.clear();
        auto monitor = makeMonitor(nullptr);
        monitor->ingest({block}, now);
        monitor->ingest(plainEvents(others), now);
        monitor->ingest({block}, now);
        EXPECT_EQ(recorded.size(), others < ProtectionMonitor::seenLimit ? 1 : 2);
    }
    EXPECT_EQ(notifier.posted.size(), 1) << "the notice limiter still holds it back";
}

TEST_F(ProtectionMonitorTest, AnIndexRebuiltBeforeItWasReadIsSentOnlyOnceItMatches)
{
    auto monitor = makeMonitor(&filter);
    bool finished = false;
    QObject::connect(monitor.get(), &ProtectionMonitor::deliveryFinished, [&] { finished = true; });
    monitor->tick(clock.now());
    // The filter's answer is still on its way: a new build replaces the file meanwhile.
    ProtectionIndex::List other;
    other.slot = {1, u"example"_s, u"Example"_s, ProtectionCategory::threat, 1, std::nullopt};
    other.entries = {u"worse.example"_s};
    QFile file(updater().indexFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ProtectionIndex::build({other}, clock.now()));
    file.close();
    ASSERT_TRUE(spinUntil([&] { return finished; }, 10s));
    EXPECT_TRUE(filter.installed.isEmpty()) << "the bytes are not the index the digest named";
    EXPECT_FALSE(monitor->attemptedDigest());
    EXPECT_FALSE(monitor->deliveredDigest());

    // The next pass tries again at once, and sends the file once it holds that index.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(indexBytes);
    file.close();
    clock.advance(5);
    tickAndSettle(*monitor);
    EXPECT_EQ(filter.installed, QList<QByteArray>{indexBytes});
    EXPECT_EQ(monitor->deliveredDigest(), store->index()->digest());
}

TEST_F(ProtectionMonitorTest, AFilterThatStopsAnsweringLosesTheConfirmation)
{
    filter.enforced = store->index()->digest();
    auto monitor = makeMonitor(&filter);
    tickAndSettle(*monitor);
    ASSERT_TRUE(monitor->deliveredDigest());
    filter.reachable = false;
    clock.advance(ProtectionMonitor::deliveryInterval);
    tickAndSettle(*monitor);
    EXPECT_FALSE(monitor->deliveredDigest());
    EXPECT_TRUE(filter.installed.isEmpty());
}

TEST_F(ProtectionMonitorTest, WithNoListsInForceNothingIsDeliveredOrDownloaded)
{
    filter.enforced = store->index()->digest();
    auto monitor = makeMonitor(&filter);
    tickAndSettle(*monitor);
    ASSERT_TRUE(monitor->deliveredDigest());
    ASSERT_TRUE(spinUntil([this] { return !store->updating(); }, 10s));
    const qsizetype requests = fetch->requests.size();

    preferences->protectThreats = false;
    EXPECT_TRUE(monitor->wantedLists().isEmpty());
    EXPECT_FALSE(monitor->guardsThreats());
    const int asks = filter.digestAsks;
    tickAndSettle(*monitor);
    EXPECT_FALSE(monitor->deliveredDigest());
    EXPECT_FALSE(monitor->attemptedDigest());
    EXPECT_EQ(filter.digestAsks, asks);
    EXPECT_FALSE(store->updating());
    EXPECT_EQ(fetch->requests.size(), requests);
    EXPECT_EQ(applied.last().digest, std::nullopt) << "the filter drops its index";

    preferences->agentGuard = true;
    EXPECT_TRUE(monitor->guardsThreats());
    EXPECT_EQ(monitor->wantedLists(), ProtectionLists::threats());
    preferences.reset();
    EXPECT_TRUE(monitor->wantedLists().isEmpty());
    EXPECT_FALSE(monitor->guardsThreats());
}

TEST_F(ProtectionMonitorTest, AnUpdateAskedForPutsOffThePeriodicOne)
{
    auto monitor = makeMonitor(nullptr);
    monitor->tick(clock.now());
    ASSERT_TRUE(spinUntil([this] { return !store->updating(); }, 10s));
    clock.advance(ProtectionMonitor::cycleInterval - 10);
    EXPECT_TRUE(monitor->updateNow(monitor->wantedLists()));
    ASSERT_TRUE(spinUntil([this] { return !store->updating(); }, 10s));
    clock.advance(10);
    monitor->tick(clock.now());
    EXPECT_FALSE(store->updating()) << "ten minutes count from the update asked for";
    clock.advance(ProtectionMonitor::cycleInterval - 10);
    monitor->tick(clock.now());
    EXPECT_TRUE(store->updating());
    ASSERT_TRUE(spinUntil([this] { return !store->updating(); }, 10s));
}
