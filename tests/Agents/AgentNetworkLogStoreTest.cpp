#include "AgentLogStoreFixture.h"

#include "Support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

AgentNetworkSession endedRun(Date start, Date end, const QString &host)
{
    AgentNetworkSession run = AgentNetworkSession::make(
        u"7@1"_s, {u"codex"_s, u"Codex"_s, false}, 7, start, std::nullopt, std::nullopt,
        std::nullopt, u"/home/ada"_s);
    run.end = end;
    AgentHostRecord record;
    record.process = u"codex"_s;
    record.address = u"192.0.2.1"_s;
    record.port = u"443"_s;
    record.transport = u"TCP"_s;
    record.host = host;
    record.nameSource = u"filter"_s;
    record.first = start;
    record.last = end;
    record.sent = 10;
    record.connections = 1;
    run.hosts = {record};
    return run;
}

class AgentLogStore : public AgentLogStoreTest
{
protected:
    void save(QList<AgentNetworkSession> sessions, QStringList pastHosts = {})
    {
        AgentLogFile value;
        value.updated = clock.now();
        value.sessions = std::move(sessions);
        value.pastHosts = std::move(pastHosts);
        ASSERT_TRUE(value.write(file()));
    }
    Date savedUpdate() const { return AgentLogFile::load(file(), true).value().updated; }
};

TEST_F(AgentLogStore, AnUndecodableLogIsMovedAsideAndTheLogStartsAfresh)
{
    folder.write(AgentLogFile::fileName.toString(), "{\"version\":1");
    folder.write(u"agent-network-log.json.changes"_s, "{}");
    EXPECT_TRUE(store().sessions().isEmpty());
    EXPECT_EQ(store().readError(), std::nullopt);
    EXPECT_EQ(folder.read(u"agent-network-log.json.corrupt"_s), "{\"version\":1");
    EXPECT_TRUE(folder.exists(u"agent-network-log.json.changes.corrupt"_s));
    ingest(0, {traffic(100, u"claude"_s, {})});
    ingest(1, {traffic(100, u"claude"_s, {socket(u"192.0.2.1:443"_s, 5, 5)})});
    store().persist(clock.now(), true);
    EXPECT_TRUE(AgentLogFile::load(file(), true).ok());
}

TEST_F(AgentLogStore, AnUndecodableChangeSetIsMovedAsideAndTheSnapshotKept)
{
    AgentLogFile snapshot;
    snapshot.updated = clock.now();
    snapshot.sessions = {endedRun(logStart.addingSeconds(-60), logStart, u"a.example"_s)};
    snapshot.snapshotID = QUuid::createUuid();
    folder.write(AgentLogFile::fileName.toString(), *snapshot.encoded());
    folder.write(u"agent-network-log.json.changes"_s, "not json");
    EXPECT_EQ(store().sessions().size(), 1);
    EXPECT_EQ(folder.read(u"agent-network-log.json.changes.corrupt"_s), "not json");
}

TEST_F(AgentLogStore, AnUnreadableLogIsNeverWrittenOverAndRecoversOnceItReads)
{
    // A folder in the file's place cannot be read as a file.
    QDir(folder.path()).mkdir(AgentLogFile::fileName.toString());
    ASSERT_TRUE(store().readError());
    ingest(0, {traffic(100, u"claude"_s, {})});
    ingest(1, {traffic(100, u"claude"_s, {socket(u"192.0.2.1:443"_s, 5, 5)})});
    store().persist(clock.now(), true);
    EXPECT_TRUE(QFileInfo(file()).isDir());

    // Once it reads, what it held joins what was gathered meanwhile, and writes resume.
    QDir(folder.path()).rmdir(AgentLogFile::fileName.toString());
    save({endedRun(logStart.addingSeconds(-600), logStart.addingSeconds(-500), u"old.example"_s)},
         {u"past.example"_s});
    store().persist(clock.now(), true);
    EXPECT_EQ(store().readError(), std::nullopt);
    EXPECT_EQ(store().sessions().size(), 2);
    EXPECT_TRUE(store().pastHosts().contains(u"past.example"_s));
    EXPECT_EQ(AgentLogFile::load(file(), true).value().sessions.size(), 2);
}

