#include "Agents/AgentLogFile.h"
#include "Agents/AgentLogWriter.h"

#include "Models/Calendar.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>


using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const Date t0 = Date::fromSecondsSince1970(1'750'000'000.0);

AgentNetworkSession session(int number, std::optional<Date> end = std::nullopt)
{
    AgentNetworkSession run;
    run.id = QUuid::createUuid();
    run.key = QString::number(number) + u"@1"_s;
    run.agent = u"Claude Code"_s;
    run.agentID = u"claude"_s;
    run.pid = number;
    run.start = t0.addingSeconds(-3600);
    run.end = end;
    AgentHostRecord host;
    host.process = u"claude"_s;
    host.address = u"192.0.2.1"_s;
    host.port = u"443"_s;
    host.transport = u"TCP"_s;
    host.host = u"host"_s + QString::number(number) + u".example"_s;
    host.nameSource = u"filter"_s;
    host.first = t0.addingSeconds(-3000);
    host.last = t0.addingSeconds(-60);
    host.sent = 100;
    host.connections = 1;
    run.hosts = {host};
    return run;
}

AgentLogFile log(qsizetype runs, qsizetype pastHosts = 0, Date updated = t0)
{
    AgentLogFile value;
    value.updated = updated;
    for (qsizetype i = 0; i < runs; ++i)
        value.sessions.append(session(int(i) + 2, t0.addingSeconds(-60)));
    for (qsizetype i = 0; i < pastHosts; ++i)
        value.pastHosts.append(u"past"_s + QString::number(1000 + i) + u".example"_s);
    return value;
}

class AgentLogFiles : public ::testing::Test
{
protected:
    QString file() const { return folder.file(AgentLogFile::fileName.toString()); }
    QString changes() const { return AgentLogFile::changesPath(file()); }
    std::optional<QUuid> snapshotID() const
    {
        return json::decodeBytes<AgentLogFile>(folder.read(AgentLogFile::fileName.toString()),
                                               AgentLogFile::coding)
            ->snapshotID;
    }
    bool write(const AgentLogFile &value)
    {
        std::atomic_bool failed = false;
        writer.write(value, file(), [&failed] { failed = true; });
        writer.drain();
        return !failed;
    }
    AgentLogFile loaded(bool tolerant = true) const
    {
        return AgentLogFile::load(file(), tolerant).value();
    }

    TemporaryFolder folder;
    AgentLogWriter writer;
};

TEST_F(AgentLogFiles, ASmallLogIsRewrittenWholeEveryTime)
{
    folder.write(u"agent-network-log.json.changes"_s, "stale");
    ASSERT_TRUE(write(log(99, 499)));
    EXPECT_EQ(snapshotID(), std::nullopt);
    EXPECT_FALSE(QFile::exists(changes()));
    AgentLogFile later = log(99, 499, t0.addingSeconds(30));
    later.sessions.first().hosts.first().sent = 5;
    ASSERT_TRUE(write(later));
    EXPECT_FALSE(QFile::exists(changes()));
    EXPECT_EQ(loaded(), later);
}

TEST_F(AgentLogFiles, ALargeLogGetsChangeSetsForSixHundredSeconds)
{
    const struct
    {
        const char *name;
        AgentLogFile value;
    } sizes[]{{"100 runs", log(100)}, {"500 past hosts", log(1, 500)}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.name);
        AgentLogWriter fresh;
        std::atomic_bool failed = false;
        const auto put = [&](const AgentLogFile &value) {
            fresh.write(value, file(), [&failed] { failed = true; });
            fresh.drain();
        };
        put(size.value);
        const std::optional<QUuid> first = snapshotID();
        ASSERT_TRUE(first);
        const QByteArray snapshot = folder.read(AgentLogFile::fileName.toString());

        // Within 599 seconds only the change set is written.
        AgentLogFile changed = size.value;
        changed.updated = t0.addingSeconds(599);
        changed.sessions.first().hosts.first().sent = 7;
        changed.sessions.removeLast();
        changed.sessions.append(session(9999));
        changed.pastHosts.append(u"aaa.example"_s);
        put(changed);
        EXPECT_EQ(folder.read(AgentLogFile::fileName.toString()), snapshot);
        ASSERT_TRUE(QFile::exists(changes()));
        const AgentLogFile::Changes set =
            json::decodeBytes<AgentLogFile::Changes>(folder.read(u"agent-network-log.json.changes"_s),
                                                     AgentLogFile::coding)
                .value();
        EXPECT_EQ(set.snapshotID, *first);
        EXPECT_EQ(set.sessions.size(), size.value.sessions.size() == 1 ? 1 : 2);
        EXPECT_EQ(set.addedHosts, QStringList{u"aaa.example"_s});
        AgentLogFile expected = changed;
        std::ranges::sort(expected.pastHosts);
        EXPECT_EQ(loaded(), expected);

        // At 600 seconds a new snapshot replaces both.
        changed.updated = t0.addingSeconds(600);
        put(changed);
        EXPECT_NE(snapshotID(), first);
        EXPECT_FALSE(QFile::exists(changes()));
        EXPECT_FALSE(failed);
        QFile::remove(file());
    }
}

