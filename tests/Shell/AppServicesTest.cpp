#include "Shell/AppServices.h"
#include "Profiles/ProfileFileInbox.h"

#include "Approvals/ApprovalCenter.h"
#include "Budgets/BudgetWatch.h"
#include "Diagnostics/StoreRig.h"
#include "FakeLoginItems.h"
#include "FakeNotifier.h"
#include "FakeSoftwareUpdater.h"
#include "FilterControl/DestinationHistoryStore.h"
#include "FilterControl/FilterController.h"
#include "FilterControl/FilterEventJournal.h"
#include "FilterControl/HistoryForgetting.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "Platform/Linux/SystemdSystemExtensions.h"
#include "Profiles/NetworkProfile.h"
#include "Profiles/ProfileScheduleUpkeep.h"
#include "Profiles/SharedProfile.h"
#include "Protection/ProtectionMonitor.h"
#include "Protection/ProtectionPreferences.h"
#include "Protection/ProtectionStore.h"
#include "Relay/RelayAnswers.h"
#include "Shell/CommandLineToolRow.h"
#include "Shell/DiagnosticServices.h"
#include "Shell/HotspotNames.h"
#include "Shell/LocalDataRemoval.h"
#include "Shell/UsageExport.h"
#include "Shell/WorkspaceNavigation.h"
#include "Support/LoggedLines.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"
#include "Traffic/TrafficStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

// Services over fakes in a temporary folder, recording every step they run.
class AppServicesTest : public testing::Test
{
protected:
    // Installed under a prefix in the temporary folder, so that nothing the launch does (the
    // login item, the command-line link) can reach the machine's own folders.
    std::unique_ptr<AppServices> make(bool snapshot = false, QString executable = {})
    {
        if (executable.isEmpty())
            executable = home.path() + u"/usr/bin/zoradur-app"_s;
        auto notifier = std::make_unique<test::FakeNotifier>();
        auto loginItems = std::make_unique<test::FakeLoginItems>();
        auto updater = std::make_unique<test::FakeSoftwareUpdater>();
        updater->settings = {u"https://updates.example/feed.xml"_s,
                             QString::fromLatin1(QByteArray(32, 'k').toBase64())};
        this->notifier = notifier.get();
        this->loginItems = loginItems.get();
        this->updater = updater.get();
        auto services = std::make_unique<AppServices>(AppServices::Dependencies{
            .paths = Paths(dataFolder()),
            .clock = nullptr,
            .appIconSource = nullptr,
            .notifier = std::move(notifier),
            .loginItems = std::move(loginItems),
            .updater = std::move(updater),
            .installation = {std::move(executable),
                             {home.path() + u"/usr"_s, home.path() + u"/.local"_s}},
            .snapshot = snapshot,
            .home = home.path(),
            .monitorsTraffic = false,
            .diagnostics = diagnostics,
        });
        QObject::connect(services.get(), &AppServices::stepRan,
                         [this](const QString &step) { steps.append(step); });
        return services;
    }

    QString dataFolder() const { return home.path() + u"/data/Zoradur"_s; }

    // The app's diagnostics store measures through the fakes of `rig`.
    void measureThrough(const std::shared_ptr<test::StoreRig> &rig)
    {
        diagnostics = [rig](const Clock &, UserDefaults &defaults, ToolsStore &tools) {
            return std::make_unique<DiagnosticServices>(
                std::make_unique<DiagnosticStore>(rig->dependencies(defaults, tools)), rig);
        };
    }

    test::TemporaryFolder home;
    test::FakeNotifier *notifier = nullptr;
    test::FakeLoginItems *loginItems = nullptr;
    test::FakeSoftwareUpdater *updater = nullptr;
    DiagnosticServices::Factory diagnostics;
    QStringList steps;
};

// Runs one check of the app's diagnostics store to its end.
void diagnose(DiagnosticStore &store)
{
    bool done = false;
    store.diagnose([&done] { done = true; });
    ASSERT_TRUE(test::spinUntil([&done] { return done; }));
}

// curl's connection to a malware host, blocked by Protection at `date`.
FilterEvent malwareBlock(Date date)
{
    FilterEvent event;
    event.id = QUuid::createUuid();
    event.date = date;
    event.app = u"process:curl"_s;
    event.endpoint = u"bad.example:443"_s;
    event.protection = ProtectionDetail{};
    event.protection->kind = ProtectionDetail::Kind::malware;
    event.protection->list = u"Example"_s;
    event.protection->host = u"bad.example"_s;
    return event;
}

