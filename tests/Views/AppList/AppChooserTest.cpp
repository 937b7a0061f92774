// The app chooser's entries: sections by what runs (installed applications, tools and
// agents, system services), the search, the order and the line under each name.
#include "AppListFixture.h"

#include "AppList/AppChooserModel.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class AppChooserTest : public AppListFixture
{
protected:
    void SetUp() override
    {
        processes.add({10, 1, user, u"firefox"_s, 1}, u"/usr/lib/firefox/firefox"_s);
        processes.add({11, 1, user, u"curl"_s, 1}, u"/usr/bin/curl"_s);
        processes.add({12, 1, user, u"sshd"_s, 1}, u"/usr/sbin/sshd"_s);
        processes.add({13, 1, user, u"claude"_s, 1}, u"/opt/Claude/claude"_s);
        processes.add({14, 1, user, u"node"_s, 1}, u"/usr/bin/node"_s);
        desktopEntries.programs.paths = {u"/usr/lib/firefox/firefox"_s, u"/opt/Claude/claude"_s};
        start();
    }

    static AppTraffic app(const char *id, const char *name, qint32 pid, double rate = 0)
    {
        return AppTraffic{.id = QString::fromUtf8(id),
                          .name = QString::fromUtf8(name),
                          .processIDs = {pid},
                          .downloadRate = rate};
    }

    QStringList titles(AppChooserModel &model) const
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            out.append(model.data(index, AppChooserModel::SectionRole).toString() + u": "_s
                       + model.data(index, AppChooserModel::TitleRole).toString());
        }
        return out;
    }

    QList<AppTraffic> apps{app("process:sshd", "sshd", 12, 5), app("process:curl", "curl", 11),
                           app("process:claude", "claude", 13, 1),
                           app("process:firefox", "Firefox", 10, 2),
                           app("process:gone", "gone", 99), codex()};

    // An interpreter whose command is an agent's: only its executable tells.
    static AppTraffic codex()
    {
        AppTraffic row = app("process:node", "node", 14, 1);
        row.executablePath = u"/home/ana/.local/bin/codex"_s;
        return row;
    }
};

} // namespace

TEST_F(AppChooserTest, SectionsFollowWhatTheProcessRuns)
{
    AppChooserModel model;
    model.setContext(context.get());
    model.setApps(apps);
    // The agent catalogue names agents by process name or by what their executable runs; an
    // agent is listed with the tools whatever it is (claude is an installed application). A
    // process that has gone counts by its paths alone, and without any it is the system's.
    EXPECT_EQ(titles(model),
              (QStringList{u"APPS: Firefox"_s, u"TOOLS AND AGENTS: Claude Code"_s,
                           u"TOOLS AND AGENTS: Codex"_s, u"TOOLS AND AGENTS: curl"_s,
                           u"SYSTEM SERVICES: sshd"_s, u"SYSTEM SERVICES: gone"_s}));
    const QModelIndex agent = model.index(1);
    EXPECT_TRUE(model.data(agent, AppChooserModel::BadgeRole).toBool());
    EXPECT_EQ(model.data(agent, AppChooserModel::DetailRole).toString(), u"1 B/s · claude"_s);
    EXPECT_EQ(model.data(model.index(2), AppChooserModel::DetailRole).toString(),
              u"1 B/s · node"_s);
    EXPECT_EQ(model.data(model.index(3), AppChooserModel::DetailRole).toString(),
              u"Idle · process:curl"_s);
    EXPECT_EQ(model.firstEntry(), u"process:firefox"_s);
}

TEST_F(AppChooserTest, TheSearchNarrowsTheListAndReturnTakesTheTop)
{
    AppChooserModel model;
    model.setContext(context.get());
    model.setApps(apps);
    model.setQuery(u"CODE"_s);
    EXPECT_EQ(titles(model),
              (QStringList{u"TOOLS AND AGENTS: Claude Code"_s, u"TOOLS AND AGENTS: Codex"_s}))
        << "the agent's name matches though the app's name and id do not";
    model.setQuery(u" curl"_s);
    EXPECT_EQ(model.count(), 0) << "the query is taken as typed, spaces and all";
    EXPECT_EQ(model.firstEntry(), QString());
    EXPECT_EQ(model.emptyText(), u"Nothing using the network matches “ curl”."_s);

    model.setQuery({});
    model.setSelection(u"process:curl"_s);
    EXPECT_EQ(model.selectedName(), u"curl"_s);
    EXPECT_TRUE(model.data(model.index(3), AppChooserModel::CheckedRole).toBool());
    model.setSelection(u"process:left"_s);
    EXPECT_EQ(model.selectedName(), QString()) << "a choice no app has shows no app";
}

TEST_F(AppChooserTest, EqualRatesSortByNameAsTheDesktopDoes)
{
    const QList<AppChooserModel::Entry> sorted = AppChooserModel::sorted(
        {{app("b", "tool 10", 1), ProcessOwnership::Kind::tool, std::nullopt},
         {app("a", "Tool 9", 1), ProcessOwnership::Kind::tool, std::nullopt},
         {app("c", "zsh", 1, 3), ProcessOwnership::Kind::tool, std::nullopt},
         {app("d", "Alpha", 1), ProcessOwnership::Kind::system, std::nullopt}});
    QStringList names;
    for (const AppChooserModel::Entry &entry : sorted)
        names.append(entry.app.name);
    EXPECT_EQ(names, (QStringList{u"zsh"_s, u"Tool 9"_s, u"tool 10"_s, u"Alpha"_s}));
}

TEST_F(AppChooserTest, TheStoresAppsAreOfferedWithoutAList)
{
    addProcess(20, u"wget"_s);
    tick({row(20, u"wget"_s, 0, 0)});
    tick({row(20, u"wget"_s, 100, 0)});
    AppChooserModel model;
    model.setContext(context.get());
    ASSERT_EQ(model.count(), 1);
    EXPECT_EQ(model.firstEntry(), u"process:wget"_s);
    addProcess(21, u"nc"_s);
    tick({row(20, u"wget"_s, 100, 0), row(21, u"nc"_s, 0, 0)});
    EXPECT_EQ(model.count(), 2) << "the list follows the live apps";
}
