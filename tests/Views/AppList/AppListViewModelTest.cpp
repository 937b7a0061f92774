// The live list's view model over a traffic store of fakes: the model's signals at a tick,
// row limits and empty states, the shared filter, search and sort, the rule buttons with the
// rules they write, the 15-minute choices, the bulk rules, quitting a process and the
// navigation its menu leads to.
#include "AppListFixture.h"

#include "AppList/AppListDefaults.h"
#include "AppList/AppListModel.h"
#include "AppList/AppListViewModel.h"
#include "AppList/AppMemberModel.h"
#include "AppList/AppRowDetails.h"
#include "AppList/AppRowRoles.h"
#include "AppList/AppRowText.h"
#include "AppList/AppRuleWrites.h"
#include "Platform/Linux/LinuxProcessSignals.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Platform/Linux/UnavailableRunningApplications.h"
#include "Support/ChildProcess.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Shows = AppListViewModel::Shows;

// Work asks about new apps; curl is allowed and nc blocked.
const QByteArray askingWork = R"({"rules":{"Work":{"process:curl":true,"process:nc":false}},)"
                              R"("limitGB":5,"profile":"Work","autoHotspot":false,)"
                              R"("defaultAllow":false,"askNewApps":true})";

class AppListViewModelTest : public AppListFixture
{
protected:
    std::unique_ptr<AppListViewModel> list(bool compact = false)
    {
        auto made = std::make_unique<AppListViewModel>();
        made->setCompact(compact);
        made->setContext(context.get());
        made->appear();
        return made;
    }

    // Two ticks of the named processes, each having moved something.
    void running(const QStringList &names)
    {
        tick(processesNamed(names, 1000));
        tick(processesNamed(names, 2000));
    }

    static QStringList rowIds(const AppListViewModel &model)
    {
        QStringList ids;
        for (const auto &row : model.rows()->rows())
            ids.append(row->id());
        return ids;
    }

    static QVariant field(const AppListViewModel &model, const QString &id, int role)
    {
        const QStringList ids = rowIds(model);
        return model.rows()->data(model.rows()->index(int(ids.indexOf(id))), role);
    }

    QMap<QString, bool> workRules() const { return store->preferences().rules.value(u"Work"_s); }

    AppTraffic app(const QString &id) const
    {
        for (const AppTraffic &row : store->apps()) {
            if (row.id == id)
                return row;
        }
        return AppTraffic{.id = id, .name = id};
    }
};

// A tick tells the view only about the row whose key changed: no reset, no other rows; rows
// that come, go or change place are told as such.
TEST_F(AppListViewModelTest, ATickTellsOnlyTheRowsThatChanged)
{
    start(askingWork);
    const auto model = list();
    tick(processesNamed({u"curl"_s, u"wget"_s, u"ssh"_s}, 1000));
    tick({row(10, u"curl"_s, 1000, 0), row(11, u"wget"_s, 2000, 0), row(12, u"ssh"_s, 9000, 0)});
    tick({row(10, u"curl"_s, 1000, 0), row(11, u"wget"_s, 2000, 0), row(12, u"ssh"_s, 12000, 0)});
    model->refresh();
    ASSERT_EQ(rowIds(*model),
              (QStringList{u"process:ssh"_s, u"process:curl"_s, u"process:wget"_s}));

    AppListModel &rows = *model->rows();
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&rows, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&rows, &QAbstractItemModel::layoutChanged);

    tick({row(10, u"curl"_s, 1000, 0), row(11, u"wget"_s, 2000, 0), row(12, u"ssh"_s, 15000, 0)});
    settle();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 0);
    EXPECT_EQ(inserted.size() + removed.size() + moved.size() + reset.size() + layout.size(), 0);

    // curl overtakes ssh and a new app comes; the window follows the totals.
    addProcess(13, u"nc"_s);
    tick({row(10, u"curl"_s, 30000, 0), row(11, u"wget"_s, 2000, 0), row(12, u"ssh"_s, 15000, 0),
          row(13, u"nc"_s, 0, 0)});
    tick({row(10, u"curl"_s, 30000, 0), row(11, u"wget"_s, 2000, 0), row(12, u"ssh"_s, 15000, 0),
          row(13, u"nc"_s, 10, 0)});
    settle();
    EXPECT_EQ(
        rowIds(*model),
        (QStringList{u"process:curl"_s, u"process:ssh"_s, u"process:nc"_s, u"process:wget"_s}));
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(reset.size() + layout.size(), 0);

    // Rows the search leaves out go one by one as well.
    model->setSearch(u"s"_s);
    settle();
    EXPECT_EQ(rowIds(*model), QStringList{u"process:ssh"_s});
    EXPECT_EQ(removed.size(), 2) << "curl before ssh, and nc with wget after it";
    EXPECT_EQ(reset.size() + layout.size(), 0);
}

