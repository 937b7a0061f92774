#include "FilterControl/DestinationHistoryStore.h"

#include "Models/TrafficSnapshot.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString toExample = u"tcp4 10.0.0.2:5000<->93.184.216.34:443"_s;
const QString toOther = u"tcp4 10.0.0.2:5001<->198.51.100.7:443"_s;

class DestinationHistoryStoreTest : public ::testing::Test
{
protected:
    DestinationHistoryStoreTest() { makeStore(); }

    void makeStore()
    {
        store = std::make_unique<DestinationHistoryStore>(folder.path(), start, calendar);
        store->setSettings([this] { return settings; });
        store->setResolve([this](const ProcessTraffic &process) -> std::optional<DestinationApp> {
            if (process.process == u"mail"_s)
                return mailApp;
            return DestinationApp{process.process, false, false};
        });
        store->setNames([this] { return names; });
        store->setViewsAreHidden([this] { return hidden; });
        QObject::connect(store.get(), &DestinationHistoryStore::recordsChanged,
                         [this] { ++notices; });
    }

    // One process with one socket per entry; counters are cumulative.
    TrafficSnapshot snapshot(double seconds, QList<std::pair<QString, quint64>> sockets,
                             QString process = u"mail"_s,
                             TrafficRoute route = TrafficRoute::internet) const
    {
        ProcessTraffic traffic;
        traffic.pid = 42;
        traffic.process = process;
        for (const auto &[id, received] : sockets) {
            traffic.connections.append({id, route, u"wlan0"_s, received, 0});
            traffic.received += received;
        }
        return {start.addingSeconds(seconds), {traffic}};
    }

    quint64 receivedFrom(const QString &host) const
    {
        quint64 sum = 0;
        for (const DestinationRecord &record : store->records()) {
            if (record.host == host)
                sum += record.received;
        }
        return sum;
    }

    TemporaryFolder folder;
    const Calendar calendar{QTimeZone("Europe/Berlin")};
    const Date start = *calendar.date(QDate(2025, 3, 1), QTime(12, 0));
    std::optional<DestinationHistorySettings> settings =
        DestinationHistorySettings{false, {u"Mail"_s}, {}};
    DestinationApp mailApp{u"Mail"_s, false, false};
    QHash<QString, QString> names;
    bool hidden = false;
    int notices = 0;
    std::unique_ptr<DestinationHistoryStore> store;
};

} // namespace

TEST_F(DestinationHistoryStoreTest, CreditsGrowthFromTheSecondSnapshotOn)
{
    store->ingest(snapshot(0, {{toExample, 1000}}));
    EXPECT_TRUE(store->records().isEmpty());
    store->ingest(snapshot(1, {{toExample, 1300}}));
    store->ingest(snapshot(2, {{toExample, 1400}, {toOther, 50}}));
    EXPECT_EQ(receivedFrom(u"93.184.216.34"_s), 400u);
    EXPECT_EQ(receivedFrom(u"198.51.100.7"_s), 50u);
    EXPECT_EQ(store->records().first().app, u"Mail"_s);
    EXPECT_EQ(store->records().first().address, std::nullopt);
    EXPECT_TRUE(store->isRecording());
}

TEST_F(DestinationHistoryStoreTest, RecordsNothingWhileOff)
{
    for (const auto &off : {std::optional<DestinationHistorySettings>(),
                            std::optional(DestinationHistorySettings{false, {}, {u"x"_s}})}) {
        settings = off;
        store->ingest(snapshot(0, {{toExample, 1000}}));
        store->ingest(snapshot(1, {{toExample, 2000}}));
        EXPECT_TRUE(store->records().isEmpty());
        EXPECT_FALSE(store->isRecording());
    }
    // Nothing was kept as a base while off.
    settings = DestinationHistorySettings{false, {u"Mail"_s}, {}};
    store->ingest(snapshot(2, {{toExample, 3000}}));
    EXPECT_TRUE(store->records().isEmpty());
}

TEST_F(DestinationHistoryStoreTest, ShortAbsenceKeepsTheBaseLongOneDoesNot)
{
    store->ingest(snapshot(0, {{toExample, 100}}));
    store->ingest(snapshot(20, {}, u"other"_s));
    store->ingest(snapshot(29, {{toExample, 300}}));
    EXPECT_EQ(receivedFrom(u"93.184.216.34"_s), 200u);

    store->ingest(snapshot(59, {}, u"other"_s));
    store->ingest(snapshot(60, {{toExample, 900}}));
    EXPECT_EQ(receivedFrom(u"93.184.216.34"_s), 200u);
}