TEST_F(AgentLogStore, SavesStructureAfterTenSecondsAndBytesAfterSixty)
{
    const auto bytes = [](quint64 sent) {
        return traffic(100, u"claude"_s, {socket(u"192.0.2.1:443"_s, 0, sent)});
    };
    ingest(0, {bytes(0)});
    ingest(1, {bytes(10)});
    store().persist(clock.now(), true);
    const Date written = clock.now();
    EXPECT_EQ(savedUpdate(), written);

    // A new destination five seconds later is written at ten.
    ingest(6, {traffic(100, u"claude"_s,
                       {socket(u"192.0.2.1:443"_s, 0, 10), socket(u"192.0.2.2:443"_s, 0, 5)})});
    EXPECT_EQ(savedUpdate(), written);
    ingest(11, {traffic(100, u"claude"_s,
                        {socket(u"192.0.2.1:443"_s, 0, 10), socket(u"192.0.2.2:443"_s, 0, 5)})});
    store().persist(clock.now(), false);
    // Wait for the writer: a forced persist with nothing new only drains it.
    store().persist(clock.now(), true);
    EXPECT_EQ(savedUpdate(), logStart.addingSeconds(11));

    // Bytes alone wait a minute.
    ingest(20, {traffic(100, u"claude"_s,
                        {socket(u"192.0.2.1:443"_s, 0, 20), socket(u"192.0.2.2:443"_s, 0, 5)})});
    ingest(70, {traffic(100, u"claude"_s,
                        {socket(u"192.0.2.1:443"_s, 0, 30), socket(u"192.0.2.2:443"_s, 0, 5)})});
    store().persist(logStart.addingSeconds(70), true);
    EXPECT_EQ(savedUpdate(), logStart.addingSeconds(70));
    ingest(71, {traffic(100, u"claude"_s,
                        {socket(u"192.0.2.1:443"_s, 0, 40), socket(u"192.0.2.2:443"_s, 0, 5)})});
    store().persist(logStart.addingSeconds(71), true);
    EXPECT_EQ(savedUpdate(), logStart.addingSeconds(71));

    // A clock set back writes at once.
    ingest(72, {traffic(100, u"claude"_s,
                        {socket(u"192.0.2.1:443"_s, 0, 50), socket(u"192.0.2.2:443"_s, 0, 5)})});
    store().persist(logStart.addingSeconds(30), false);
    store().persist(logStart.addingSeconds(30), true);
    EXPECT_EQ(savedUpdate(), logStart.addingSeconds(30));
}