TEST_F(AppListViewModelTest, ThePopoverShowsThirtyRowsAndTheWindowAThousand)
{
    start(askingWork);
    QStringList names;
    for (int i = 0; i < 1001; ++i)
        names.append(u"app%1"_s.arg(i, 4, 10, QLatin1Char('0')));
    running(names.first(30));
    const auto popover = list(true);
    EXPECT_EQ(popover->rows()->rowCount(), 30);
    EXPECT_EQ(popover->showAllText(), QString());

    running(names.first(31));
    popover->refresh();
    EXPECT_EQ(popover->rows()->rowCount(), 30);
    EXPECT_EQ(popover->showAllText(), u"Show all 31"_s);
    EXPECT_EQ(popover->footnote(), QString());
    popover->showAll();
    EXPECT_EQ(navigation.selection(), u"Overview"_s);

    running(names);
    const auto window = list(false);
    EXPECT_EQ(window->rows()->rowCount(), 1000);
    EXPECT_EQ(window->footnote(), u"Showing 1,000 of 1,001 · search to find more"_s);
    EXPECT_EQ(window->showAllText(), QString());
}

TEST_F(AppListViewModelTest, EmptyStatesSayWhyNothingShows)
{
    start(askingWork);
    const auto model = list();
    EXPECT_EQ(model->shows(), Shows::Loading) << "the store has not loaded a sample yet";
    tick({});
    tick({});
    model->refresh();
    EXPECT_EQ(model->shows(), Shows::Waiting);
    model->selectFilter(u"Blocked"_s);
    model->refresh();
    EXPECT_EQ(model->shows(), Shows::Filtered);

    running({u"curl"_s});
    model->selectFilter(u"All apps"_s);
    model->refresh();
    EXPECT_EQ(model->shows(), Shows::Rows);
    model->setSearch(u"nothing like it"_s);
    model->refresh();
    EXPECT_EQ(model->shows(), Shows::Filtered);
    EXPECT_EQ(model->allCount(), 1) << "the chips count every app, whatever the search";
}

// Both lists share the store's filter and search and the stored sort column; each keeps its
// own direction, and closing the popover's search empties the window's too.
TEST_F(AppListViewModelTest, TwoListsShareFilterSearchAndSortColumn)
{
    start(askingWork);
    running({u"curl"_s, u"nc"_s});
    const auto popover = list(true);
    const auto window = list(false);
    popover->toggleSearching();
    popover->setSearch(u"cu"_s);
    settle();
    EXPECT_EQ(window->search(), u"cu"_s);
    EXPECT_EQ(rowIds(*window), QStringList{u"process:curl"_s});
    popover->toggleSearching();
    settle();
    EXPECT_EQ(window->search(), QString());

    popover->setListMenu(true);
    popover->chooseFilter(u"Blocked"_s);
    EXPECT_FALSE(popover->listMenu());
    EXPECT_EQ(window->filter(), u"Blocked"_s);
    popover->selectFilter(u"All apps"_s);

    window->cycleSort(u"App"_s);
    EXPECT_EQ(defaults.get(AppListDefaults::sort), u"App"_s);
    EXPECT_EQ(popover->sortColumn(), u"App"_s);
    EXPECT_FALSE(window->descending());
    EXPECT_TRUE(popover->descending()) << "a list that meets another column starts it descending";

    window->setGroupHelpers(false);
    EXPECT_FALSE(popover->groupHelpers());
}

