#include "FakeBootSession.h"
#include "FakeFilterApprovals.h"
#include "FakeFilterPreferences.h"
#include "FakeHttpFetch.h"
#include "FakeNotifier.h"
#include "FakeSystemExtensions.h"
#include "FilterControl/FilterController.h"
#include "Ipc/FilterService.h"
#include "Models/UserDefaults.h"
#include "Protection/AddBlocklistModel.h"
#include "Protection/BlocklistSubscription.h"
#include "Protection/ProtectionHealthLineModel.h"
#include "Protection/ProtectionList.h"
#include "Protection/ProtectionMenuLineModel.h"
#include "Protection/ProtectionMonitor.h"
#include "Protection/ProtectionSettingsModel.h"
#include "Protection/ProtectionStore.h"
#include "Protection/ProtectionUpdater.h"
#include "Protection/ProtectionViewServices.h"
#include "Protection/RecentBlocksButtonModel.h"
#include "Protection/RecentBlocksModel.h"
#include "Shell/WorkspaceNavigation.h"
#include "Support/FakePasteboard.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Traffic/TrafficStoreFixture.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur::test {
namespace {

const QString filterID = u"co.orvel.zoradur.filter"_s;

// The Protection views' models over a traffic store, a filter controller that is on or off, a
// Protection monitor without a filter link, and a deferred-step queue the test runs itself.
class ProtectionModelsTest : public TrafficStoreFixture
{
protected:
    ProtectionModelsTest()
    {
        QDir().mkpath(folder.file(u"Protection"_s));
        protection = std::make_unique<ProtectionStore>(
                ProtectionUpdater(folder.file(u"Protection"_s), fetch), defaults, clock, zone);
        ProtectionMonitor::Hooks hooks;
        hooks.filterOn = [this] { return filter && filter->isActive(); };
        hooks.preferences = [this] { return std::optional(store->preferences()); };
        monitor = std::make_unique<ProtectionMonitor>(*protection, notifier, clock, hooks, nullptr);
    }

    ~ProtectionModelsTest() override
    {
        // A download the test started ends before its store goes.
        spinUntil([this] { return !protection->updating(); }, 10s);
    }

    void startFilter(bool on)
    {
        if (on)
            preferences.stored = {true, true, QVariantMap{{u"enabled"_s, true}}};
        filter = std::make_unique<FilterController>(FilterController::Dependencies{
                .clock = clock,
                .preferences = preferences,
                .extensions = extensions,
                .approvals = approvals,
                .service = service,
                .boot = boot,
                .processes = processes,
                .client = nullptr,
                .folder = folder.path(),
                .teamsBlockedApps = [] { return QStringList(); },
                .calendar = [this] { return zone; },
        });
        preferences.settle();
        if (on)
            extensions.answerProperties(extensions.last(FakeSystemExtensions::Kind::properties),
                                        {{filterID, u"2"_s, true}});
    }

    ProtectionViewServices &views(bool filterOn = false)
    {
        if (!filter)
            startFilter(filterOn);
        if (!services) {
            services = std::make_unique<ProtectionViewServices>(ProtectionViewServices::Dependencies{
                    .clock = clock,
                    .navigation = navigation,
                    .pasteboard = pasteboard,
                    .traffic = store.get(),
                    .filter = filter.get(),
                    .lookups = {},
                    .calendar = [this] { return zone; },
                    .defer =
                            [this](int milliseconds, QObject *, std::function<void()> step) {
                                deferred.append({milliseconds, std::move(step)});
                            },
            });
            services->setMonitor(monitor.get());
        }
        return *services;
    }

    void addEvents(const QList<FilterEvent> &events)
    {
        ASSERT_TRUE(filter->eventJournal().merge(events, clock.now()));
    }

