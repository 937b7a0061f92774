// The agent network log in the running app: loaded with the start, reached by history
// erasing, saved at quit.

#include "Shell/AppServices.h"

#include "Agents/AgentLogFile.h"
#include "Agents/AgentNetworkLogStore.h"
#include "FakeLoginItems.h"
#include "FakeNotifier.h"
#include "FakeSoftwareUpdater.h"
#include "FilterControl/HistoryForgetting.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

AgentNetworkSession endedRun(Date end, const QString &host)
{
    AgentNetworkSession run = AgentNetworkSession::make(
        u"7@1"_s, {u"codex"_s, u"Codex"_s, false}, 7, end.addingSeconds(-600), std::nullopt,
        std::nullopt, std::nullopt, {});
    run.end = end;
    AgentHostRecord record;
    record.process = u"codex"_s;
    record.address = u"192.0.2.1"_s;
    record.port = u"443"_s;
    record.transport = u"TCP"_s;
    record.host = host;
    record.nameSource = u"filter"_s;
    record.first = end;
    record.last = end;
    record.connections = 1;
    run.hosts = {record};
    return run;
}

class AgentLogStart : public ::testing::Test
{
protected:
    std::unique_ptr<AppServices> make()
    {
        return std::make_unique<AppServices>(AppServices::Dependencies{
            .paths = Paths(folder.path()),
            .clock = std::make_unique<SystemClock>(),
            .appIconSource = {},
            .notifier = std::make_unique<test::FakeNotifier>(),
            .loginItems = std::make_unique<test::FakeLoginItems>(),
            .updater = std::make_unique<test::FakeSoftwareUpdater>(),
            .installation = {},
            .snapshot = false,
            .home = folder.path(),
            .monitorsTraffic = false,
        });
    }
    QString file() const { return folder.file(AgentLogFile::fileName.toString()); }

    test::TemporaryFolder folder;
};

TEST_F(AgentLogStart, StartsWithTheServicesAndIsErasedAndSavedThroughThem)
{
    const Date now = SystemClock().now();
    AgentLogFile saved;
    saved.updated = now;
    saved.sessions = {endedRun(now.addingSeconds(-40 * 86'400), u"old.example"_s),
                      endedRun(now.addingSeconds(-600), u"bad.example"_s),
                      endedRun(now.addingSeconds(-300), u"good.example"_s)};
    ASSERT_TRUE(saved.write(file()));

    auto services = make();
    ASSERT_TRUE(services->start().ok());
    services->finishLaunching();
    services->startServices();
    AgentNetworkLogStore *log = services->agentNetworkLog();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->hasTimer());
    // The run older than 30 days was pruned at load; its host stays known.
    EXPECT_EQ(log->sessions().size(), 2);
    EXPECT_TRUE(log->knownAgentHosts().contains(u"old.example"_s));

    const HistoryEraser::Outcome erased = services->historyForgetting().erase(
        HostMatch{u"bad.example"_s, false}, {HostHistoryKind::agentLog});
    ASSERT_TRUE(std::holds_alternative<HistoryChange>(erased));
    EXPECT_EQ(std::get<HistoryChange>(erased).agentLogHosts, 1);
    EXPECT_EQ(log->sessions().size(), 1);

    // The prune is written at quit at the latest.
    services->stop();
    const AgentLogFile written = AgentLogFile::load(file(), false).value();
    ASSERT_EQ(written.sessions.size(), 1);
    EXPECT_EQ(written.sessions.first().hosts.first().host, u"good.example"_s);
    EXPECT_TRUE(written.pastHosts.contains(u"old.example"_s));
}

} // namespace
} // namespace zoradur