TEST_F(AppServicesTest, LaunchesInOrderOnce)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    services->finishLaunching();
    services->finishLaunching();
    EXPECT_EQ(steps,
              (QStringList{u"setRegularPolicy"_s, u"activateApplication"_s, u"applyDockPresence"_s,
                           u"applyAppIcon"_s, u"startOrganisationMode"_s, u"startUpdates"_s,
                           u"registerLoginItem"_s, u"refreshCommandLineLink"_s,
                           u"refreshAgentConnections"_s}));
}

TEST_F(AppServicesTest, StartsEveryServiceOnceInItsOrder)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    services->startServices();
    services->startServices();
    ASSERT_EQ(steps.size(), 62);
    EXPECT_EQ(steps.first(), u"createStatusMenus"_s);
    EXPECT_EQ(steps.last(), u"restoreBluetoothPowerAtStart"_s);
    // Orders that matter: the stores are kept before anything hands them on, notifications are
    // answered before the watches that post them start, and the relay listens last but two.
    EXPECT_LT(steps.indexOf(u"registerDataPackCategory"_s), steps.indexOf(u"startBudgetWatch"_s));
    EXPECT_LT(steps.indexOf(u"keepRootStores"_s), steps.indexOf(u"presentOnboarding"_s));
    EXPECT_LT(steps.indexOf(u"becomeNotificationDelegate"_s),
              steps.indexOf(u"startMeetingWatch"_s));
    EXPECT_EQ(steps.indexOf(u"startCommandRelay"_s), 59);
    EXPECT_TRUE(steps.contains(u"recoverPortalDNS"_s));
    EXPECT_TRUE(services->isConfigured());
}

TEST_F(AppServicesTest, StartsTheBuiltServicesAndWritesTheirFilesAtQuit)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    TrafficStore &traffic = *services->trafficStore();
    BudgetWatch *watch = services->budgetWatch();
    ProfileScheduleUpkeep *schedules = services->profileScheduleUpkeep();
    DestinationHistoryStore *history = services->destinationHistory();
    ASSERT_TRUE(watch && schedules && history);
    EXPECT_FALSE(watch->isRunning());
    EXPECT_FALSE(schedules->isStarted());
    EXPECT_FALSE(services->sharedTraffic()) << "late readers wait for the start";

    // Every app's destinations recorded, a Work schedule in force now, and a pack with
    // nothing left.
    const Date now = services->clock().now();
    const Calendar::Components time = Calendar::current().components(now);
    const qint64 minute = time.hour * 60 + time.minute;
    DataPack pack;
    pack.id = QUuid::createUuid();
    pack.name = u"Travel"_s;
    pack.start = now.addingSeconds(-3600);
    pack.end = now.addingSeconds(10 * 86'400);
    traffic.modifyPreferences([&](SavedPreferences &preferences) {
        preferences.destinationHistory = DestinationHistorySettings{true, {}, {}};
        preferences.profile = NetworkProfile::unrestricted;
        preferences.profileSchedules = QList<ProfileSchedule>{
            {QUuid::createUuid(), NetworkProfile::work.rawValue, ProfileSchedule::everyDay,
             (minute + 1439) % 1440, (minute + 3) % 1440, true}};
        preferences.dataPacks = QList{pack};
    });

    services->startServices();
    EXPECT_TRUE(watch->isRunning());
    EXPECT_TRUE(schedules->isStarted());
    EXPECT_EQ(traffic.preferences().profile, NetworkProfile::work) << "the first run is at once";
    EXPECT_EQ(services->sharedTraffic().data(), &traffic);

    // A pass of the watch posts the pack's alert through the app's notifier.
    watch->tick(now);
    ASSERT_EQ(notifier->posted.size(), 1);
    EXPECT_EQ(notifier->posted.first().title, u"95% of Travel used"_s);
    EXPECT_EQ(notifier->posted.first().userInfo.value(u"dataPack"_s).toString(),
              pack.id.toString(QUuid::WithoutBraces).toUpper());

    // Traffic samples reach the destination history.
    const auto sample = [&](double seconds, quint64 received) {
        ProcessTraffic process;
        process.pid = qint32(QCoreApplication::applicationPid());
        process.process = u"ShellTests"_s;
        process.received = received;
        process.connections = {{u"tcp4 10.0.0.2:5000<->93.184.216.34:443"_s,
                                TrafficRoute::internet, u"wlan0"_s, received, 0}};
        traffic.applySample({now.addingSeconds(seconds), {process}});
    };
    sample(0, 1000);
    sample(1, 1500);
    ASSERT_EQ(history->records().size(), 1);
    EXPECT_EQ(history->records().first().host, u"93.184.216.34"_s);
    EXPECT_EQ(history->records().first().received, 500u);
    // Written at most once a minute while running: the last bytes reach the file at quit.
    sample(2, 2200);
    // Rule hits too: the first count is written at once, the next ones wait a minute.
    RuleHitStore &hits = services->filterController()->ruleHits();
    hits.record({{u"app:ShellTests"_s, 1}}, now, Calendar::current());
    hits.record({{u"app:ShellTests"_s, 2}}, now.addingSeconds(1), Calendar::current());
    ASSERT_TRUE(hits.isDirty());

    services->stop();
    const DestinationHistoryStore written(dataFolder(), now, Calendar::current());
    ASSERT_EQ(written.records().size(), 1);
    EXPECT_EQ(written.records().first().received, 1200u);
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + u"/alerts.json"_s));
    const RuleHitStore writtenHits(hits.file());
    EXPECT_EQ(writtenHits.counts().value(u"app:ShellTests"_s).total, 3);
}