TEST_F(AppListViewModelTest, TheRuleButtonFlipsTheRuleInForce)
{
    start(askingWork);
    running({u"curl"_s, u"nc"_s, u"newapp"_s});
    const auto model = list();
    using namespace AppRowRoles;
    EXPECT_EQ(field(*model, u"process:newapp"_s, ruleValue), u"Asks first"_s);
    EXPECT_EQ(field(*model, u"process:curl"_s, ruleValue), u"Allowed"_s);
    EXPECT_EQ(field(*model, u"process:nc"_s, ruleSymbol), u"lock.fill"_s);

    model->flipRule(u"process:newapp"_s);
    EXPECT_FALSE(workRules().value(u"process:newapp"_s, true)) << "asking reads as allowed";
    model->flipRule(u"process:nc"_s);
    EXPECT_TRUE(workRules().value(u"process:nc"_s));
    model->refresh();
    EXPECT_EQ(field(*model, u"process:nc"_s, ruleValue), u"Allowed"_s);
    EXPECT_EQ(measurements.size(), 2);
    EXPECT_EQ(measurements.first(), (QPair<QString, QString>{u"blocking"_s, u"completed"_s}));

    organisationBlocked.insert(u"process:curl"_s);
    model->flipRule(u"process:curl"_s);
    EXPECT_FALSE(store->effectiveRule(app(u"process:curl"_s))) << "the organisation's block stays";
    EXPECT_TRUE(workRules().value(u"process:curl"_s)) << "the refused allow writes nothing";

    store->modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::unrestricted; });
    model->refresh();
    EXPECT_FALSE(field(*model, u"process:nc"_s, ruleEnabled).toBool());
    EXPECT_TRUE(model->unrestricted());
}

// An agent's rule ranks below the app's own rules: allowing an agent whose process its own
// rule blocks drops that rule in the same write, so the click does what its tip says.
TEST_F(AppListViewModelTest, AllowingAnAgentDropsTheOwnRuleThatWouldStillBlockIt)
{
    agents.byName.insert(u"claude"_s, AgentIdentity{u"claude"_s, u"Claude Code"_s, false});
    start(R"({"profile":"Work","limitGB":5,"autoHotspot":false,"askNewApps":true,)"
          R"("defaultAllow":false,)"
          R"("rules":{"Work":{"process:claude":false}}})");
    running({u"claude"_s});
    const auto model = list();
    const AppTraffic claude = store->apps().first();
    ASSERT_FALSE(store->effectiveRule(claude));
    int writes = 0;
    QObject::connect(store.get(), &TrafficStore::preferencesChanged, [&writes] { ++writes; });

    model->flipRule(u"process:claude"_s);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(workRules().value(u"agent:claude"_s));
    EXPECT_FALSE(workRules().contains(u"process:claude"_s));
    EXPECT_TRUE(store->effectiveRule(store->apps().first()));

    // Blocked for 15 minutes: the allow goes past the temporary block as well.
    store->setTemporaryRule(u"process:claude"_s, false, 15);
    ASSERT_FALSE(store->effectiveRule(store->apps().first()));
    model->flipRule(u"process:claude"_s);
    EXPECT_TRUE(store->effectiveRule(store->apps().first()));
    EXPECT_FALSE(store->temporaryRule(u"process:claude"_s));
}

// A group of an application with its helpers flips the owner rule and leaves the helpers'
// own allows; a helper's own block, which would outrank the owner's allow, goes.
TEST_F(AppListViewModelTest, TheOwnerGroupFlipsTheOwnerRule)
{
    owners.insert(10, u"/opt/Editor.app"_s);
    owners.insert(11, u"/opt/Editor.app"_s);
    displayNameSource.names.insert(u"/opt/Editor.app"_s, u"Editor"_s);
    bundles.identifiers.insert(u"/opt/Editor.app"_s, u"com.example.Editor"_s);
    start(R"({"profile":"Work","limitGB":5,"autoHotspot":false,"askNewApps":true,)"
          R"("defaultAllow":false,)"
          R"("rules":{"Work":{"owner:com.example.Editor":false,"process:renderer":false,)"
          R"("process:updater":true}}})");
    running({u"renderer"_s, u"updater"_s});
    const auto model = list();
    ASSERT_EQ(rowIds(*model), QStringList{u"owner:/opt/Editor.app"_s});
    EXPECT_EQ(field(*model, u"owner:/opt/Editor.app"_s, AppRowRoles::ruleValue), u"Blocked"_s);

    model->toggleGroupAccess(u"owner:/opt/Editor.app"_s);
    EXPECT_TRUE(workRules().value(u"owner:com.example.Editor"_s));
    EXPECT_FALSE(workRules().contains(u"process:renderer"_s));
    EXPECT_TRUE(workRules().value(u"process:updater"_s));
    model->refresh();
    EXPECT_EQ(field(*model, u"owner:/opt/Editor.app"_s, AppRowRoles::ruleValue), u"Allowed"_s);

    model->toggleGroupAccess(u"owner:/opt/Editor.app"_s);
    EXPECT_FALSE(workRules().value(u"owner:com.example.Editor"_s));
    EXPECT_TRUE(workRules().value(u"process:updater"_s));

    // Unfolded, the group lists its members busiest first and is redrawn at every tick.
    model->toggleGroup(u"owner:/opt/Editor.app"_s);
    AppMemberModel *members = model->members(u"owner:/opt/Editor.app"_s);
    ASSERT_NE(members, nullptr);
    ASSERT_EQ(members->rowCount(), 2);
    EXPECT_EQ(members->rows().first()->id(), u"process:updater"_s);
    QSignalSpy changed(model->rows(), &QAbstractItemModel::dataChanged);
    model->refresh();
    EXPECT_EQ(changed.size(), 1);
    model->toggleGroup(u"owner:/opt/Editor.app"_s);
    EXPECT_EQ(model->members(u"owner:/opt/Editor.app"_s), nullptr);
}

