#include "Agents/AgentHostTableModel.h"
#include "Agents/AgentIconList.h"
#include "Agents/AgentIconPaths.h"
#include "Agents/AgentLogMenuLineModel.h"
#include "Agents/AgentNetworkLogPanelModel.h"
#include "Kit/AppIconCache.h"
#include "Support/FakeAppIconSource.h"
#include "Support/QtPrinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const Date t0 = Date::fromSecondsSince1970(1'772'356'500.0); // 2026-03-01 09:15 UTC
const QLocale english(QLocale::English, QLocale::UnitedStates);

AgentHostSummary host(const QString &name, QList<AgentHostFlag> flags = {},
                      const QString &process = u"claude"_s)
{
    AgentHostSummary made;
    made.process = process;
    made.host = name;
    made.nameSource = u"filter"_s;
    made.addresses = {u"192.0.2.1"_s};
    made.port = u"443"_s;
    made.transport = u"TCP"_s;
    made.last = t0;
    made.sent = 100;
    made.flags = std::move(flags);
    return made;
}

AgentLogEntry entry(const QString &agent, std::optional<QString> hostApp, double startOffset,
                    QList<AgentHostSummary> hosts = {}, const QString &agentID = u"claude"_s)
{
    AgentLogEntry made;
    made.id = QUuid::createUuid();
    made.agent = agent;
    made.agentID = agentID;
    made.hostApp = std::move(hostApp);
    made.start = t0.addingSeconds(startOffset);
    made.running = true;
    made.sent = 1000;
    made.hosts = std::move(hosts);
    made.hostCount = made.hosts.size();
    return made;
}

TEST(AgentLogMenuLine, GroupsRunsByTheirLabelAndCountsHostsOnce)
{
    const AgentLogEntry inT3 = entry(u"Claude Code"_s, u"T3 Code"_s, 0,
                                     {host(u"API.example.com"_s),
                                      host(u"up.example"_s, {AgentHostFlag::largeUpload})});
    const AgentLogMenuLineModel::Line one = AgentLogMenuLineModel::line({inT3});
    EXPECT_EQ(one.who, u"Claude in T3 Code"_s);
    EXPECT_EQ(one.hosts, u"2 hosts"_s);
    EXPECT_EQ(one.reviewCount, 1);

    // The same label twice is one group whose representative started first; another agent
    // makes two.
    const AgentLogEntry again = entry(u"Claude Code"_s, u"T3 Code"_s, -60,
                                      {host(u"api.example.com"_s),
                                       host(u"up.example"_s, {AgentHostFlag::largeUpload})});
    const AgentLogEntry codex = entry(u"Codex"_s, std::nullopt, -120, {}, u"codex"_s);
    const AgentLogMenuLineModel::Line two = AgentLogMenuLineModel::line({inT3, again, codex});
    ASSERT_EQ(two.groups.size(), 2);
    EXPECT_EQ(two.who, u"2 agents"_s);
    EXPECT_EQ(two.groups.at(0).label, u"Codex"_s);
    EXPECT_EQ(two.groups.at(1).entry.id, again.id);
    EXPECT_EQ(two.groups.at(1).hostCount, 2);
    EXPECT_EQ(two.groups.at(1).sent, 2000u);
    EXPECT_EQ(two.hosts, u"2 hosts"_s);
    EXPECT_EQ(two.reviewCount, 1);
    EXPECT_EQ(AgentLogMenuLineModel::groupLine(two.groups.at(1)),
              u"Claude in T3 Code · 2 hosts · ↑ 2 KB"_s);
}

TEST(AgentLogMenuLine, OpensTheMostRecentRunWorthALook)
{
    const AgentLogEntry recent = entry(u"Codex"_s, std::nullopt, 0, {host(u"a.example"_s)});
    const AgentLogEntry older = entry(u"Claude Code"_s, std::nullopt, -600,
                                      {host(u"t.example"_s, {AgentHostFlag::blocked})});
    EXPECT_EQ(AgentLogMenuLineModel::opened({recent, older})->id, older.id);
    EXPECT_EQ(AgentLogMenuLineModel::opened({recent})->id, recent.id);
    EXPECT_EQ(AgentLogMenuLineModel::opened({}), nullptr);
}

TEST(AgentIcons, FindTheAppOfTheAgentOrALetterTile)
{
    FakeAppIconSource source;
    source.applications.insert(u"cursor"_s, u"/usr/share/applications/cursor.desktop"_s);
    AppIconCache cache(source);
    AgentIconPaths paths(cache, u"/home/ada"_s);
    EXPECT_EQ(paths.iconPath(entry(u"Cursor Agent"_s, std::nullopt, 0, {}, u"cursor-agent"_s)),
              u"/usr/share/applications/cursor.desktop"_s);
    // No Linux build of the Claude app: a letter tile, remembered.
    EXPECT_EQ(paths.iconPath(entry(u"Claude Code"_s, std::nullopt, 0)), std::nullopt);

    const struct
    {
        const char *name;
        int runs;
        qsizetype shown;
        int extra;
    } rows[]{{"one", 1, 1, 0}, {"three", 3, 3, 0}, {"four", 4, 2, 2}, {"five", 5, 2, 3}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QList<AgentLogEntry> runs;
        for (int i = 0; i < row.runs; ++i)
            runs.append(entry(u"Agent%1"_s.arg(i), std::nullopt, 0, {}, u"other%1"_s.arg(i)));
        // A second run of an agent draws no second icon.
        runs.append(runs.constFirst());
        AgentIconList list;
        list.setEntries(runs, paths);
        EXPECT_EQ(list.shown().size(), row.shown);
        EXPECT_EQ(list.extra(), row.extra);
    }
}

