#include "Connections/ConnectionsWorkspace.h"

#include "Models/UserDefaults.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

// A workspace over a tools store whose inventory answers when the test says so; countries come
// from a small table of hosts.
class ConnectionsWorkspaceTest : public ::testing::Test
{
protected:
    ConnectionsWorkspaceTest()
    {
        workspace.setDefaults(&defaults);
        workspace.setNavigation(&navigation);
        workspace.setTools(&tools);
        workspace.setCountryLookup([](const QString &host) -> std::optional<QString> {
            if (host == u"17.57.146.20"_s)
                return u"US"_s;
            if (host == u"2a00:1450:4001::200e"_s)
                return u"DE"_s;
            return std::nullopt;
        });
    }

    static SocketDestination row(qint32 pid, const QString &process, const QString &endpoint,
                                 const QString &state = {})
    {
        return {pid, process, u"TCP"_s, endpoint, state, Date::fromSecondsSince1970(1'800'000'000)};
    }

    // One inventory read that lists these sockets.
    void sample(const QList<SocketDestination> &rows)
    {
        tools.refreshSockets();
        ASSERT_FALSE(pending.isEmpty());
        pending.takeFirst()(rows);
    }

    static QStringList ids(const QList<SocketDestination> &rows)
    {
        QStringList ids;
        for (const SocketDestination &socket : rows)
            ids.append(socket.id());
        return ids;
    }

    TemporaryFolder folder;
    UserDefaults defaults{folder.file(u"defaults.ini"_s)};
    ManualClock clock;
    QList<ExpertTools::SocketsDone> pending;
    ToolsStore tools{clock, [this](QObject *, ExpertTools::SocketsDone done) {
                         pending.append(std::move(done));
                     },
                     &defaults};
    WorkspaceNavigation navigation;
    ConnectionsWorkspace workspace;

    const SocketDestination safari = row(412, u"firefox"_s, u"10.0.0.5:52311->17.57.146.20:443"_s,
                                         u"ESTABLISHED"_s);
    const SocketDestination listener = row(88, u"sshd"_s, u"*:22"_s, u"LISTEN"_s);
    const SocketDestination lan = row(412, u"firefox"_s, u"10.0.0.5:50000->192.168.1.10:8080"_s);
    const SocketDestination v6 =
        row(901, u"curl"_s, u"[2a00:1450::1]:4000->[2a00:1450:4001::200e]:443"_s, u"ESTABLISHED"_s);
};

TEST_F(ConnectionsWorkspaceTest, RowFilterAppliesEveryTest)
{
    const SocketDestination closed = row(77, u"mail"_s, u"10.0.0.5:1->17.57.146.20:993"_s);
    sample({closed});
    sample({safari, listener, lan, v6});

    struct Case
    {
        const char *name;
        QString query;
        int process;
        QString country;
        bool historical;
        QList<SocketDestination> expected;
    };
    const Case cases[] = {
        {"open sockets only", {}, -1, {}, false, {safari, listener, lan, v6}},
        {"closed ones with the last day", {}, -1, {}, true, {safari, listener, lan, v6, closed}},
        {"lower case finds the state", u"listen"_s, -1, {}, false, {listener}},
        {"a blank spans name and endpoint", u"sshd *:2"_s, -1, {}, false, {listener}},
        {"one process", {}, 412, {}, false, {safari, lan}},
        {"one country hides private and listening", {}, -1, u"US"_s, false, {safari}},
        {"an IPv6 country", {}, -1, u"DE"_s, false, {v6}},
        {"country with the last day", {}, -1, u"US"_s, true, {safari, closed}},
        {"every filter at once", u"443"_s, 412, u"US"_s, false, {safari}},
        {"nothing matches", u"nothing"_s, -1, {}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        workspace.setQuery(c.query);
        workspace.chooseApplication(c.process);
        workspace.setCountry(c.country);
        workspace.setHistorical(c.historical);
        // Inventory order, newest first: the sort of the tools store is stable on equal dates.
        QStringList expected = ids(c.expected);
        QStringList shown = ids(workspace.visibleSockets());
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(workspace.visibleSocketsModel()->rowCount(), c.expected.size());
    }
}

TEST_F(ConnectionsWorkspaceTest, ApplicationsOnePerProcessInNameOrder)
{
    const QList<SocketDestination> rows = {
        row(20, u"app10"_s, u"*:1"_s), row(21, u"App2"_s, u"*:2"_s), row(22, u"app10"_s, u"*:3"_s),
        row(20, u"app10"_s, u"*:4"_s), row(23, u"Émile"_s, u"*:5"_s),
    };
    sample(rows);
    // Names compare by number and without case; a process with two sockets shows once, two
    // processes of one name both show.
    workspace.chooseApplication(21);
    workspace.setQuery(u"no such text"_s);
    QList<qint32> pids;
    QStringList names;
    for (const SocketDestination &entry : workspace.processSockets()) {
        pids.append(entry.pid);
        names.append(entry.process);
    }
    EXPECT_EQ(names, (QStringList{u"App2"_s, u"app10"_s, u"app10"_s, u"Émile"_s}));
    EXPECT_EQ(pids.size(), 4);
    EXPECT_EQ(pids.at(0), 21);

    // Closed sockets leave the list unless the last day is asked for.
    sample({rows.at(1)});
    EXPECT_EQ(workspace.processSockets().size(), 1);
    workspace.setHistorical(true);
    EXPECT_EQ(workspace.processSockets().size(), 4);
}

TEST_F(ConnectionsWorkspaceTest, PageChoiceKeepsOnlyTableOrMap)
{
    EXPECT_EQ(workspace.shownPage(), ConnectionsPage::map) << "a first visit shows the map";
    workspace.select(ConnectionsPage::table);
    workspace.select(ConnectionsPage::log);
    EXPECT_EQ(workspace.shownPage(), ConnectionsPage::log);
    EXPECT_FALSE(workspace.isSocketPage());

    // Another workspace over the same defaults starts on the table.
    ConnectionsWorkspace again;
    again.setDefaults(&defaults);
    EXPECT_EQ(again.shownPage(), ConnectionsPage::table);
    workspace.select(ConnectionsPage::map);
    EXPECT_FALSE(workspace.page().has_value());
    EXPECT_EQ(again.shownPage(), ConnectionsPage::map);
}

TEST_F(ConnectionsWorkspaceTest, NavigationRequestsAreTakenAndConsumed)
{
    struct Case
    {
        const char *name;
        ConnectionsPage page;
        std::optional<QString> query;
        std::optional<Date> day;
        ConnectionsPage shown;
        QString rulesQuery;
        std::optional<Date> blockedDay;
    };
    const Date day = Date::fromSecondsSince1970(1'800'000'000);
    const Case cases[] = {
        {"rules with a query", ConnectionsPage::rules, u"ssh"_s, {}, ConnectionsPage::rules,
         u"ssh"_s, {}},
        {"rules without a query empties it", ConnectionsPage::rules, {}, {},
         ConnectionsPage::rules, {}, {}},
        {"blocked with a day", ConnectionsPage::blocked, {}, day, ConnectionsPage::blocked, {},
         day},
        {"blocked without a day", ConnectionsPage::blocked, {}, {}, ConnectionsPage::blocked, {},
         {}},
        {"the table", ConnectionsPage::table, {}, {}, ConnectionsPage::table, {}, {}},
    };
    workspace.start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        navigation.setConnectionsQuery(c.query);
        navigation.setConnectionsBlockedDay(c.day);
        // Applied at once while the workspace is open.
        navigation.setConnectionsPage(c.page);
        EXPECT_EQ(workspace.shownPage(), c.shown);
        if (c.page == ConnectionsPage::rules) {
            EXPECT_EQ(workspace.rulesQuery(), c.rulesQuery);
        }
        if (c.page == ConnectionsPage::blocked) {
            EXPECT_EQ(workspace.blockedDay(), c.blockedDay);
        }
        EXPECT_FALSE(navigation.connectionsPage().has_value());
        EXPECT_FALSE(navigation.connectionsQuery().has_value());
        EXPECT_FALSE(navigation.connectionsBlockedDay().has_value());
    }
}

TEST_F(ConnectionsWorkspaceTest, RequestLeftBeforeOpeningIsAppliedAtStart)
{
    WorkspaceNavigation earlier;
    earlier.setConnectionsPage(ConnectionsPage::log);
    ConnectionsWorkspace later;
    later.setDefaults(&defaults);
    later.setTools(&tools);
    later.setNavigation(&earlier);
    later.start();
    EXPECT_EQ(later.shownPage(), ConnectionsPage::log);
    EXPECT_FALSE(earlier.connectionsPage().has_value());
}

TEST_F(ConnectionsWorkspaceTest, LoopSamplesOnlyWhenLiveOnASocketPageAndIdle)
{
    workspace.start();
    ASSERT_EQ(pending.size(), 1) << "with Live on the first sample runs at once";
    pending.takeFirst()(QList<SocketDestination>{safari});

    struct Case
    {
        const char *name;
        bool live;
        std::optional<ConnectionsPage> page;
        bool busy;
        bool samples;
    };
    const Case cases[] = {
        {"live on the table", true, ConnectionsPage::table, false, true},
        {"live on the map", true, ConnectionsPage::map, false, true},
        {"Live off", false, ConnectionsPage::table, false, false},
        {"on the log", true, ConnectionsPage::log, false, false},
        {"on the rules", true, ConnectionsPage::rules, false, false},
        {"a read still running", true, ConnectionsPage::table, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        workspace.setLive(c.live);
        workspace.select(*c.page);
        tools.setBusy(c.busy);
        workspace.tick();
        EXPECT_EQ(pending.size(), c.samples ? 1 : 0);
        if (!pending.isEmpty())
            pending.takeFirst()(QList<SocketDestination>{safari});
        tools.setBusy(false);
    }
    // The button reads the inventory whatever Live says.
    workspace.setLive(false);
    workspace.refresh();
    EXPECT_EQ(pending.size(), 1);
}

TEST_F(ConnectionsWorkspaceTest, ToolsFilterBecomesTheSearchWheneverLeft)
{
    tools.setFilter(u"17.57"_s);
    workspace.select(ConnectionsPage::log);
    workspace.start();
    EXPECT_EQ(workspace.query(), u"17.57"_s);
    EXPECT_TRUE(tools.filter().isEmpty()) << "taken over once, it cannot leak into a later search";
    EXPECT_EQ(workspace.shownPage(), ConnectionsPage::table);

    // Left while the workspace is open: taken at once, and the table shows.
    workspace.select(ConnectionsPage::rules);
    tools.setFilter(u"sshd"_s);
    EXPECT_EQ(workspace.query(), u"sshd"_s);
    EXPECT_TRUE(tools.filter().isEmpty());
    EXPECT_EQ(workspace.shownPage(), ConnectionsPage::table);
}

TEST_F(ConnectionsWorkspaceTest, SelectionOutlivesFiltersAndEmptiesTheDetail)
{
    sample({safari, listener});
    workspace.setSelected(safari.id());
    workspace.signature();
    EXPECT_EQ(workspace.detail(), u"Code signatures are not available on this system."_s);

    // Hidden by the search, then closed: the inspector still shows it.
    workspace.setQuery(u"sshd"_s);
    sample({listener});
    ASSERT_TRUE(workspace.selectedSocket().has_value());
    EXPECT_EQ(workspace.selectedSocket()->id(), safari.id());
    EXPECT_FALSE(workspace.detail().isEmpty());

    workspace.setSelected(std::nullopt);
    EXPECT_TRUE(workspace.detail().isEmpty());
    workspace.setSelected(listener.id());
    workspace.chooseApplication(88);
    EXPECT_FALSE(workspace.selectedSocket().has_value()) << "choosing an app clears the selection";
}

TEST_F(ConnectionsWorkspaceTest, AnswerForAnEarlierSelectionIsDropped)
{
    std::function<void(QString)> answer;
    tools.setNameLookup([&](const QString &, QObject *, std::function<void(QString)> done) {
        answer = std::move(done);
    });
    sample({safari, listener});
    workspace.setSelected(safari.id());
    workspace.resolveName();
    EXPECT_TRUE(workspace.inspecting());
    workspace.setSelected(listener.id());
    answer(u"Reverse DNS: example.net"_s);
    EXPECT_TRUE(workspace.detail().isEmpty());
    EXPECT_FALSE(workspace.inspecting());
}

TEST_F(ConnectionsWorkspaceTest, FavoritesAreKeptSortedAndMarkEqualEndpoints)
{
    sample({safari, row(500, u"other"_s, safari.endpoint)});
    workspace.setSelected(safari.id());
    EXPECT_EQ(workspace.favoriteTitle(), u"Favorite destination"_s);
    tools.toggleFavorite(u"b"_s);
    workspace.toggleFavorite();
    EXPECT_EQ(workspace.favoriteTitle(), u"Remove favorite"_s);
    const QModelIndex first = workspace.visibleSocketsModel()->index(0);
    const QModelIndex second = workspace.visibleSocketsModel()->index(1);
    EXPECT_TRUE(first.data(SocketListModel::FavoriteRole).toBool());
    EXPECT_TRUE(second.data(SocketListModel::FavoriteRole).toBool());

    ToolsStore reopened(clock, {}, &defaults);
    EXPECT_EQ(reopened.favoriteList(), (QStringList{safari.endpoint, u"b"_s}));
    reopened.toggleFavorite(u"b"_s);
    ToolsStore single(clock, {}, &defaults);
    EXPECT_EQ(single.favoriteList(), QStringList{safari.endpoint}) << "a list of one reads back";
    single.toggleFavorite(safari.endpoint);
    EXPECT_TRUE(ToolsStore(clock, {}, &defaults).favoriteList().isEmpty());
}

TEST(SocketListModel, CellsOfARow)
{
    struct Case
    {
        const char *name;
        QString endpoint;
        std::optional<QString> country;
        QString remoteName;
        QString countryText;
        QString tip;
    };
    const Case cases[] = {
        {"connected", u"10.0.0.5:1->17.57.146.20:443"_s, u"US"_s, u"17.57.146.20:443"_s,
         u"🇺🇸 US"_s, {}},
        {"listening", u"*:5353"_s, {}, u"*:5353"_s, u"—"_s, u"No country"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SocketListModel model([&](const SocketDestination &) { return c.country; },
                              [](const QString &) { return false; });
        model.setRows({{1, u"p"_s, u"TCP"_s, c.endpoint, {}, {}}});
        const QModelIndex index = model.index(0);
        EXPECT_EQ(index.data(SocketListModel::RemoteNameRole).toString(), c.remoteName);
        EXPECT_EQ(index.data(SocketListModel::CountryTextRole).toString(), c.countryText);
        if (!c.tip.isEmpty())
            EXPECT_EQ(index.data(SocketListModel::CountryTipRole).toString(), c.tip);
        else
            EXPECT_FALSE(index.data(SocketListModel::CountryTipRole).toString().isEmpty());
    }
}

} // namespace
} // namespace zoradur::test