TEST_F(AppListViewModelTest, AGroupWithoutOwnerKeyWritesEveryMemberAtOnce)
{
    start(askingWork);
    const AppTrafficGroup group{u"g"_s,
                                {AppTraffic{.id = u"process:curl"_s},
                                 AppTraffic{.id = u"process:nc"_s},
                                 AppTraffic{.id = u"process:wget"_s}},
                                {}};
    store->setTemporaryRule(u"process:wget"_s, false, 15);
    int writes = 0;
    QObject::connect(store.get(), &TrafficStore::preferencesChanged, [&writes] { ++writes; });
    AppRuleWrites::toggleGroup(*store, group, 2, std::nullopt, agents);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(workRules(),
              (QMap<QString, bool>{
                  {u"process:curl"_s, true}, {u"process:nc"_s, true}, {u"process:wget"_s, true}}));
    EXPECT_FALSE(store->temporaryRule(u"process:wget"_s));
    AppRuleWrites::toggleGroup(*store, group, 3, std::nullopt, agents);
    EXPECT_FALSE(workRules().value(u"process:curl"_s, true));
}

TEST_F(AppListViewModelTest, FifteenMinuteRulesAndWhenTheyCannotChangeAnything)
{
    owners.insert(12, u"/opt/Editor.app"_s);
    bundles.identifiers.insert(u"/opt/Editor.app"_s, u"com.example.Editor"_s);
    start(R"({"profile":"Work","limitGB":5,"autoHotspot":false,"askNewApps":true,)"
          R"("defaultAllow":false,)"
          R"("rules":{"Work":{"process:curl":true,"process:nc":false,)"
          R"("owner:com.example.Editor":false}}})");
    running({u"curl"_s, u"nc"_s, u"helper"_s});
    const auto model = list();
    model->toggleDetails(u"process:curl"_s);
    AppRowDetails &details = *model->details();
    EXPECT_EQ(details.appId(), u"process:curl"_s);
    EXPECT_TRUE(details.blockEnabled());
    EXPECT_FALSE(details.allowEnabled());
    EXPECT_EQ(details.allowTip(), u"Already allowed: its own rule decides."_s);

    model->temporaryRule(u"process:curl"_s, false);
    EXPECT_FALSE(store->effectiveRule(app(u"process:curl"_s)));
    model->refresh();
    EXPECT_TRUE(details.allowEnabled());
    model->temporaryRule(u"process:curl"_s, true);
    model->temporaryRule(u"process:curl"_s, false);
    EXPECT_FALSE(store->temporaryRule(u"process:curl"_s)->allowed) << "the later choice holds";
    clock.advance(15 * 60);
    EXPECT_TRUE(store->effectiveRule(app(u"process:curl"_s))) << "the stored rule is back";

    // A helper its owner blocks cannot be allowed for 15 minutes: the owner's rule decides.
    model->toggleDetails(u"process:helper"_s);
    EXPECT_FALSE(details.allowEnabled());
    EXPECT_EQ(details.allowTip(),
              u"Already blocked: the rule for the app it belongs to decides."_s);
    model->temporaryRule(u"process:helper"_s, true);
    EXPECT_FALSE(store->temporaryRule(u"process:helper"_s));

    organisationBlocked.insert(u"process:nc"_s);
    model->toggleDetails(u"process:nc"_s);
    EXPECT_FALSE(details.allowEnabled());
    EXPECT_EQ(details.allowTip(), u"Already blocked: your organisation’s block list decides."_s);

    store->modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::unrestricted; });
    model->refresh();
    EXPECT_FALSE(details.allowEnabled());
    EXPECT_FALSE(details.blockEnabled());
    EXPECT_EQ(details.blockTip(), u"Block nc for 15 minutes"_s);
}

