#include "Agents/AgentNetworkLog.h"

#include "Models/JsonCoding.h"
#include "Support/QtPrinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const Date t0 = Date::fromSecondsSince1970(1'750'000'000.0);

AgentHostRecord record(const QString &host, const QString &address, const QString &port,
                       quint64 sent, quint64 received = 0,
                       std::optional<QString> source = u"filter"_s,
                       const QString &process = u"claude"_s)
{
    AgentHostRecord made;
    made.process = process;
    made.address = address;
    made.port = port;
    made.transport = u"TCP"_s;
    if (!host.isEmpty()) {
        made.host = host;
        made.nameSource = std::move(source);
    }
    made.first = t0;
    made.last = t0.addingSeconds(5);
    made.sent = sent;
    made.received = received;
    made.connections = 1;
    return made;
}

AgentNetworkSession run(QList<AgentHostRecord> hosts, const QString &agentID = u"claude"_s,
                        double startOffset = 0)
{
    AgentNetworkSession made = AgentNetworkSession::make(
        u"100@1"_s, {agentID, u"Claude Code"_s, false}, 100, t0.addingSeconds(startOffset),
        u"/home/ada/src/zoradur"_s, u"/usr/bin/claude"_s, std::nullopt, u"/home/ada"_s);
    made.hosts = std::move(hosts);
    return made;
}

QList<AgentHostFlag> flagsOf(const QList<AgentHostSummary> &rows, const QString &host,
                             const QString &port = u"443"_s)
{
    for (const AgentHostSummary &row : rows) {
        if (row.host == host && row.port == port)
            return row.flags;
    }
    ADD_FAILURE() << "no row for " << host.toStdString() << ":" << port.toStdString();
    return {};
}

using Flags = QList<AgentHostFlag>;

TEST(AgentNetworkLogFlags, FlagLargeUploadsPerHostAcrossPortsAndPlainHTTP)
{
    const QList<AgentHostSummary> rows =
        AgentNetworkLog::summaries(run({record(u"upload.example"_s, u"192.0.2.1"_s, u"443"_s,
                                               6'000'000),
                                        record(u"upload.example"_s, u"192.0.2.1"_s, u"80"_s,
                                               5'000'000)}),
                                   {u"upload.example"_s});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(flagsOf(rows, u"upload.example"_s), Flags{AgentHostFlag::largeUpload});
    EXPECT_EQ(flagsOf(rows, u"upload.example"_s, u"80"_s),
              (Flags{AgentHostFlag::plainHTTP, AgentHostFlag::largeUpload}));
}

