// The agent log's views loaded offscreen over a log fed with recorded snapshots of a scripted
// process table.

#include "Agents/AgentLogMenuLineModel.h"
#include "Agents/AgentNetworkLogPanelModel.h"
#include "Agents/AgentLogFile.h"
#include "Agents/AgentNetworkLogStore.h"
#include "FilterModel/FilterEvent.h"
#include "Models/TrafficSnapshot.h"
#include "Shell/AppServices.h"
#include "Support/FakePasteboard.h"
#include "Shell/WorkspaceNavigation.h"
#include "Support/ViewHarness.h"

#include "FakeHostLookup.h"
#include "FakeProcessSource.h"

#include <QQuickItem>

#include <tuple>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

ConnectionTraffic socket(const QString &remote, quint64 received, quint64 sent)
{
    return {u"tcp4 10.0.0.2:50000<->"_s + remote, TrafficRoute::internet, {}, received, sent};
}

ProcessTraffic traffic(qint32 pid, const QString &name, QList<ConnectionTraffic> sockets)
{
    ProcessTraffic process{pid, name, 0, 0, std::move(sockets)};
    for (const ConnectionTraffic &connection : process.connections) {
        process.received += connection.received;
        process.sent += connection.sent;
    }
    return process;
}

// A log with one running Claude Code run: the agent reached its API and npm, a curl it started
// uploaded to a tunnel and a Protection list blocked one of its attempts.
class AgentLogViews : public ::testing::Test
{
protected:
    AgentLogViews()
    {
        const Date start = harness.clock().now();
        source.add(50, 1, u"bash"_s, start.addingSeconds(-600));
        source.add(100, 50, u"claude"_s, start.addingSeconds(-100), u"/usr/bin/claude"_s,
                   QStringList{u"claude"_s}, u"/home/ada/src/zoradur"_s);
        source.add(200, 100, u"curl"_s, start.addingSeconds(0.5), u"/usr/bin/curl"_s);
        store.setFilterNames([] {
            return QMap<QString, QString>{{u"160.79.104.10"_s, u"api.anthropic.com"_s},
                                          {u"104.16.2.34"_s, u"registry.npmjs.org"_s},
                                          {u"3.134.125.175"_s, u"abc.ngrok.io"_s}};
        });
    }