TEST_F(AppServicesTest, TheFilterControllerPollsTheTrafficStoreAndShowsTheFilterUnavailable)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    FilterController *filter = services->filterController();
    ASSERT_NE(filter, nullptr);
    // The approval center is the controller's approvals.
    ASSERT_NE(services->approvalCenter(), nullptr);
    EXPECT_EQ(&filter->approvals(), static_cast<FilterApprovals *>(services->approvalCenter()));
    EXPECT_NE(services->newAppReview(), nullptr);
    EXPECT_FALSE(filter->isPolling());
    services->startServices();
    EXPECT_TRUE(filter->isPolling());
    EXPECT_EQ(filter->observedStore(), services->trafficStore());
    // The filter is not installed on a machine that runs the tests.
    if (QFileInfo(SystemdSystemExtensions::systemTools().filter).exists())
        GTEST_SKIP() << "the filter is installed on this machine";
    EXPECT_TRUE(filter->stateKnown());
    EXPECT_FALSE(services->isFilterActive());
    filter->activate({SavedPreferences{}, false, {}, false});
    EXPECT_EQ(filter->message(), u"The network filter is not available on this system."_s);
}

TEST_F(AppServicesTest, ASnapshotRunSkipsTheTwoNetworkRecoveries)
{
    auto services = make(true);
    ASSERT_TRUE(services->start().ok());
    services->startServices();
    EXPECT_EQ(steps.size(), 60);
    EXPECT_FALSE(steps.contains(u"recoverPortalDNS"_s));
    EXPECT_FALSE(steps.contains(u"recoverInternetPriorityHold"_s));
    EXPECT_TRUE(steps.contains(u"recoverAirDropLink"_s));
}

TEST_F(AppServicesTest, KeepsEveryRegisteredNotificationCategory)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    services->startServices();
    services->registerNotificationCategory({u"datapack"_s, {{u"other"_s, u"Other"_s, false}}});
    QStringList identifiers;
    for (const NotificationCategory &category : std::as_const(notifier->categories))
        identifiers.append(category.identifier);
    EXPECT_EQ(identifiers,
              (QStringList{u"killSwitch"_s, u"datapack"_s, u"zoradur.cloud-gaming"_s,
                           u"zoradur.bluetooth-audio"_s, u"zoradur.portal"_s}));
    // A second registration under one identifier replaces the first.
    EXPECT_EQ(notifier->categories.at(1).actions.first().identifier, u"other"_s);
    EXPECT_EQ(notifier->categories.first().actions.first(),
              (NotificationAction{u"killSwitch.allow"_s, u"Allow for 5 minutes"_s, false}));
    EXPECT_EQ(notifier->categories.at(4).actions.first().title, u"Open sign-in page"_s);
}