TEST(AgentNetworkLogFlags, FollowTheRulesForEachKindOfDestination)
{
    const struct
    {
        const char *name;
        AgentHostRecord record;
        QSet<QString> known;
        Flags flags;
    } rows[]{
        {"exactly 10 MB is no large upload",
         record(u"a.example"_s, u"192.0.2.1"_s, u"443"_s, 10'000'000), {u"a.example"_s}, {}},
        {"one byte more is",
         record(u"a.example"_s, u"192.0.2.1"_s, u"443"_s, 10'000'001), {u"a.example"_s},
         {AgentHostFlag::largeUpload}},
        {"the agent's own service is never a large upload nor new",
         record(u"api.anthropic.com"_s, u"192.0.2.2"_s, u"443"_s, 50'000'000), {}, {}},
        {"a well-known host is not new",
         record(u"registry.npmjs.org"_s, u"192.0.2.3"_s, u"443"_s, 100), {}, {}},
        {"a host not met before is new",
         record(u"new.example"_s, u"192.0.2.4"_s, u"443"_s, 100), {}, {AgentHostFlag::newHost}},
        {"a tunnel names its kind",
         record(u"abc.ngrok.io"_s, u"192.0.2.5"_s, u"443"_s, 100), {u"abc.ngrok.io"_s},
         {AgentHostFlag::shareOrTunnel}},
        {"a bare address is new and address only",
         record({}, u"192.0.2.6"_s, u"443"_s, 100), {},
         {AgentHostFlag::newHost, AgentHostFlag::addressOnly}},
        {"a reverse name is address only, even for a tunnel",
         record(u"abc.ngrok.io"_s, u"192.0.2.7"_s, u"443"_s, 100, 0, u"reverse"_s),
         {u"abc.ngrok.io"_s}, {AgentHostFlag::addressOnly}},
        {"a reverse name of a well-known host is still new",
         record(u"github.com"_s, u"192.0.2.8"_s, u"443"_s, 100, 0, u"reverse"_s), {},
         {AgentHostFlag::newHost, AgentHostFlag::addressOnly}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<AgentHostSummary> summaries =
            AgentNetworkLog::summaries(run({row.record}), row.known);
        ASSERT_EQ(summaries.size(), 1);
        EXPECT_EQ(summaries.first().flags, row.flags);
    }
}

TEST(AgentNetworkLogRows, FoldRecordsByNameInAnyCaseAndKeepBlockedAttemptsApart)
{
    AgentHostRecord blocked = record(u"Evil.example"_s, u"Evil.example"_s, u"443"_s, 0);
    blocked.blocked = u"malware"_s;
    blocked.blockedBy = u"Threat list"_s;
    AgentHostRecord second = record(u"evil.example"_s, u"192.0.2.2"_s, u"443"_s, 200, 20,
                                    u"lookup"_s);
    second.first = t0.addingSeconds(-10);
    const QList<AgentHostSummary> rows = AgentNetworkLog::summaries(
        run({record(u"Evil.example"_s, u"192.0.2.1"_s, u"443"_s, 100, 10), second,
             record(u"evil.example"_s, u"192.0.2.1"_s, u"443"_s, 1), blocked}),
        {});
    ASSERT_EQ(rows.size(), 2);
    const AgentHostSummary &reached = rows.at(0);
    EXPECT_EQ(reached.host, u"Evil.example"_s);
    EXPECT_EQ(reached.addresses, (QStringList{u"192.0.2.1"_s, u"192.0.2.2"_s}));
    EXPECT_EQ(reached.sent, 301u);
    EXPECT_EQ(reached.received, 30u);
    EXPECT_EQ(reached.connections, 3);
    EXPECT_EQ(reached.first, t0.addingSeconds(-10));
    EXPECT_EQ(reached.nameSource, u"filter"_s);
    EXPECT_FALSE(reached.needsReview());

    const AgentHostSummary &attempt = rows.at(1);
    EXPECT_EQ(attempt.flags, Flags{AgentHostFlag::blocked});
    EXPECT_TRUE(attempt.needsReview());
    EXPECT_EQ(attempt.flagText(), u"Blocked: Threat list"_s);
    EXPECT_EQ(attempt.id(), u"claude|Evil.example|443|TCP|blocked"_s);
}

TEST(AgentNetworkLogRows, OrderProcessesByWhatTheySentThenTheirRows)
{
    const QList<AgentHostSummary> rows = AgentNetworkLog::summaries(
        run({record(u"b.example"_s, u"192.0.2.1"_s, u"443"_s, 10, 5),
             record(u"x.example"_s, u"192.0.2.9"_s, u"443"_s, 500, 0, u"filter"_s, u"curl"_s),
             record(u"a.example"_s, u"192.0.2.2"_s, u"443"_s, 10, 5),
             record(u"c.example"_s, u"192.0.2.3"_s, u"443"_s, 10, 7),
             record(u"d.example"_s, u"192.0.2.4"_s, u"443"_s, 300)}),
        {});
    QStringList order;
    for (const AgentHostSummary &row : rows)
        order.append(row.process + u':' + row.host);
    EXPECT_EQ(order, (QStringList{u"curl:x.example"_s, u"claude:d.example"_s,
                                  u"claude:c.example"_s, u"claude:a.example"_s,
                                  u"claude:b.example"_s}));
}

TEST(AgentNetworkLogEntries, AHostIsNewOnlyInTheOldestRunThatReachedIt)
{
    AgentNetworkSession older = run({record(u"x.example"_s, u"192.0.2.1"_s, u"443"_s, 1),
                                     record(u"r.example"_s, u"192.0.2.2"_s, u"443"_s, 1, 0,
                                            u"reverse"_s)},
                                    u"claude"_s, -100);
    older.end = t0.addingSeconds(-50);
    AgentNetworkSession newer = run({record(u"X.example"_s, u"192.0.2.1"_s, u"443"_s, 1),
                                     record(u"r.example"_s, u"192.0.2.2"_s, u"443"_s, 1, 0,
                                            u"reverse"_s)});
    newer.key = u"200@2"_s;
    AgentNetworkSession quiet = run({}, u"claude"_s, 10);
    quiet.unmatchedSent = 500;

    const QList<AgentLogEntry> entries =
        AgentNetworkLog::entries({newer, quiet, older}, {}, {u"200@2"_s, u"100@1"_s});
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).id, newer.id);
    EXPECT_TRUE(entries.at(0).running);
    EXPECT_FALSE(entries.at(1).running);
    EXPECT_EQ(flagsOf(entries.at(1).hosts, u"x.example"_s), Flags{AgentHostFlag::newHost});
    EXPECT_EQ(flagsOf(entries.at(0).hosts, u"X.example"_s), Flags{});
    // Reverse names never make a host known.
    EXPECT_TRUE(flagsOf(entries.at(0).hosts, u"r.example"_s).contains(AgentHostFlag::newHost));
    EXPECT_EQ(entries.at(0).hostCount, 2);
    EXPECT_EQ(entries.at(0).flaggedCount, 1);

    // Hosts passed in as known are new in no run.
    const QList<AgentLogEntry> known =
        AgentNetworkLog::entries({older}, {u"x.example"_s}, {});
    EXPECT_EQ(flagsOf(known.at(0).hosts, u"x.example"_s), Flags{});
}