TEST_F(AgentLogStore, PrunesOldRunsAndKeepsTheirHostsKnown)
{
    const Date now = clock.now();
    QList<AgentNetworkSession> runs;
    runs.append(endedRun(now.addingSeconds(-40 * 86'400), now.addingSeconds(-31 * 86'400),
                         u"Stale.example"_s));
    for (int i = 0; i < 1001; ++i)
        runs.append(endedRun(now.addingSeconds(-86'400 + i), now.addingSeconds(-3600 + i),
                             u"h%1.example"_s.arg(i)));
    AgentNetworkSession running = endedRun(now.addingSeconds(-90'000), now, u"run.example"_s);
    running.end.reset();
    runs.append(running);
    save(runs, {u"past.example"_s});

    // The stale run and the oldest two ended runs went, leaving 1000; the running one, the
    // oldest of all, stays.
    const QList<AgentNetworkSession> &kept = store().sessions();
    EXPECT_EQ(kept.size(), 1000);
    EXPECT_EQ(kept.constFirst().start, now.addingSeconds(-86'400 + 2));
    EXPECT_TRUE(kept.constLast().hosts.first().host == u"run.example"_s);
    EXPECT_TRUE(store().pastHosts().contains(u"stale.example"_s));
    EXPECT_TRUE(store().pastHosts().contains(u"h0.example"_s));
}

TEST_F(AgentLogStore, PastHostsStopAtTenThousand)
{
    QStringList past;
    for (int i = 0; i < 9999; ++i)
        past.append(u"p%1.example"_s.arg(i));
    save({endedRun(logStart.addingSeconds(-40 * 86'400), logStart.addingSeconds(-31 * 86'400),
                   u"a.example"_s),
          endedRun(logStart.addingSeconds(-40 * 86'400), logStart.addingSeconds(-31 * 86'400),
                   u"b.example"_s)},
         past);
    EXPECT_TRUE(store().sessions().isEmpty());
    EXPECT_EQ(store().pastHosts().size(), 10'000);
}

TEST_F(AgentLogStore, TheReportIsCachedUntilTheLogOrTheRunningSetChanges)
{
    ingest(0, {traffic(100, u"claude"_s, {})});
    ingest(1, {traffic(100, u"claude"_s, {socket(u"192.0.2.1:443"_s, 5, 5)})});
    const QList<AgentLogEntry> first = store().report();
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first.first().running);
    EXPECT_EQ(store().runningEntries().size(), 1);
    EXPECT_EQ(store().report(), first);

    // The agent stops: its run is no longer running, even before a sample ends it.
    source.remove(100);
    tree->update(logStart.addingSeconds(10));
    EXPECT_FALSE(store().report().first().running);
    EXPECT_TRUE(store().runningEntries().isEmpty());
}

TEST_F(AgentLogStore, AnEndedRunsRowFollowsTheHostsKnownBeforeIt)
{
    const Date now = clock.now();
    const AgentNetworkSession older =
        endedRun(now.addingSeconds(-10'000), now.addingSeconds(-9'000), u"x.example"_s);
    AgentNetworkSession newer =
        endedRun(now.addingSeconds(-8'000), now.addingSeconds(-7'200), u"x.example"_s);
    newer.hosts.first().address = u"192.0.2.9"_s;
    save({older, newer});
    EXPECT_TRUE(store().report().first().hosts.first().flags.isEmpty());
    // Erasing the older run's address makes the host new again in the newer one.
    ASSERT_TRUE(store().erase(HostMatch{u"192.0.2.1"_s, false}, now).ok());
    EXPECT_EQ(store().report().first().hosts.first().flags,
              QList<AgentHostFlag>{AgentHostFlag::newHost});
}

TEST_F(AgentLogStore, ErasesMemoryFileAndNamesTogether)
{
    QMap<QString, QString> filterNames{{u"192.0.2.1"_s, u"api.example.com"_s},
                                       {u"192.0.2.2"_s, u"other.example"_s}};
    store().setFilterNames([&filterNames] { return filterNames; });
    ingest(0, {traffic(100, u"claude"_s, {})});
    ingest(1, {traffic(100, u"claude"_s,
                       {socket(u"192.0.2.1:443"_s, 5, 5), socket(u"192.0.2.2:443"_s, 5, 5)})});
    store().persist(clock.now(), true);

    const Result<qsizetype> removed = store().erase(HostMatch{u"example.com"_s, true}, clock.now());
    ASSERT_TRUE(removed.ok()) << removed.message().toStdString();
    EXPECT_EQ(*removed, 1);
    EXPECT_FALSE(store().names().contains(u"192.0.2.1"_s));
    EXPECT_TRUE(store().names().contains(u"192.0.2.2"_s));
    EXPECT_EQ(AgentLogFile::load(file(), false).value().sessions.first().hosts.size(), 1);

    ASSERT_TRUE(store().erase(HistoryRange::all, clock.now()).ok());
    EXPECT_TRUE(store().names().isEmpty());
    // The running run stays, emptied.
    EXPECT_TRUE(onlyRun().hosts.isEmpty());
}

} // namespace
} // namespace zoradur::test