TEST_F(DestinationHistoryStoreTest, SkipsLocalRoutesAndUnusableAddresses)
{
    const QString loopback = u"tcp4 127.0.0.1:5000<->127.0.0.1:6000"_s;
    store->ingest(snapshot(0, {{loopback, 100}}));
    store->ingest(snapshot(1, {{loopback, 500}}));
    store->ingest(snapshot(2, {{toExample, 100}}, u"mail"_s, TrafficRoute::local));
    store->ingest(snapshot(3, {{toExample, 900}}, u"mail"_s, TrafficRoute::local));
    EXPECT_TRUE(store->records().isEmpty());
}

TEST_F(DestinationHistoryStoreTest, NamedAddressesGoUnderTheirCanonicalName)
{
    names.insert(u"93.184.216.34"_s, u"WWW.Example.COM."_s);
    store->ingest(snapshot(0, {{toExample, 100}, {toOther, 10}}));
    store->ingest(snapshot(1, {{toExample, 200}, {toOther, 20}}));
    ASSERT_EQ(store->records().size(), 2);
    const DestinationRecord named = store->records().at(0).host == u"www.example.com"_s
        ? store->records().at(0)
        : store->records().at(1);
    EXPECT_EQ(named.host, u"www.example.com"_s);
    EXPECT_EQ(named.address, u"93.184.216.34"_s);
    EXPECT_EQ(receivedFrom(u"198.51.100.7"_s), 10u);
}

TEST_F(DestinationHistoryStoreTest, SwitchingAnAppOffDropsItsBase)
{
    store->ingest(snapshot(0, {{toExample, 100}}));
    settings = DestinationHistorySettings{false, {u"Other"_s}, {}};
    store->ingest(snapshot(1, {{toExample, 200}}));
    settings = DestinationHistorySettings{false, {u"Mail"_s}, {}};
    store->ingest(snapshot(2, {{toExample, 300}}));
    EXPECT_TRUE(store->records().isEmpty());
    store->ingest(snapshot(3, {{toExample, 350}}));
    EXPECT_EQ(receivedFrom(u"93.184.216.34"_s), 50u);

    // The same process under another app identity starts over too.
    mailApp.browser = true;
    settings = DestinationHistorySettings{false, {u"Mail"_s}, {}};
    store->ingest(snapshot(4, {{toExample, 500}}));
    EXPECT_EQ(receivedFrom(u"93.184.216.34"_s), 50u);
}

TEST_F(DestinationHistoryStoreTest, HiddenViewsHearOfChangesOnceWhenShown)
{
    hidden = true;
    store->ingest(snapshot(0, {{toExample, 100}}));
    store->ingest(snapshot(1, {{toExample, 200}}));
    store->ingest(snapshot(2, {{toExample, 300}}));
    EXPECT_EQ(notices, 0);
    hidden = false;
    store->ingest(snapshot(3, {}, u"other"_s));
    EXPECT_EQ(notices, 1);
    store->ingest(snapshot(4, {}, u"other"_s));
    EXPECT_EQ(notices, 1);
}

TEST_F(DestinationHistoryStoreTest, WritesAtMostOnceAMinuteUnlessTheClockWentBack)
{
    store->ingest(snapshot(0, {{toExample, 100}}));
    store->ingest(snapshot(1, {{toExample, 200}}));
    EXPECT_FALSE(store->isDirty()); // the first write started at once
    store->ingest(snapshot(11, {{toExample, 300}}));
    EXPECT_TRUE(store->isDirty());
    store->ingest(snapshot(-5, {{toExample, 400}}));
    EXPECT_FALSE(store->isDirty());

    store->ingest(snapshot(-4, {{toExample, 500}}));
    EXPECT_TRUE(store->isDirty());
    store->flush(start);
    EXPECT_FALSE(store->isDirty());
    makeStore();
    EXPECT_EQ(receivedFrom(u"93.184.216.34"_s), 400u);
}

TEST_F(DestinationHistoryStoreTest, ClearAllRewritesTheFileEvenWhenEmpty)
{
    folder.write(u"destination-history.json"_s, R"({"version":1,"records":[]})");
    EXPECT_EQ(*store->apply(HostMatch{u"example.com"_s, false}, start), 0);
    EXPECT_TRUE(folder.exists(u"destination-history.json"_s));
    EXPECT_EQ(*store->apply(HistoryRange::all, start), 0);
    EXPECT_FALSE(folder.exists(u"destination-history.json"_s));
}