TEST_F(AppListViewModelTest, AllowAllAtOnceBlockAllOnlyOnceConfirmed)
{
    start(askingWork);
    running({u"curl"_s, u"nc"_s});
    const auto model = list();
    model->setListMenu(true);
    model->requestBlockAll();
    EXPECT_FALSE(model->listMenu());
    EXPECT_TRUE(model->confirmBlockAll());
    EXPECT_EQ(model->blockAllQuestion(), u"Block every app in Work?"_s);
    model->cancelBlockAll();
    EXPECT_TRUE(workRules().value(u"process:curl"_s)) << "Cancel changes nothing";

    model->requestBlockAll();
    model->acceptBlockAll();
    EXPECT_FALSE(model->confirmBlockAll());
    EXPECT_EQ(workRules(),
              (QMap<QString, bool>{{u"process:curl"_s, false}, {u"process:nc"_s, false}}));
    EXPECT_EQ(measurements.size(), 1);

    model->allowAll();
    EXPECT_FALSE(model->confirmBlockAll());
    EXPECT_TRUE(workRules().value(u"process:nc"_s));
    EXPECT_EQ(model->allowAllTitle(), u"Allow all in Work"_s);

    store->modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::unrestricted; });
    model->requestBlockAll();
    EXPECT_FALSE(model->confirmBlockAll());
}

TEST_F(AppListViewModelTest, QuittingAsksFirstAndStopsOnlyTheChosenProcess)
{
    start(askingWork);
    running({u"curl"_s});
    const auto model = list();

    model->requestStop(1, false);
    EXPECT_FALSE(model->confirmStop());
    EXPECT_EQ(store->actionError(), u"This process cannot be stopped from Zoradur."_s);

    model->requestStop(10, true);
    ASSERT_TRUE(model->confirmStop());
    EXPECT_EQ(model->stopTitle(), u"Force quit this process?"_s);
    EXPECT_EQ(model->stopButton(), u"Force quit"_s);
    EXPECT_EQ(
        model->stopMessage(),
        u"PID 10 · /usr/bin/curl\nUnsaved work may be lost. Only this process will be stopped."_s);
    model->cancelStop();
    EXPECT_FALSE(model->processToStop());
    EXPECT_TRUE(processSignals.deliveries.isEmpty());

    model->requestStop(10, false);
    EXPECT_EQ(
        model->stopMessage(),
        u"PID 10 · /usr/bin/curl\nZoradur will ask this process to quit. Only this PID is affected."_s);
    model->acceptStop();
    EXPECT_FALSE(model->confirmStop());
    EXPECT_TRUE(processSignals.deliveries.isEmpty()) << "the confirmation closes first";
    settle();
    ASSERT_EQ(processSignals.deliveries.size(), 1);
    EXPECT_EQ(processSignals.deliveries.first().signal, ProcessSignal::terminate);

    // The pid now belongs to another process: nothing is signalled and the list says why.
    model->requestStop(10, false);
    processes.add({10, 1, user, u"other"_s, 42}, u"/usr/bin/other"_s);
    model->acceptStop();
    settle();
    EXPECT_EQ(processSignals.deliveries.size(), 1);
    EXPECT_EQ(store->actionError(), u"Process identity changed. Refresh before trying again."_s);
}