    std::unique_ptr<TrafficStore> store = makeStore();
    UserDefaults defaults{folder.file(u"defaults.ini"_s)};
    std::shared_ptr<FakeHttpFetch> fetch = std::make_shared<FakeHttpFetch>();
    FakeNotifier notifier;
    std::unique_ptr<ProtectionStore> protection;
    std::unique_ptr<ProtectionMonitor> monitor;
    FakeFilterPreferences preferences;
    FakeSystemExtensions extensions;
    FakeFilterApprovals approvals;
    FilterService service;
    FakeBootSession boot;
    std::unique_ptr<FilterController> filter;
    WorkspaceNavigation navigation;
    FakePasteboard pasteboard;
    QList<std::pair<int, std::function<void()>>> deferred;
    std::unique_ptr<ProtectionViewServices> services;
};

FilterEvent appRuleBlock(const QString &app, Date date)
{
    FilterEvent event;
    event.id = QUuid::createUuid();
    event.date = date;
    event.app = app;
    event.endpoint = u"example.org:443"_s;
    event.direction = u"outgoing"_s;
    event.reason = u"Blocked by an app rule"_s;
    event.trace = DecisionTrace({{FilterVerdict::block, FilterReason::appRule(false)}}, 0);
    return event;
}

TEST_F(ProtectionModelsTest, SettingsStoreNothingUntilASwitchLeavesItsDefault)
{
    ProtectionSettingsModel settings;
    settings.setServices(&views());
    EXPECT_TRUE(settings.threatsOn());
    EXPECT_FALSE(settings.agentGuardOn());
    EXPECT_FALSE(settings.trackersOn());
    EXPECT_EQ(settings.trackerSelection(), ProtectionLists::defaultTrackerID.toString());

    const auto stored = [this] {
        const SavedPreferences &p = store->preferences();
        return std::tuple(p.protectThreats, p.agentGuard, p.protectTrackers, p.trackerList);
    };
    using Stored = decltype(stored());
    EXPECT_EQ(stored(), Stored{});

    settings.setThreats(false);
    EXPECT_EQ(std::get<0>(stored()), false);
    settings.setThreats(true);
    settings.setAgentGuard(true);
    settings.setTrackers(true);
    EXPECT_EQ(stored(), Stored(std::nullopt, true, true, std::nullopt));
    EXPECT_EQ(settings.uploadDetail(), u"10 MB per connection to a new host · set under Uploads"_s);

    const QString other = ProtectionLists::trackers().constLast().id;
    ASSERT_NE(other, ProtectionLists::defaultTrackerID);
    settings.chooseTrackerList(other);
    EXPECT_EQ(std::get<3>(stored()), other);
    settings.chooseTrackerList(ProtectionLists::defaultTrackerID.toString());
    settings.setAgentGuard(false);
    settings.setTrackers(false);
    EXPECT_EQ(stored(), Stored{});

    store->modifyPreferences([](SavedPreferences &p) { p.trackerList = u"no-such-list"_s; });
    EXPECT_EQ(settings.trackerSelection(), ProtectionLists::defaultTrackerID.toString());
}

TEST_F(ProtectionModelsTest, SettingsDetailsFollowTheFilterAndTheSwitches)
{
    ProtectionSettingsModel settings;
    settings.setServices(&views(false));
    EXPECT_TRUE(settings.showsSetUpFilter());
    EXPECT_EQ(settings.threatsDetail(), u"Needs the network filter, which is off, to block anything"_s);
    EXPECT_EQ(settings.subscriptionsDetail(),
              u"None. Add a hosts file or domain list by URL; it blocks in every app"_s);

    settings.setThreats(false);
    EXPECT_FALSE(settings.showsSetUpFilter());
    EXPECT_EQ(settings.threatsDetail(), u"Malware, phishing and scam hosts, in every app"_s);
    EXPECT_EQ(settings.listsDetail(), u"Nothing to download while Protection is off"_s);
    EXPECT_FALSE(settings.canUpdate());

    settings.setTrackers(true);
    EXPECT_EQ(settings.trackersDetail(), u"Downloading the list…"_s);
    EXPECT_TRUE(settings.canUpdate());
}

TEST_F(ProtectionModelsTest, WithTheFilterOnThreatsWaitForTheirLists)
{
    ProtectionSettingsModel settings;
    settings.setServices(&views(true));
    ASSERT_TRUE(filter->isActive());
    EXPECT_FALSE(settings.showsSetUpFilter());
    EXPECT_EQ(settings.threatsDetail(), u"Downloading the lists…"_s);
}

TEST_F(ProtectionModelsTest, AllowedSitesAreNormalisedKeptOnceAndTheKeyGoesWithTheLast)
{
    ProtectionSettingsModel settings;
    settings.setServices(&views());
    for (const QString &blank : {u""_s, u"   "_s, u"..."_s}) {
        settings.setNewSite(blank);
        EXPECT_FALSE(settings.canAllowSite()) << blank.toStdString();
        settings.allowSite();
        EXPECT_EQ(store->preferences().allowedSites, std::nullopt);
    }

    settings.setNewSite(u"*.Example.COM"_s);
    ASSERT_TRUE(settings.canAllowSite());
    settings.allowSite();
    EXPECT_EQ(settings.newSite(), QString());
    settings.setNewSite(u"example.com"_s);
    settings.allowSite();
    EXPECT_EQ(store->preferences().allowedSites, QStringList{u"example.com"_s});

    settings.removeAllowedSite(u"example.com"_s);
    EXPECT_EQ(store->preferences().allowedSites, std::nullopt);
}

TEST_F(ProtectionModelsTest, EightSubscriptionsEvenSwitchedOffStopAddingAndTheLastRemovalDropsTheKey)
{
    ProtectionSettingsModel settings;
    settings.setServices(&views());
    store->modifyPreferences([this](SavedPreferences &p) {
        for (int i = 0; i < 8; ++i) {
            const auto added = BlocklistSubscription::add(
                    u"https://lists.example/%1.txt"_s.arg(i), {}, p, clock.now());
            ASSERT_TRUE(added);
            BlocklistSubscription::setEnabled(false, added.value().id, p);
        }
    });
    EXPECT_FALSE(settings.canAddList());

    const QList<BlocklistSubscription> all = *store->preferences().blocklistSubscriptions;
    for (const BlocklistSubscription &subscription : all)
        settings.removeSubscription(subscription.id);
    EXPECT_TRUE(settings.canAddList());
    EXPECT_EQ(store->preferences().blocklistSubscriptions, std::nullopt);
}

TEST_F(ProtectionModelsTest, TheSheetChecksTheAddressAsItIsTyped)
{
    AddBlocklistModel sheet;
    sheet.setServices(&views());
    const struct
    {
        QString url;
        bool accepted;
    } rows[] = {
            {u"https://lists.example/hosts.txt"_s, true},
            {u"  https://lists.example/hosts.txt\n"_s, true},
            {u"HTTPS://lists.example/hosts.txt"_s, true},
            {u"http://lists.example/hosts.txt"_s, false},
            {u"https:///hosts.txt"_s, false},
            {u"https://user:secret@lists.example/hosts.txt"_s, false},
            {u"lists.example/hosts.txt"_s, false},
            {u""_s, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.url.toStdString());
        sheet.setUrl(row.url);
        EXPECT_EQ(sheet.canSubscribe(), row.accepted);
    }
    EXPECT_EQ(sheet.limits(),
              u"Up to 500,000 entries and 16 MB per list. Adblock rules other than ||domain^ are "
              "skipped."_s);
}

TEST_F(ProtectionModelsTest, SubscribingStoresTheListDownloadsAtOnceAndRefusesItTwice)
{
    AddBlocklistModel sheet;
    sheet.setServices(&views());
    // Everything else off: the new list alone is what Protection downloads.
    store->modifyPreferences([](SavedPreferences &p) { p.protectThreats = false; });
    sheet.setUrl(u" https://lists.example/hosts.txt "_s);
    ASSERT_TRUE(sheet.subscribe());
    ASSERT_TRUE(store->preferences().blocklistSubscriptions);
    ASSERT_EQ(store->preferences().blocklistSubscriptions->size(), 1);
    const BlocklistSubscription &stored = store->preferences().blocklistSubscriptions->first();
    EXPECT_EQ(stored.url, u"https://lists.example/hosts.txt"_s);
    EXPECT_EQ(stored.name, u"lists.example"_s);
    EXPECT_TRUE(spinUntil([this] { return !fetch->requests.isEmpty(); }, 10s))
            << "the new list downloads at once";

    const SavedPreferences before = store->preferences();
    AddBlocklistModel again;
    again.setServices(&views());
    again.setUrl(u"https://lists.example/hosts.txt"_s);
    EXPECT_FALSE(again.subscribe());
    EXPECT_EQ(again.error(), u"You already subscribe to this list."_s);
    EXPECT_EQ(store->preferences(), before);
}

TEST_F(ProtectionModelsTest, AllowingARowForAnHourWritesOneTemporaryAllowPerKey)
{
    views(true);
    addEvents({appRuleBlock(u"process:curl"_s, clock.now().addingSeconds(-60))});
    RecentBlocksModel blocks;
    blocks.setServices(services.get());
    blocks.setStore(store.get());
    blocks.setFiltering(filter.get());
    ASSERT_EQ(blocks.rowCount(), 1);
    const auto action = [&blocks] {
        return blocks.data(blocks.index(0), RecentBlocksModel::ActionRole)
                .value<RecentBlocksModel::Action>();
    };
    EXPECT_EQ(action(), RecentBlocksModel::Action::Allow);

    blocks.allowForAnHour(0);
    EXPECT_EQ(action(), RecentBlocksModel::Action::Allowed);
    const auto rules = store->preferences().temporaryRules.value_or(SavedPreferences::Map<TemporaryRule>{});
    ASSERT_EQ(rules.size(), 1);
    EXPECT_TRUE(rules.firstKey().endsWith(u"|process:curl"_s)) << rules.firstKey().toStdString();
    EXPECT_TRUE(rules.first().allowed);
    EXPECT_EQ(rules.first().expires, clock.now().addingSeconds(3600));
}

TEST_F(ProtectionModelsTest, TheCopiedLabelTurnsBackAfterTheFirstWaitOrNamesTheFailure)
{
    RecentBlocksModel blocks;
    blocks.setServices(&views());
    blocks.setStore(store.get());
    EXPECT_EQ(blocks.copyTitle(), u"Ask your agent"_s);
    blocks.copyAgentPrompt();
    blocks.copyAgentPrompt();
    EXPECT_EQ(pasteboard.copied.size(), 2);
    EXPECT_EQ(blocks.copyTitle(), u"Copied"_s);
    ASSERT_EQ(deferred.size(), 2);
    EXPECT_EQ(deferred.first().first, 2000);
    deferred.takeFirst().second();
    EXPECT_EQ(blocks.copyTitle(), u"Ask your agent"_s);

    pasteboard.available = false;
    blocks.copyAgentPrompt();
    EXPECT_EQ(blocks.copyTitle(), u"No clipboard here."_s);
}

TEST_F(ProtectionModelsTest, AllBlockedAttemptsClosesThePopoverBeforeTheWindowTurns)
{
    RecentBlocksModel blocks;
    blocks.setServices(&views());
    std::optional<ConnectionsPage> pageAtClose = ConnectionsPage::blocked;
    QObject::connect(&blocks, &RecentBlocksModel::closeRequested,
                     [&] { pageAtClose = navigation.connectionsPage(); });
    blocks.openAllBlocked();
    EXPECT_NE(pageAtClose, ConnectionsPage::blocked);
    EXPECT_EQ(navigation.connectionsPage(), ConnectionsPage::blocked);
}

TEST_F(ProtectionModelsTest, TheFooterCountShowsOnlyWhileTheFilterIsOnUnlessASampleIsGiven)
{
    views(false);
    RecentBlocksButtonModel off;
    off.setServices(services.get());
    off.setFiltering(filter.get());
    EXPECT_FALSE(off.shown());
    off.setSampleCount(0);
    EXPECT_EQ(off.label(), u"· nothing blocked today"_s);
}

TEST_F(ProtectionModelsTest, TheFooterCountsTodaysBlocksAsTheJournalTakesThemIn)
{
    views(true);
    RecentBlocksButtonModel button;
    button.setServices(services.get());
    button.setFiltering(filter.get());
    EXPECT_EQ(button.label(), u"· nothing blocked today"_s);
    addEvents({appRuleBlock(u"process:curl"_s, clock.now())});
    EXPECT_EQ(button.label(), u"· 1 blocked today"_s);
}

FilterEvent protectionBlock(const QString &app, const QString &host,
                            std::optional<QString> process = std::nullopt,
                            std::optional<QString> agent = std::nullopt)
{
    FilterEvent event = appRuleBlock(app, Date::fromSecondsSince1970(1'780'000'000));
    ProtectionDetail detail;
    detail.kind = ProtectionDetail::Kind::phishing;
    detail.list = u"Example Threats"_s;
    detail.host = host;
    detail.process = std::move(process);
    detail.agent = std::move(agent);
    event.protection = detail;
    return event;
}

TEST(ProtectionMenuLine, NamesTheNewestBlockWithItsAgentAndCountsTheRest)
{
    const auto names = [](const QString &app) { return app.section(u'.', -1); };
    EXPECT_FALSE(ProtectionMenuLineModel::make({}, names).shown);

    const ProtectionMenuLineModel::Line one =
            ProtectionMenuLineModel::make({protectionBlock(u"org.example.mail"_s, u"bad.example"_s)},
                                          names);
    EXPECT_TRUE(one.shown);
    EXPECT_EQ(one.text, u"Blocked mail → bad.example"_s);
    EXPECT_EQ(one.title, u"Blocked: mail tried to reach a known phishing site"_s);
    EXPECT_LT(one.count, 2);

    const QList<FilterEvent> three{
            protectionBlock(u"process:node"_s, u"paste.example"_s, u"curl"_s, u"claude"_s),
            protectionBlock(u"org.example.mail"_s, u"bad.example"_s),
            protectionBlock(u"org.example.mail"_s, u"bad.example"_s)};
    const ProtectionMenuLineModel::Line agent = ProtectionMenuLineModel::make(three, names);
    EXPECT_EQ(agent.text, u"Blocked curl → paste.example"_s);
    EXPECT_FALSE(agent.agentLabel.isEmpty());
    EXPECT_EQ(agent.count, 3);
}

TEST(ProtectionHealthLine, ShowsTheSetUpRowWhileTheFilterIsOffAndANoteOnlyWhenWorthIt)
{
    using Presentation = ProtectionHealthLineModel::Presentation;
    using Health = ProtectionMonitor::HealthLine;
    const struct
    {
        const char *name;
        std::optional<Health> line;
        bool filterOn;
        bool guardsThreats;
        Presentation presentation;
        QString symbol;
        bool warning;
    } rows[] = {
            {"Protection off", std::nullopt, false, false, Presentation::Hidden, {}, false},
            {"filter off", Health{u"Protection blocks nothing yet"_s, false}, false, true,
             Presentation::SetUp, {}, false},
            {"threats guarded and well", Health{u"Protected"_s, true}, true, true,
             Presentation::Hidden, {}, false},
            {"trackers alone and well", Health{u"Blocking trackers in apps · 1,000 hosts"_s, true},
             true, false, Presentation::Note, u"checkmark.shield"_s, false},
            {"not well", Health{u"Waiting for the filter to confirm…"_s, false}, true, true,
             Presentation::Note, u"exclamationmark.shield"_s, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const ProtectionHealthLineModel::Line made =
                ProtectionHealthLineModel::make(row.line, row.filterOn, row.guardsThreats);
        EXPECT_EQ(made.presentation, row.presentation);
        EXPECT_EQ(made.symbol, row.symbol);
        EXPECT_EQ(made.warning, row.warning);
        if (row.presentation != Presentation::Hidden) {
            EXPECT_EQ(made.text, row.line->text);
        }
    }
}

} // namespace
} // namespace zoradur::test