TEST_F(AppServicesTest, TheKillSwitchMonitorRunsFromTheStartToTheQuit)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    EXPECT_EQ(services->killSwitchMonitor(), nullptr);
    services->finishLaunching();
    services->startServices();
    KillSwitchMonitor *monitor = services->killSwitchMonitor();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->isRunning());

    // The blocked notice's button lets traffic through for five minutes.
    const Date before = services->clock().now();
    notifier->respond({u"killSwitch.allow"_s, {u"kill-switch"_s, {}, {}, u"killSwitch"_s, {}}});
    const std::optional<Date> until = services->trafficStore()->preferences().killSwitchAllowedUntil;
    ASSERT_TRUE(until);
    EXPECT_GE(until->secondsSince(before), 300);
    EXPECT_LT(until->secondsSince(before), 310);

    services->stop();
    EXPECT_FALSE(monitor->isRunning());
}

// Each sample names the network the traffic counts on; right after, the hotspot names an
// older version kept lose the ones the traffic store now knows.
TEST_F(AppServicesTest, DiagnosticSamplesNameTheNetworkAndTrimTheHotspotNames)
{
    const auto rig = std::make_shared<test::StoreRig>(home.path());
    measureThrough(rig);
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    services->startServices();
    DiagnosticStore *store = services->diagnosticStore();
    ASSERT_NE(store, nullptr);
    TrafficStore &traffic = *services->trafficStore();
    const QString remembered = uR"(["Lumen","Harbour","Phone"])"_s;
    services->userDefaults().setValue(HotspotNames::key.key(), remembered);

    diagnose(*store);
    const QString lumen = traffic.networkKey();
    EXPECT_NE(lumen, QLatin1String(TrafficStore::unknownNetwork));
    EXPECT_EQ(traffic.networkName(), u"Lumen"_s);
    EXPECT_EQ(services->userDefaults().value(HotspotNames::key.key()).toString(),
              uR"(["Harbour","Phone"])"_s);

    rig->joinWiFi(u"Harbour"_s);
    diagnose(*store);
    EXPECT_NE(traffic.networkKey(), lumen);
    EXPECT_NE(traffic.networkKey(), QLatin1String(TrafficStore::unknownNetwork));
    EXPECT_EQ(traffic.networkName(), u"Harbour"_s);
    EXPECT_EQ(services->userDefaults().value(HotspotNames::key.key()).toString(), u"[\"Phone\"]"_s);
    // Both networks are known now, so each is metered as a hotspot.
    const auto &costs = traffic.preferences().networkCost;
    ASSERT_TRUE(costs);
    EXPECT_TRUE(costs->contains(lumen));
    EXPECT_TRUE(costs->contains(traffic.networkKey()));
    services->stop();
}

TEST_F(AppServicesTest, QuitsInOrderAndWritesItsLastData)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    // Quitting before the services started still runs every step.
    services->stop();
    services->stop();
    ASSERT_EQ(steps.size(), 23);
    EXPECT_EQ(steps.first(), u"restoreFastestDNS"_s);
    EXPECT_EQ(steps.mid(16),
              (QStringList{u"stopKillSwitchMonitor"_s, u"stopTraffic"_s,
                           u"flushDestinationHistory"_s, u"flushRuleHits"_s,
                           u"persistAgentNetworkLog"_s, u"flushStoreWriter"_s,
                           u"removeDataIfAsked"_s}));
    EXPECT_TRUE(QFileInfo::exists(dataFolder())) << "no removal was asked for";
}

TEST_F(AppServicesTest, RemovesItsOwnFolderWhenAskedAtQuit)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    services->userDefaults().setValue(u"appIcon"_s, u"dark"_s);
    services->setRemoveAllDataAtQuit(true);
    services->stop();
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
}

TEST_F(AppServicesTest, RegistersTheLoginItemOnceAndOnlyWhenInstalled)
{
    {
        auto services = make(false, home.path() + u"/build/zoradur-app"_s);
        ASSERT_TRUE(services->start().ok());
        services->finishLaunching();
        EXPECT_EQ(loginItems->registrations, 0);
        EXPECT_FALSE(services->userDefaults().contains(u"loginItemDefaulted"_s));
    }
    {
        auto services = make();
        ASSERT_TRUE(services->start().ok());
        loginItems->failsToRegister = true;
        services->finishLaunching();
        EXPECT_EQ(loginItems->registrations, 1);
        EXPECT_EQ(services->userDefaults().value(u"loginItemDefaulted"_s).toString(), u"true"_s);
    }
    {
        // Removed by the person since: never registered again.
        auto services = make();
        ASSERT_TRUE(services->start().ok());
        services->finishLaunching();
        EXPECT_EQ(loginItems->registrations, 0);
    }
}