    void record()
    {
        ingest(0, {traffic(100, u"claude"_s, {})});
        ingest(1, {traffic(100, u"claude"_s,
                           {socket(u"160.79.104.10:443"_s, 84'000, 21'000),
                            socket(u"104.16.2.34:443"_s, 2'400'000, 3'000)}),
                   traffic(200, u"curl"_s, {socket(u"3.134.125.175:443"_s, 900, 14'000'000)})});
        FilterEvent event;
        event.id = QUuid::createUuid();
        event.date = harness.clock().now();
        event.app = u"process:curl"_s;
        event.endpoint = u"evil.example:443"_s;
        ProtectionDetail detail;
        detail.kind = ProtectionDetail::Kind::phishing;
        detail.list = u"Phishing list"_s;
        detail.host = u"evil.example"_s;
        detail.agentPID = 100;
        detail.process = u"curl"_s;
        event.protection = detail;
        ASSERT_TRUE(store.recordBlock(event));
    }
    void ingest(double offset, QList<ProcessTraffic> processes)
    {
        harness.clock().set(Date::fromSecondsSince1970(1'750'000'000.0).addingSeconds(offset));
        store.ingest(TrafficSnapshot{harness.clock().now(), std::move(processes), false});
    }

    ViewHarness harness;
    FakeProcessSource source;
    FakeHostLookup lookup;
    std::shared_ptr<AgentProcessTree> tree =
        std::make_shared<AgentProcessTree>(source, harness.clock());
    AgentNetworkLogStore store{std::nullopt, tree, lookup, harness.clock(), u"/home/ada"_s};
};

TEST_F(AgentLogViews, TheMenuLineSaysWhoRunsAndOpensTheirLog)
{
    const QUrl line(u"qrc:/qt/qml/Zoradur/Agents/AgentLogMenuLine.qml"_s);
    QQuickItem *view = harness.load(line, QSize(340, 44),
                                    {{u"log"_s, QVariant::fromValue(&store)}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    // Nothing runs yet: nothing shows.
    EXPECT_FALSE(view->isVisible());

    record();
    EXPECT_TRUE(view->isVisible());
    const QStringList texts = harness.texts();
    for (const QString &expected :
         {u"Claude Code"_s, u" · 4 hosts · "_s, u"14 MB since start"_s, u"2 to review"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(texts.contains(expected)) << lines(texts);
    }
    EXPECT_TRUE(harness.accessibleNames().contains(u"Claude Code · 4 hosts · ↑ 14 MB"_s))
        << lines(harness.accessibleNames());
    harness.savePng(u"agent-log-menu-line"_s);

    // Too narrow for the long wording: the amount alone.
    view->setWidth(240);
    EXPECT_TRUE(harness.texts().contains(u"14 MB"_s)) << lines(harness.texts());
    harness.savePng(u"agent-log-menu-line-narrow"_s);

    auto *model = view->findChild<AgentLogMenuLineModel *>();
    ASSERT_NE(model, nullptr);
    model->open();
    const WorkspaceNavigation &navigation = harness.services().navigation();
    ASSERT_TRUE(navigation.agentLogRequest());
    EXPECT_EQ(navigation.agentLogRequest()->session, store.sessions().constFirst().id);
    EXPECT_TRUE(navigation.agentLogRequest()->review);
    EXPECT_EQ(navigation.selection(), u"History"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST_F(AgentLogViews, ThePanelShowsARunsHostsAndCopiesItAsMarkdown)
{
    record();
    const QUrl panelView(u"qrc:/qt/qml/Zoradur/Agents/AgentNetworkLogPanel.qml"_s);
    QQuickItem *view = harness.load(panelView, QSize(1000, 560),
                                    {{u"log"_s, QVariant::fromValue(&store)}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    const QStringList texts = harness.texts();
    for (const QString &expected :
         {u"Claude Code · zoradur"_s, u"4 hosts · ↑ 14 MB · running"_s, u"api.anthropic.com"_s,
          u"registry.npmjs.org"_s, u"abc.ngrok.io"_s, u"HOST"_s, u"LAST SEEN"_s,
          u"Copy as Markdown"_s, u"All hosts"_s, u"To review"_s, u"large upload, tunnel"_s,
          u"Blocked: Phishing list"_s, u"/home/ada/src/zoradur"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(texts.contains(expected)) << lines(texts);
    }
    harness.savePng(u"agent-log-panel"_s);

    auto *panel = view->findChild<AgentNetworkLogPanelModel *>();
    ASSERT_NE(panel, nullptr);
    panel->copyMarkdown();
    EXPECT_TRUE(panel->copied());
    EXPECT_TRUE(harness.texts().contains(u"Copied"_s));
    const QString copied = harness.pasteboard().copied.constLast();
    EXPECT_TRUE(copied.startsWith(u"## Claude Code · zoradur\n"_s));
    EXPECT_TRUE(copied.contains(u"| claude | api.anthropic.com | 443/TCP |"_s));

    // The popover's request: only what needs review, with the hint, and so is the copy.
    harness.services().navigation().setAgentLogRequest(WorkspaceNavigation::AgentLogRequest{
        store.sessions().constFirst().id, true, QUuid::createUuid()});
    EXPECT_TRUE(panel->onlyReview());
    EXPECT_FALSE(harness.texts().contains(u"api.anthropic.com"_s));
    EXPECT_TRUE(harness.texts().contains(
        u"Check whether the destination and time match a task you started. If an upload is "
        u"unexpected and still running, stop the agent and inspect its recent commands."_s));
    harness.savePng(u"agent-log-panel-review"_s);
    panel->copyMarkdown();
    const QString review = harness.pasteboard().copied.constLast();
    EXPECT_FALSE(review.contains(u"api.anthropic.com"_s));
    EXPECT_TRUE(review.contains(u"abc.ngrok.io"_s));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST_F(AgentLogViews, ThePanelSaysWhenThereIsNothingToShow)
{
    const QUrl panelView(u"qrc:/qt/qml/Zoradur/Agents/AgentNetworkLogPanel.qml"_s);
    QQuickItem *view = harness.load(panelView, QSize(900, 220),
                                    {{u"log"_s, QVariant::fromValue(&store)}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.texts().contains(u"No agent traffic yet"_s));
    harness.savePng(u"agent-log-panel-empty"_s);

    // A run with nothing to review, shown as "To review".
    ingest(0, {traffic(100, u"claude"_s, {})});
    ingest(1, {traffic(100, u"claude"_s, {socket(u"160.79.104.10:443"_s, 10, 10)})});
    auto *panel = view->findChild<AgentNetworkLogPanelModel *>();
    ASSERT_NE(panel, nullptr);
    panel->setOnlyReview(true);
    view->setHeight(420);
    harness.window().resize(900, 420);
    EXPECT_TRUE(harness.texts().contains(u"Nothing to review in this session."_s))
        << lines(harness.texts());
    EXPECT_TRUE(harness.accessibleNames().contains(u"All hosts"_s));
    harness.savePng(u"agent-log-panel-nothing-to-review"_s);
    panel->setOnlyReview(false);
    EXPECT_TRUE(harness.texts().contains(u"api.anthropic.com"_s));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(AgentLogHistoryPage, TheDashboardsHistoryPageOpensAtTheRequestedRun)
{
    ViewHarness harness;
    // Two ended runs in the app's log file, the older one asked for.
    const Date now = harness.clock().now();
    AgentLogFile saved;
    saved.updated = now;
    for (const auto &[agent, id, ago] : {std::tuple{u"Codex"_s, u"codex"_s, 600.0},
                                         std::tuple{u"Claude Code"_s, u"claude"_s, 7200.0}}) {
        AgentNetworkSession run = AgentNetworkSession::make(
            u"9@1"_s, {id, agent, false}, 9, now.addingSeconds(-ago - 300), std::nullopt,
            std::nullopt, std::nullopt, {});
        run.end = now.addingSeconds(-ago);
        AgentHostRecord record;
        record.process = id;
        record.address = u"192.0.2.1"_s;
        record.port = u"443"_s;
        record.transport = u"TCP"_s;
        record.host = id + u".example"_s;
        record.nameSource = u"filter"_s;
        record.first = *run.end;
        record.last = *run.end;
        record.sent = 4096;
        record.connections = 1;
        run.hosts = {record};
        saved.sessions.append(run);
    }
    ASSERT_TRUE(saved.write(harness.services().paths().file(AgentLogFile::fileName)));
    WorkspaceNavigation &navigation = harness.services().navigation();
    navigation.setAgentLogRequest(WorkspaceNavigation::AgentLogRequest{
        saved.sessions.constLast().id, false, QUuid::createUuid()});
    navigation.setSelection(u"History"_s);

    QQuickItem *view = harness.load(QUrl(u"qrc:/qt/qml/Zoradur/Dashboard/DashboardView.qml"_s),
                                    QSize(1200, 800));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    auto *panel = view->findChild<AgentNetworkLogPanelModel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->selected(), saved.sessions.constLast().id);
    EXPECT_EQ(panel->title(), u"Claude Code"_s);
    EXPECT_TRUE(harness.texts().contains(u"claude.example"_s)) << lines(harness.texts());
    harness.savePng(u"dashboard-history-agent-log"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