TEST_F(DestinationHistoryStoreTest, FailedWriteDuringForgetChangesNothing)
{
    store->ingest(snapshot(0, {{toExample, 100}}));
    store->ingest(snapshot(1, {{toExample, 200}}));
    store->flush(start.addingSeconds(1));
    const QList<DestinationRecord> before = store->records();
    // A folder in the file's place cannot be replaced by a file.
    ASSERT_TRUE(QFile::remove(folder.file(u"destination-history.json"_s)));
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"destination-history.json"_s));

    const Result<qsizetype> removed = store->forget(u"Mail"_s, start.addingSeconds(2));
    EXPECT_FALSE(removed.ok());
    EXPECT_EQ(store->records(), before);

    ASSERT_TRUE(QDir(folder.path()).rmdir(u"destination-history.json"_s));
    EXPECT_EQ(*store->forget(u"Mail"_s, start.addingSeconds(3)), 1);
    EXPECT_TRUE(store->records().isEmpty());
    EXPECT_FALSE(folder.exists(u"destination-history.json"_s));
}

TEST_F(DestinationHistoryStoreTest, LoadPrunesOldRowsAndWritesAtOnce)
{
    ASSERT_TRUE(DestinationHistory::write({{u"2025-01-02"_s, u"Mail"_s, u"old"_s, {}, 1, 0, start},
                                           {u"2025-03-01"_s, u"Mail"_s, u"new"_s, {}, 2, 0, start}},
                                          1, folder.file(u"destination-history.json"_s))
                    .ok());
    makeStore();
    ASSERT_EQ(store->records().size(), 1);
    EXPECT_EQ(store->records().first().host, u"new"_s);
    EXPECT_FALSE(folder.read(u"destination-history.json"_s).contains("old"));
    EXPECT_EQ(store->totals(u"Mail"_s, start).size(), 1);
}

TEST_F(DestinationHistoryStoreTest, DamagedFileIsMovedAsideAndUnreadableOneKept)
{
    folder.write(u"destination-history.json"_s, "not json");
    makeStore();
    EXPECT_TRUE(store->records().isEmpty());
    EXPECT_EQ(folder.read(u"destination-history.json.corrupt"_s), "not json");

    ASSERT_TRUE(QFile::remove(folder.file(u"destination-history.json.corrupt"_s)));
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"destination-history.json"_s));
    makeStore();
    store->ingest(snapshot(0, {{toExample, 100}}));
    store->ingest(snapshot(1, {{toExample, 200}}));
    EXPECT_TRUE(store->isDirty());
    EXPECT_TRUE(QFileInfo(folder.file(u"destination-history.json"_s)).isDir());
}

TEST_F(DestinationHistoryStoreTest, AProcessFirstSeenInARunCountsItsWholeFirstReading)
{
    const auto withPid = [this](double seconds, qint32 pid, quint64 received, bool startsRun) {
        TrafficSnapshot taken = snapshot(seconds, {{toExample, received}}, u"curl"_s);
        taken.processes.first().pid = pid;
        taken.startsRun = startsRun;
        return taken;
    };
    settings = DestinationHistorySettings{false, {u"Mail"_s, u"curl"_s}, {}};
    // The run's first sample only sets the bases: what came before it is not this run's.
    store->ingest(withPid(0, 42, 700, true));
    EXPECT_EQ(receivedFrom(u"93.184.216.34"_s), 0u);
    // A download that opened its first socket since: a burst, then idle.
    store->ingest(withPid(1, 43, 5000, false));
    store->ingest(withPid(2, 43, 5000, false));
    EXPECT_EQ(receivedFrom(u"93.184.216.34"_s), 5000u);
    // A restarted table's first sample is a base again, even for a process new to the store.
    store->ingest(withPid(3, 44, 900, true));
    EXPECT_EQ(receivedFrom(u"93.184.216.34"_s), 5000u);
    // New settings take their bases first too.
    settings = DestinationHistorySettings{true, {}, {}};
    store->ingest(withPid(4, 45, 300, false));
    EXPECT_EQ(receivedFrom(u"93.184.216.34"_s), 5000u);
    store->ingest(withPid(5, 46, 20, false));
    EXPECT_EQ(receivedFrom(u"93.184.216.34"_s), 5020u);
}