// An install may go to any prefix (`cmake --install --prefix`), so the app finds its prefix
// from where it lies, and a build folder or a loose copy has none.
TEST(AppServicesInstallation, FindsThePrefixTheAppWasInstalledUnder)
{
    test::TemporaryFolder folder;
    const QString root = folder.path();
    for (const QString &prefix : {QString(root + u"/opt/zoradur"_s), QString(root + u"/build"_s)}) {
        QDir().mkpath(prefix + u"/share/applications"_s);
        QFile entry(prefix + u"/share/applications/co.orvel.zoradur.desktop"_s);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    }
    const struct
    {
        const char *name;
        QString executable;
        std::optional<QString> prefix;
    } rows[] = {
        {"installed", root + u"/opt/zoradur/bin/zoradur-app"_s, root + u"/opt/zoradur"_s},
        {"a build folder", root + u"/build/Zoradur/zoradur-app"_s, std::nullopt},
        {"a bin folder without the desktop entry", root + u"/copy/bin/zoradur-app"_s,
         std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AppServices::Installation::prefixOf(row.executable), row.prefix);
    }
}

TEST_F(AppServicesTest, ScheduledUpdateChecksWaitOnAMeteredNetworkUnlessUpdatersRunAnyway)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    services->finishLaunching();
    services->startServices();
    ASSERT_NE(updater->delegate, nullptr);
    TrafficStore &traffic = *services->trafficStore();
    const auto scheduledCheckRuns = [&] {
        return updater->delegate->mayCheck(SoftwareUpdaterDelegate::CheckKind::scheduled).ok();
    };
    const auto set = [&](NetworkCost cost, std::optional<bool> pauseUpdaters) {
        SavedPreferences preferences = traffic.preferences();
        preferences.setCost(cost, traffic.networkKey());
        preferences.pauseUpdaters = pauseUpdaters;
        traffic.setPreferences(preferences);
    };

    set(NetworkCost::metered, std::nullopt);
    EXPECT_FALSE(scheduledCheckRuns()) << "unset counts as pausing";
    EXPECT_TRUE(
        updater->delegate->mayCheck(SoftwareUpdaterDelegate::CheckKind::userInitiated).ok());
    set(NetworkCost::metered, true);
    EXPECT_FALSE(scheduledCheckRuns());
    set(NetworkCost::metered, false);
    EXPECT_TRUE(scheduledCheckRuns());
    set(NetworkCost::unmetered, true);
    EXPECT_TRUE(scheduledCheckRuns());
}

TEST_F(AppServicesTest, AnInstalledAppLinksItsCommandLineToolOnceByItself)
{
    const QString appCopy = home.path() + u"/usr/bin/zoradur"_s;
    QDir().mkpath(home.path() + u"/usr/bin"_s);
    QFile tool(appCopy);
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    tool.close();
    const QString links = home.path() + u"/.local/bin"_s;
    CommandLineTool::Environment environment;
    environment.linkDirectory = links;
    environment.run = [](const QString &, const QStringList &, double, QObject *,
                         CommandRunner::Completion) {
        ADD_FAILURE() << "nothing is run";
    };

    {
        // A build folder's app links nothing.
        auto services = make(false, home.path() + u"/build/zoradur-app"_s);
        ASSERT_TRUE(services->start().ok());
        services->commandLineLink().reset(environment, appCopy);
        services->finishLaunching();
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFileInfo(links + u"/zoradur"_s).isSymLink());
    }
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    services->commandLineLink().reset(environment, appCopy);
    services->finishLaunching();
    ASSERT_TRUE(test::spinUntil([&] { return QFileInfo(links + u"/pb"_s).isSymLink(); }));
    EXPECT_EQ(QFileInfo(links + u"/zoradur"_s).symLinkTarget(), appCopy);
    EXPECT_TRUE(test::spinUntil([&] {
        return services->userDefaults().value(u"cli.autoLinked"_s).toString() == u"true"_s;
    }));
}