TEST_F(AgentLogFiles, WritesASnapshotWhenAChangeSetCouldNotBeTrusted)
{
    const struct
    {
        const char *name;
        std::function<void(AgentLogFile &)> change;
        bool snapshot;
    } rows[]{
        {"the clock went back", [](AgentLogFile &v) { v.updated = t0.addingSeconds(-1); }, true},
        {"the log file went missing",
         [this](AgentLogFile &v) {
             QFile::remove(file());
             v.updated = t0.addingSeconds(10);
         },
         true},
        {"nothing unusual", [](AgentLogFile &v) { v.updated = t0.addingSeconds(10); }, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        AgentLogWriter fresh;
        AgentLogFile value = log(100);
        fresh.write(value, file(), {});
        fresh.drain();
        row.change(value);
        fresh.write(value, file(), {});
        fresh.drain();
        EXPECT_EQ(QFile::exists(changes()), !row.snapshot);
        QFile::remove(changes());
    }
}

TEST_F(AgentLogFiles, ALogWhoseRunsShareAnIDIsNeverExtended)
{
    AgentLogFile value = log(120);
    value.sessions[1].id = value.sessions[0].id;
    ASSERT_TRUE(write(value));
    EXPECT_EQ(snapshotID(), std::nullopt);
}

TEST_F(AgentLogFiles, AFailedWriteIsReportedAndLeavesAFullSnapshotDue)
{
    // A folder where the log file goes: the whole write fails.
    QDir(folder.path()).mkdir(AgentLogFile::fileName.toString());
    EXPECT_FALSE(write(log(2)));
    QDir(folder.path()).rmdir(AgentLogFile::fileName.toString());
    ASSERT_TRUE(write(log(2)));
    // After a clean snapshot a checkpoint on demand writes only when forced.
    const QByteArray before = folder.read(AgentLogFile::fileName.toString());
    EXPECT_TRUE(writer.checkpoint(false, file(), log(3)).ok());
    EXPECT_EQ(folder.read(AgentLogFile::fileName.toString()), before);
    EXPECT_TRUE(writer.checkpoint(true, file(), log(3)).ok());
    EXPECT_EQ(loaded().sessions.size(), 3);

    // A change set that cannot be written leaves the next checkpoint due.
    AgentLogWriter large;
    large.write(log(100), file(), {});
    QDir(folder.path()).mkdir(u"agent-network-log.json.changes"_s);
    std::atomic_bool failed = false;
    large.write(log(100, 0, t0.addingSeconds(5)), file(), [&failed] { failed = true; });
    large.drain();
    EXPECT_TRUE(failed);
    QDir(folder.path()).rmdir(u"agent-network-log.json.changes"_s);
    EXPECT_TRUE(large.checkpoint(false, file(), log(100, 0, t0.addingSeconds(6))).ok());
    EXPECT_EQ(snapshotID(), std::nullopt);
    EXPECT_EQ(loaded().updated, t0.addingSeconds(6));
}

TEST_F(AgentLogFiles, AppliesAChangeSetOnlyToItsOwnSnapshot)
{
    AgentLogFile snapshot = log(3, 2);
    snapshot.snapshotID = QUuid::createUuid();
    folder.write(AgentLogFile::fileName.toString(), *snapshot.encoded());

    // Without a change set: the snapshot, its id left behind.
    AgentLogFile plain = snapshot;
    plain.snapshotID.reset();
    EXPECT_EQ(loaded(), plain);

    AgentLogFile::Changes set;
    set.snapshotID = *snapshot.snapshotID;
    set.updated = t0.addingSeconds(30);
    AgentNetworkSession replaced = snapshot.sessions.at(1);
    replaced.hosts.first().sent = 999;
    const AgentNetworkSession added = session(77);
    set.sessions = {added, replaced};
    set.removed = {snapshot.sessions.at(0).id};
    set.addedHosts = {u"past1000.example"_s, u"aaa.example"_s};
    const auto writeSet = [&] {
        folder.write(u"agent-network-log.json.changes"_s,
                     *json::encodeBytes(set, AgentLogFile::coding));
    };
    writeSet();
    const AgentLogFile applied = loaded();
    ASSERT_EQ(applied.sessions.size(), 3);
    EXPECT_EQ(applied.sessions.at(0), replaced);
    EXPECT_EQ(applied.sessions.at(1), snapshot.sessions.at(2));
    EXPECT_EQ(applied.sessions.at(2), added);
    EXPECT_EQ(applied.pastHosts, (QStringList{u"aaa.example"_s, u"past1000.example"_s,
                                              u"past1000.example"_s, u"past1001.example"_s}));
    EXPECT_EQ(applied.updated, t0.addingSeconds(30));

    set.snapshotID = QUuid::createUuid();
    writeSet();
    EXPECT_EQ(loaded(), plain);

    // A change set that is not JSON: left out when tolerant, a failure when strict.
    folder.write(u"agent-network-log.json.changes"_s, "{not json");
    const AgentLogFile::Loading tolerant = AgentLogFile::read(file(), true);
    EXPECT_EQ(tolerant.status, AgentLogFile::Loading::Status::loaded);
    EXPECT_EQ(tolerant.value, plain);
    EXPECT_EQ(tolerant.ignoredChanges, changes());
    EXPECT_FALSE(AgentLogFile::load(file(), false).ok());
}

TEST_F(AgentLogFiles, RefusesDatesWithFractionsAndMissingKeys)
{
    const QByteArray good = *log(1).encoded();
    EXPECT_TRUE(json::decodeBytes<AgentLogFile>(good, AgentLogFile::coding).ok());
    const struct
    {
        const char *name;
        QByteArray bytes;
    } rows[]{
        {"a fraction of a second",
         QByteArray(good).replace("\"updated\":\"2025-06-15T15:06:40Z\"",
                                  "\"updated\":\"2025-06-15T15:06:40.5Z\"")},
        {"an offset instead of Z",
         QByteArray(good).replace("\"updated\":\"2025-06-15T15:06:40Z\"",
                                  "\"updated\":\"2025-06-15T17:06:40+02:00\"")},
        {"no transport", QByteArray(good).replace(",\"transport\":\"TCP\"", "")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.bytes, good);
        folder.write(AgentLogFile::fileName.toString(), row.bytes);
        EXPECT_EQ(AgentLogFile::read(file(), true).status,
                  AgentLogFile::Loading::Status::undecodable);
    }
}

TEST_F(AgentLogFiles, ErasingRewritesTheFileOnlyWhenSomethingChanges)
{
    const Calendar utc(QTimeZone::utc());
    ASSERT_TRUE(write(log(3)));
    const QByteArray before = folder.read(AgentLogFile::fileName.toString());
    // Every record was last seen a minute before t0: an hour's clear an hour later finds none.
    const Date later = t0.addingSeconds(7200);
    EXPECT_EQ(AgentLogFile::erase(HistoryRange::hour, file(), later, utc).value(), 0);
    EXPECT_EQ(folder.read(AgentLogFile::fileName.toString()), before);

    folder.write(u"agent-network-log.json.changes"_s, "{}");
    EXPECT_EQ(AgentLogFile::erase(HistoryRange::hour, file(), later, utc).value(), 0);
    EXPECT_FALSE(QFile::exists(changes()));

    EXPECT_EQ(AgentLogFile::erase(HostMatch{u"host2.example"_s, false}, file(), later, utc)
                  .value(),
              1);
    EXPECT_EQ(loaded().sessions.size(), 2);
    QFile::remove(file());
    EXPECT_EQ(AgentLogFile::erase(HistoryRange::all, file(), later, utc).value(), 0);
}

} // namespace
} // namespace zoradur::test