TEST(AgentNetworkLogEntries, NameTheirRunInWordsAndGroupRowsByProcess)
{
    AgentNetworkSession session =
        run({record(u"a.example"_s, u"192.0.2.1"_s, u"443"_s, 2'100'000),
             record(u"b.example"_s, u"192.0.2.2"_s, u"443"_s, 1, 0, u"filter"_s, u"npm"_s)});
    session.hostApp = u"T3 Code"_s;
    const AgentLogEntry entry = AgentNetworkLog::entries({session}, {}, {}).first();
    EXPECT_EQ(entry.displayName(), u"Claude in T3 Code"_s);
    EXPECT_EQ(entry.title(), u"Claude in T3 Code · zoradur"_s);
    EXPECT_EQ(entry.menuLine(QLocale::c()),
              u"Claude in T3 Code · 2 hosts · 2.1 MB sent since it started"_s);
    EXPECT_EQ(entry.sentShortText(QLocale::c()), u"2.1 MB since start"_s);
    const auto groups = entry.hostsByProcess();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).first, u"claude"_s);
    EXPECT_EQ(groups.at(1).first, u"npm"_s);
    EXPECT_EQ(AgentLogEntry::hostCountText(1), u"1 host"_s);
    EXPECT_EQ(AgentLogEntry::hostCountText(0), u"0 hosts"_s);
}

TEST(AgentNetworkSession, NamesTheProjectAfterTheWorkingFolder)
{
    const struct
    {
        std::optional<QString> cwd;
        std::optional<QString> project;
    } rows[]{{u"/home/ada/src/zoradur"_s, u"zoradur"_s},
             {u"/home/ada/src/zoradur/"_s, u"zoradur"_s},
             {u"/home/ada"_s, std::nullopt},
             {u"/home/ada/"_s, std::nullopt},
             {u"/"_s, std::nullopt},
             {std::nullopt, std::nullopt}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.cwd.value_or(u"none"_s).toStdString());
        EXPECT_EQ(AgentNetworkSession::projectName(row.cwd, u"/home/ada"_s), row.project);
    }
}

TEST(AgentNetworkLogCoding, EntriesAndRunsReadBackAsWritten)
{
    AgentNetworkSession session = run({record(u"a.example"_s, u"192.0.2.1"_s, u"443"_s, 7)});
    session.end = t0.addingSeconds(60);
    const json::Context coding{DateCoding::iso8601WholeSeconds};
    const Result<QByteArray> bytes = json::encodeBytes(session, coding);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->contains("\"end\":\"2025-06-15T15:07:40Z\""));
    EXPECT_EQ(json::decodeBytes<AgentNetworkSession>(*bytes, coding).value(), session);

    const AgentLogEntry entry = AgentNetworkLog::entries({session}, {}, {}).first();
    const Result<QByteArray> entryBytes = json::encodeBytes(entry, coding);
    ASSERT_TRUE(entryBytes);
    EXPECT_TRUE(entryBytes->contains("\"flags\":[\"newHost\"]"));
    EXPECT_EQ(json::decodeBytes<AgentLogEntry>(*entryBytes, coding).value(), entry);
    // A flag the log does not know makes the whole row unreadable.
    QByteArray unknown = *entryBytes;
    unknown.replace("\"newHost\"", "\"odd\"");
    EXPECT_FALSE(json::decodeBytes<AgentLogEntry>(unknown, coding).ok());
}

} // namespace
} // namespace zoradur::test