TEST_F(AppServicesTest, LinksAndNotificationAnswersSteerTheDashboard)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    services->finishLaunching();
    int opened = 0;
    QObject::connect(&services->navigation(), &WorkspaceNavigation::openDashboardRequested,
                     [&] { ++opened; });

    services->openUrls({u"zoradur://open/history"_s, u"https://example.com"_s,
                        u"zoradur://share/week"_s});
    EXPECT_EQ(services->navigation().selection(), u"History"_s);
    EXPECT_EQ(services->navigation().share(), ShareCardKind::week);
    EXPECT_EQ(opened, 2);
    // A profile document opens Settings where its preview shows.
    services->openUrls({u"/tmp/Work.zoradurprofile"_s});
    EXPECT_EQ(services->navigation().selection(), u"Settings"_s);
    EXPECT_GE(opened, 3);
    opened = 2;

    // A speed-test link opens the Speed page, and starts a test by itself only on a network
    // known not to be metered.
    std::optional<bool> metered;
    int tests = 0;
    services->setSpeedTestHooks({[&] { return metered; },
                                 [&] {
                                     ++tests;
                                 }});
    services->openUrls({u"zoradur://speedtest"_s});
    EXPECT_EQ(services->navigation().selection(), u"Speed"_s);
    metered = true;
    services->openUrls({u"zoradur://speed-test"_s});
    EXPECT_EQ(tests, 0);
    metered = false;
    services->openUrls({u"zoradur://speedtest"_s});
    EXPECT_EQ(tests, 1);

    notifier->respond(
        NotificationResponse{NotificationResponse::defaultAction, {u"router-1"_s, {}, {}, {}, {}}});
    EXPECT_EQ(services->navigation().selection(), u"Wi-Fi"_s);

    services->reopen(true);
    EXPECT_EQ(opened, 6);
    services->reopen(false);
    EXPECT_EQ(opened, 7);
}

// Every profile document opened waits in the inbox, read or not: Settings shows the preview,
// or why the file could not be read, in the person's words.
TEST_F(AppServicesTest, OpenedProfileDocumentsWaitInTheInboxReadOrNot)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    SharedProfile good;
    good.format = u"zoradur-profile"_s;
    good.version = 1;
    good.name = u"Home"_s;
    const QByteArray tooLarge = good.encoded() + QByteArray(SharedProfile::maxFileBytes, ' ');

    struct Row
    {
        const char *name;
        std::optional<QByteArray> bytes; // none: no such file
        QString reason; // how the person is told, in part
        bool folder = false;
    };
    const Row rows[] = {
        {"missing", std::nullopt, u"The file “doc.zoradurprofile” doesn’t exist."_s},
        {"empty", QByteArray(), u"The file is not valid JSON"_s},
        {"garbage", QByteArray("\x89PNG\r\n"), u"The file is not valid JSON"_s},
        {"wrong shape", QByteArray(R"({"format":"zoradur-profile","version":1,"name":7})"),
         u"“name”"_s},
        {"a list", QByteArray("[]"), u"The document"_s},
        {"too large", tooLarge, u"Nothing was imported. This profile file is too large."_s},
        {"a folder", std::nullopt, u"This rules file is damaged or incomplete."_s, true},
    };
    ProfileFileInbox &inbox = services->profileInbox();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        test::TemporaryFolder documents;
        const QString path = documents.file(u"doc.zoradurprofile"_s);
        if (row.folder)
            ASSERT_TRUE(QDir(documents.path()).mkdir(u"doc.zoradurprofile"_s));
        else if (row.bytes)
            documents.write(u"doc.zoradurprofile"_s, *row.bytes);

        services->openUrls({path});
        ASSERT_EQ(inbox.count(), 1);
        const Result<SharedProfile> &read = inbox.queue().first().result;
        ASSERT_FALSE(read);
        EXPECT_TRUE(read.message().contains(row.reason)) << read.message().toStdString();
        EXPECT_EQ(services->navigation().settingsPage(), u"filter"_s);
        inbox.removeFirst();
    }

    test::TemporaryFolder documents;
    documents.write(u"Home.ZORADURPROFILE"_s, good.encoded());
    services->openUrls({documents.file(u"Home.ZORADURPROFILE"_s)});
    ASSERT_EQ(inbox.count(), 1);
    ASSERT_TRUE(inbox.queue().first().result);
    EXPECT_EQ(inbox.queue().first().result->name, u"Home"_s);
    EXPECT_TRUE(notifier->posted.isEmpty());
}

