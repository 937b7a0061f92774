// The built `zoradur agent-log` over a log file, with no app running.

#include "Agents/AgentLogFile.h"
#include "Agents/AgentLogEntry.h"
#include "Platform/Clock.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

struct Outcome
{
    int status = -1;
    QByteArray out;
    QString err;
};

class AgentLogCommand : public testing::Test
{
protected:
    Outcome run(const QStringList &arguments)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"ZORADUR_HOME"_s, home.path());
        environment.insert(u"XDG_RUNTIME_DIR"_s, home.path());
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(ZORADUR_CLI), QStringList{u"agent-log"_s} + arguments);
        EXPECT_TRUE(tool.waitForFinished(30'000));
        return {tool.exitCode(), tool.readAllStandardOutput(),
                QString::fromUtf8(tool.readAllStandardError())};
    }

    // Two ended runs: codex an hour ago reaching a tunnel, claude two days ago.
    void writeLog()
    {
        const Date now = SystemClock().now();
        const auto made = [&](const QString &id, const QString &name, qint32 pid, double ago,
                              const QString &host) {
            AgentNetworkSession run = AgentNetworkSession::make(
                QString::number(pid) + u"@1"_s, {id, name, false}, pid,
                now.addingSeconds(-ago - 600), std::nullopt, std::nullopt, std::nullopt, {});
            run.end = now.addingSeconds(-ago);
            AgentHostRecord record;
            record.process = id;
            record.address = u"192.0.2.1"_s;
            record.port = u"443"_s;
            record.transport = u"TCP"_s;
            record.host = host;
            record.nameSource = u"filter"_s;
            record.first = *run.end;
            record.last = *run.end;
            record.sent = 2048;
            record.connections = 1;
            run.hosts = {record};
            return run;
        };
        AgentLogFile log;
        log.updated = now;
        log.sessions = {made(u"claude"_s, u"Claude Code"_s, 11, 2 * 86'400, u"github.com"_s),
                        made(u"codex"_s, u"Codex"_s, 22, 3600, u"abc.ngrok.io"_s)};
        ASSERT_TRUE(log.write(home.file(AgentLogFile::fileName.toString())));
    }

    test::TemporaryFolder home;
};

TEST_F(AgentLogCommand, ShowsTheNewestRunAsMarkdownAndFiltersAsAsked)
{
    writeLog();
    const Outcome newest = run({});
    EXPECT_EQ(newest.status, 0) << newest.err.toStdString();
    EXPECT_TRUE(newest.out.startsWith("## Codex\n"));
    EXPECT_TRUE(newest.out.contains("| codex | abc.ngrok.io | 443/TCP |"));
    EXPECT_FALSE(newest.out.contains("Claude"));

    const Outcome claude = run({u"--agent"_s, u"claude"_s});
    EXPECT_TRUE(claude.out.startsWith("## Claude Code\n"));

    const Outcome recent = run({u"--since"_s, u"1d"_s, u"--json"_s});
    EXPECT_EQ(recent.status, 0);
    const auto entries =
        json::decodeBytes<QList<AgentLogEntry>>(recent.out.trimmed(), AgentLogFile::coding);
    ASSERT_TRUE(entries.ok()) << entries.message().toStdString();
    ASSERT_EQ(entries->size(), 1);
    EXPECT_EQ(entries->first().agentID, u"codex"_s);
    EXPECT_FALSE(entries->first().running);

    const Outcome flagged = run({u"--all"_s, u"--flagged"_s, u"--json"_s});
    const auto flaggedEntries =
        json::decodeBytes<QList<AgentLogEntry>>(flagged.out.trimmed(), AgentLogFile::coding);
    ASSERT_TRUE(flaggedEntries.ok());
    ASSERT_EQ(flaggedEntries->size(), 2);
    // github.com is well known, the tunnel is new and a tunnel.
    EXPECT_EQ(flaggedEntries->at(0).hosts.size(), 1);
    EXPECT_TRUE(flaggedEntries->at(1).hosts.isEmpty());
}

TEST_F(AgentLogCommand, FailsOnStandardErrorAndNeverTouchesTheFile)
{
    const Outcome wrong = run({u"--since"_s, u"soon"_s});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.out.isEmpty());
    EXPECT_TRUE(wrong.err.startsWith(u"--since takes 30m, 2h, 3d, today"_s));

    // Nothing recorded yet.
    const Outcome empty = run({u"--json"_s});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "[]\n");

    home.write(AgentLogFile::fileName.toString(), "{broken");
    const Outcome broken = run({});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.err.contains(u"couldn’t be read"_s)) << broken.err.toStdString();
    EXPECT_EQ(home.read(AgentLogFile::fileName.toString()), "{broken");
    EXPECT_FALSE(home.exists(u"agent-network-log.json.corrupt"_s));
}

} // namespace
} // namespace zoradur