TEST_F(AppListViewModelTest, TheConfirmedQuitStopsARealChild)
{
    if (!QFile::exists(u"/proc/self/stat"_s) || !QFile::exists(u"/bin/sleep"_s))
        GTEST_SKIP() << "needs /proc and /bin/sleep";
    LinuxProcessTable table;
    UnavailableRunningApplications none;
    LinuxProcessSignals signalling;
    ProcessControl real(table, none, signalling);
    start(askingWork, &real);
    const auto model = list();

    ChildProcess child("/bin/sleep");
    ASSERT_GT(child.pid(), 0);
    model->requestStop(child.pid(), false);
    ASSERT_TRUE(model->confirmStop()) << qPrintable(store->actionError().value_or(QString()));
    EXPECT_TRUE(model->stopMessage().contains(u"/sleep\n"_s)) << qPrintable(model->stopMessage());
    model->acceptStop();
    settle();
    EXPECT_EQ(child.endingSignal(), SIGTERM);
    EXPECT_EQ(store->actionError(), std::nullopt);

    // Gone by the time the person confirms: the list says so.
    model->requestStop(child.pid(), true);
    EXPECT_FALSE(model->confirmStop());
    EXPECT_EQ(store->actionError(), u"Process has exited or belongs to another user."_s);
}

TEST_F(AppListViewModelTest, TheMenuLeadsToTheDoctorAndTheRules)
{
    start(askingWork);
    const auto model = list();
    QSignalSpy opened(&navigation, &WorkspaceNavigation::openDashboardRequested);
    model->whyCantConnect(u"process:curl"_s);
    const std::optional<QUuid> first = navigation.doctorRequest();
    model->whyCantConnect(u"process:curl"_s);
    EXPECT_EQ(navigation.doctorApp(), u"process:curl"_s);
    EXPECT_NE(navigation.doctorRequest(), first) << "a fresh request each time";
    EXPECT_EQ(navigation.selection(), u"Wi-Fi"_s);
    EXPECT_EQ(opened.size(), 2);

    model->showRules(u"curl"_s);
    EXPECT_EQ(navigation.connectionsQuery(), u"curl"_s);
    EXPECT_EQ(navigation.selection(), u"Connections"_s);
}

TEST_F(AppListViewModelTest, DetailsAndTheBandwidthPanelOfAnApp)
{
    owners.insert(10, u"/opt/Editor.app"_s);
    owners.insert(11, u"/opt/Editor.app"_s);
    displayNameSource.names.insert(u"/opt/Editor.app"_s, u"Editor"_s);
    start(askingWork);
    addProcess(10, u"curl"_s);
    processes.add({11, 1, user, u"curl"_s, 1}, u"/usr/bin/curl"_s);
    tick({row(10, u"curl"_s, 0, 0), row(11, u"curl"_s, 0, 0)});
    tick({row(10, u"curl"_s, 300, 100), row(11, u"curl"_s, 0, 0)});
    const auto model = list();
    model->toggleDetails(u"process:curl"_s);
    const AppRowDetails &details = *model->details();
    EXPECT_EQ(details.processIDs(), (QList<int>{10, 11}));
    EXPECT_EQ(details.ownerTitle(), u"Part of Editor"_s);
    EXPECT_EQ(details.receivedText(), u"300 B"_s);
    EXPECT_EQ(details.trafficTip(), QString());
    model->toggleDetails(u"process:curl"_s);
    EXPECT_EQ(details.appId(), QString()) << "a second click closes the details";

    model->openBandwidth(u"app:process:curl"_s);
    EXPECT_EQ(model->bandwidthName(), u"Editor"_s);
    EXPECT_EQ(model->bandwidthPath(), u"/opt/Editor.app"_s);
    EXPECT_EQ(model->bandwidthIds(), QStringList{u"process:curl"_s});
    model->closeBandwidth();
    EXPECT_EQ(model->bandwidth(), QString());
}

TEST(AppRowText, TheDownloadsLineNamesUpToFourApps)
{
    EXPECT_EQ(AppRowText::downloadsFor(false, {u"Mail"_s}).text,
              u"Which app a download is for is known only with filtering on."_s);
    EXPECT_EQ(AppRowText::downloadsFor(true, {}).text,
              u"No downloads for other apps seen since filtering started."_s);
    EXPECT_EQ(AppRowText::downloadsFor(true, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}),
              (AppRowText::DownloadsLine{u"For A, B, C, D"_s, true}));
    EXPECT_EQ(AppRowText::downloadsFor(true, {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}).text,
              u"For A, B, C, D and 1 more"_s);
    EXPECT_EQ(AppRowText::trafficTip(1000, 2'500'000),
              u"Local network: 1 KB, not counted\nThrough a VPN: 2.5 MB"_s);
    EXPECT_EQ(AppRowText::groupNote(true, u"Steam"_s, std::nullopt)->text,
              u"Carries other apps’ traffic"_s);
}

} // namespace