TEST_F(AppServicesTest, ALinkThatIsNotUnderstoodIsNamedInANotice)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    int opened = 0;
    QObject::connect(&services->navigation(), &WorkspaceNavigation::openDashboardRequested,
                     [&] { ++opened; });

    services->openUrls({u"zoradur://open/history"_s, u"zoradur://"_s});
    EXPECT_TRUE(notifier->posted.isEmpty()) << "known routes say nothing";
    services->openUrls({u"zoradur://frobnicate/now"_s, u"zoradur://[::1"_s});
    ASSERT_EQ(notifier->posted.size(), 2);
    EXPECT_EQ(notifier->posted.at(0).title, u"Link not understood"_s);
    EXPECT_TRUE(notifier->posted.at(0).body.contains(u"“zoradur://frobnicate/now”"_s));
    EXPECT_TRUE(notifier->posted.at(1).body.contains(u"“zoradur://[::1”"_s));
    EXPECT_NE(notifier->posted.at(0).identifier, notifier->posted.at(1).identifier);
    EXPECT_EQ(opened, 4) << "every link still brings the dashboard forward";
}

TEST_F(AppServicesTest, DamagedStoreFilesAreLoggedAndTheFirstIsTold)
{
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    const QString preferences = dataFolder() + u"/preferences.json"_s;
    const QString sleeps = dataFolder() + u"/sleeps.json"_s;
    for (const QString &path : {preferences, sleeps}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"profile\": ");
    }
    auto services = make();
    test::LoggedLines log("zoradur.files");
    ASSERT_TRUE(services->start().ok());
    QCoreApplication::processEvents();

    // Each move is logged: which file, where it went, why.
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.at(0).contains(preferences + u" aside to "_s + preferences + u".corrupt"_s));
    EXPECT_TRUE(lines.at(0).contains(u"not valid JSON"_s));
    EXPECT_TRUE(lines.at(1).contains(sleeps + u".corrupt"_s));
    EXPECT_TRUE(QFileInfo::exists(preferences + u".corrupt"_s));

    // The person hears of the first, once.
    ASSERT_EQ(notifier->posted.size(), 1);
    EXPECT_EQ(notifier->posted.at(0).body,
              u"Zoradur’s settings could not be read and were reset. The old file was kept as "_s
                  + preferences + u".corrupt."_s);
}

TEST_F(AppServicesTest, ProtectionBlocksBecomeNoticesThatOpenTheBlockedConnections)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    EXPECT_FALSE(services->protectionStore());
    services->finishLaunching();
    services->startServices();
    ASSERT_TRUE(services->protectionStore());
    ASSERT_TRUE(services->protectionMonitor());
    EXPECT_EQ(services->protectionStore()->updater().directory(),
              dataFolder() + u"/Protection"_s);
    // The filter controller holds the Protection options of the settings from the first tick.
    EXPECT_EQ(services->filterController()->protection(),
              ProtectionPreferences::settings(services->trafficStore()->preferences(),
                                              std::nullopt));

    const FilterEvent event = malwareBlock(services->clock().now());
    // New blocks reach the monitor through the filter controller's event journal.
    ASSERT_TRUE(services->filterController());
    ASSERT_TRUE(services->filterController()->eventJournal().merge({event},
                                                                   services->clock().now()));
    ASSERT_EQ(notifier->posted.size(), 1);
    EXPECT_EQ(notifier->posted.first().title,
              u"Blocked: curl tried to reach a known malware host"_s);

    notifier->respond({NotificationResponse::defaultAction, notifier->posted.first()});
    EXPECT_EQ(services->navigation().selection(), u"Connections"_s);
    EXPECT_EQ(services->navigation().connectionsPage(), ConnectionsPage::blocked);
}