TEST(AgentHostTable, LaysOutGroupsWithTheirNotes)
{
    AgentHostSummary reverse = host(u"edge.cdn.example"_s, {AgentHostFlag::addressOnly});
    reverse.nameSource = u"reverse"_s;
    AgentHostSummary phishing = host(u"bad.example"_s, {AgentHostFlag::blocked});
    phishing.blocked = u"phishing"_s;
    phishing.blockedBy = u"Phishing list"_s;
    AgentHostSummary tunnel = host(u"x.ngrok.io"_s, {AgentHostFlag::shareOrTunnel}, u"curl"_s);
    tunnel.category = u"tunnel"_s;
    const AgentHostTableModel::Groups groups{
        {u"claude"_s,
         {host(u"new.example"_s, {AgentHostFlag::newHost, AgentHostFlag::addressOnly}),
          reverse, host(u"web.example"_s, {AgentHostFlag::plainHTTP}), phishing}},
        {u"curl"_s, {tunnel}}};
    const QList<AgentHostTableModel::Line> lines =
        AgentHostTableModel::lines(groups, english, QTimeZone::utc());
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines.at(0).isGroup);
    EXPECT_EQ(lines.at(0).count, u"4 hosts"_s);
    EXPECT_EQ(lines.at(5).count, u"1 host"_s);

    EXPECT_EQ(lines.at(1).marks, u"first time, address only"_s);
    EXPECT_EQ(lines.at(1).warnings, u""_s);
    EXPECT_FALSE(lines.at(1).striped);
    EXPECT_TRUE(lines.at(2).reverse);
    EXPECT_TRUE(lines.at(2).striped);
    // Plain HTTP warns in the port but needs no review.
    EXPECT_TRUE(lines.at(3).portWarning);
    EXPECT_EQ(lines.at(3).warnings, u"plain HTTP"_s);
    EXPECT_FALSE(lines.at(3).warningsNeedReview);
    EXPECT_EQ(lines.at(4).warnings, u"Blocked: Phishing list"_s);
    EXPECT_TRUE(lines.at(4).warningsNeedReview);
    EXPECT_TRUE(lines.at(4).blocked);
    // Stripes start again in every group.
    EXPECT_FALSE(lines.at(6).striped);
    EXPECT_EQ(lines.at(6).warnings, u"tunnel"_s);
    EXPECT_EQ(lines.at(6).lastSeen, u"9:15 AM"_s);
    EXPECT_EQ(lines.at(6).notesTip, AgentHostFlags::explanation(AgentHostFlag::shareOrTunnel));
}

TEST(AgentLogPanel, ListsTheRunsOfThePeriodAndTheChosenOne)
{
    const DateInterval period{t0, t0.addingSeconds(86'400)};
    const Date now = t0.addingSeconds(90'000);
    AgentLogEntry before = entry(u"Codex"_s, std::nullopt, -7200);
    before.running = false;
    before.end = t0.addingSeconds(-3600);
    AgentLogEntry overlapping = before;
    overlapping.end = t0.addingSeconds(60);
    AgentLogEntry open = before;
    open.end.reset();
    const struct
    {
        const char *name;
        AgentLogEntry entry;
        std::optional<QUuid> selected;
        bool visible;
    } rows[]{{"ended before the period", before, std::nullopt, false},
             {"ended before but selected", before, before.id, true},
             {"reaching into the period", overlapping, std::nullopt, true},
             {"without an end, lasting until now", open, std::nullopt, true},
             {"running", entry(u"Codex"_s, std::nullopt, -90'000), std::nullopt, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AgentNetworkLogPanelModel::isVisible(row.entry, period, row.selected, now),
                  row.visible);
    }
    EXPECT_TRUE(AgentNetworkLogPanelModel::isVisible(before, std::nullopt, std::nullopt, now));

    EXPECT_EQ(AgentNetworkLogPanelModel::spanText(overlapping, english, QTimeZone::utc()),
              u"Mar 1, 2026 7:15 AM – 9:16 AM"_s);
    AgentLogEntry running = entry(u"Codex"_s, std::nullopt, 0, {host(u"a.example"_s)});
    EXPECT_EQ(AgentNetworkLogPanelModel::spanText(running, english, QTimeZone::utc()),
              u"Mar 1, 2026 9:15 AM – running"_s);
    EXPECT_EQ(AgentNetworkLogPanelModel::rowSummary(running, english, QTimeZone::utc()),
              u"1 host · ↑ 1 KB · running"_s);

    // Only destinations to review: groups keep their order and empty ones go.
    const AgentLogEntry mixed = entry(
        u"Codex"_s, std::nullopt, 0,
        {host(u"a.example"_s, {AgentHostFlag::newHost}),
         host(u"b.example"_s, {AgentHostFlag::largeUpload}, u"curl"_s)});
    const AgentHostTableModel::Groups review = AgentNetworkLogPanelModel::groups(mixed, true);
    ASSERT_EQ(review.size(), 1);
    EXPECT_EQ(review.first().first, u"curl"_s);
    EXPECT_EQ(AgentNetworkLogPanelModel::groups(mixed, false).size(), 2);
}

} // namespace
} // namespace zoradur::test