TEST_F(AppServicesTest, ErasingHistoryReachesTheJournalAndTheNoticesOnceTheyRun)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    const HostMatch site{u"bad.example"_s, false};
    const QSet<HostHistoryKind> every = RelayAnswers::historyKindsAll();
    const FilterEvent event = malwareBlock(services->clock().now());
    FilterEventJournal &journal = services->filterController()->eventJournal();
    ASSERT_TRUE(journal.merge({event}, services->clock().now()));
    // Before the start hands the stores over, nothing is erased behind their backs.
    EXPECT_EQ(std::get<HistoryChange>(services->historyForgetting().erase(site, every)),
              HistoryChange{});

    services->finishLaunching();
    // The block the journal held at the start is old news; the monitor notes the notice of
    // the next one as the journal takes it in.
    services->startServices();
    EXPECT_TRUE(services->protectionStore()->limiter().sent.isEmpty());
    ASSERT_TRUE(journal.merge({malwareBlock(services->clock().now())}, services->clock().now()));
    ASSERT_EQ(services->protectionStore()->limiter().sent.size(), 1);
    EXPECT_EQ(std::get<HistoryChange>(services->historyForgetting().erase(site, every)),
              (HistoryChange{2, 0, 0, 1, 0}));
    EXPECT_TRUE(journal.events().isEmpty());
    EXPECT_TRUE(services->protectionStore()->limiter().sent.isEmpty());
}

TEST_F(AppServicesTest, SettingsThatStopBeingSavedAreToldOnceEachTime)
{
    // Something unreadable stands where the settings are kept from the start.
    const QString file = dataFolder() + u"/preferences.json"_s;
    ASSERT_TRUE(QDir().mkpath(file));
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    TrafficStore &traffic = *services->trafficStore();
    const auto unsavedNotices = [&] {
        return std::count_if(notifier->posted.begin(), notifier->posted.end(),
                             [](const NotificationRequest &request) {
                                 return request.identifier == u"zoradur.settings-unsaved"_s;
                             });
    };
    ASSERT_EQ(unsavedNotices(), 1);
    EXPECT_EQ(notifier->posted.first().title, u"Settings changes aren’t being saved"_s);
    EXPECT_TRUE(notifier->posted.first().body.startsWith(
        u"preferences.json could not be read, so it was left unchanged and settings changes are "
        u"not being saved. "_s));

    // Every refused save is the same episode.
    traffic.modifyPreferences([](SavedPreferences &preferences) { preferences.limitGB = 9; });
    traffic.modifyPreferences([](SavedPreferences &preferences) { preferences.limitGB = 10; });
    traffic.reloadPreferencesIfChanged();
    EXPECT_EQ(unsavedNotices(), 1);

    // Saving works again, then stops again: told anew.
    ASSERT_TRUE(QDir().rmdir(file));
    traffic.reloadPreferencesIfChanged();
    ASSERT_FALSE(traffic.unsavedPreferencesReason());
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    traffic.reloadPreferencesIfChanged();
    EXPECT_EQ(unsavedNotices(), 2);

    // A click leads to the settings.
    services->finishLaunching();
    notifier->respond({NotificationResponse::defaultAction, notifier->posted.last()});
    EXPECT_EQ(services->navigation().selection(), u"Settings"_s);
}

TEST_F(AppServicesTest, ExportsTheUsageWhereThePersonChooses)
{
    int asked = 0;
    QString answer;
    const auto ask = [&](const QString &suggested) {
        ++asked;
        EXPECT_TRUE(suggested.endsWith(u"/Zoradur-usage.csv"_s));
        return answer;
    };
    EXPECT_FALSE(UsageExport::run(nullptr, ask));
    EXPECT_EQ(asked, 0);

    auto services = make();
    ASSERT_TRUE(services->start().ok());
    TrafficStore &traffic = *services->trafficStore();
    services->exportUsage(); // no dialog to ask through yet
    EXPECT_EQ(asked, 0);
    services->setUsageExportDialog(ask);

    // Cancelled: nothing is written.
    services->exportUsage();
    EXPECT_EQ(asked, 1);

    answer = home.path() + u"/usage.csv"_s;
    services->exportUsage();
    QFile written(answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), TrafficStore::usageCSV(traffic.usage()));
    EXPECT_FALSE(traffic.actionError());

    // A place that cannot take the file says so through the store.
    answer = home.path() + u"/usage.csv/inside.csv"_s;
    EXPECT_FALSE(UsageExport::run(&traffic, ask));
    EXPECT_TRUE(traffic.actionError());
}

} // namespace
} // namespace zoradur
