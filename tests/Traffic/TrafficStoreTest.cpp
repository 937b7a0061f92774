#include "TrafficStoreFixture.h"

#include "Diagnostics/DiagnosticSnapshot.h"
#include "FakeWiFiClient.h"
#include "Models/JsonCoding.h"
#include "Support/QtPrinters.h"
#include "Traffic/NettopMonitor.h"
#include "Traffic/StoredSleep.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class TrafficStoreLoading : public TrafficStoreFixture
{
};

TEST_F(TrafficStoreLoading, MissingPreferencesStartUnrestrictedWithoutWriting)
{
    const auto store = makeStore();
    EXPECT_EQ(store->preferences().profile, NetworkProfile::unrestricted);
    EXPECT_FALSE(store->preferencesUnreadable());
    writeQueue.drain();
    EXPECT_FALSE(folder.exists(u"preferences.json"_s));
    EXPECT_FALSE(store->ready());
    EXPECT_EQ(store->networkKey(), u"unknown"_s);
}

TEST_F(TrafficStoreLoading, PreferencesFileOutcomes)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool ownsFiles;
        bool unreadable;
        bool movedAside;
    };
    const Case cases[] = {
            {"newer schema, not owner", R"({"rules":{},"limitGB":7,"profile":"Work",)"
                                        R"("autoHotspot":true,"defaultAllow":false,"schema":2})",
             false, true, false},
            {"newer schema, owner", R"({"rules":{},"limitGB":7,"profile":"Work",)"
                                    R"("autoHotspot":true,"defaultAllow":false,"schema":2})",
             true, false, false},
            {"invalid JSON, owner", "{not json", true, false, true},
            {"invalid JSON, not owner", "{not json", false, true, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryFolder own;
        own.write(u"preferences.json"_s, row.bytes);
        own.write(u"preferences.json.corrupt"_s, "older");
        const auto store = makeStore(row.ownsFiles, true, own.path());
        EXPECT_EQ(store->preferencesUnreadable(), row.unreadable);
        EXPECT_EQ(own.exists(u"preferences.json"_s), !row.movedAside);
        EXPECT_EQ(own.read(u"preferences.json.corrupt"_s) == row.bytes, row.movedAside);
        if (row.movedAside) {
            EXPECT_EQ(store->preferences().profile, NetworkProfile::essentials);
        }
    }
}

TEST_F(TrafficStoreLoading, UnreadablePreferencesAreKeptAndNeverOverwritten)
{
    // A path that opens but cannot be read, even by root.
    QDir(folder.path()).mkdir(u"preferences.json"_s);
    const auto store = makeStore();
    EXPECT_TRUE(store->preferencesUnreadable());
    EXPECT_NE(store->preferences().profile, NetworkProfile::unrestricted);
    // Settings are not saved from the start, before any change is refused.
    const std::optional<QString> notSaved = store->unsavedPreferencesReason();
    ASSERT_TRUE(notSaved);
    EXPECT_TRUE(notSaved->startsWith(u"preferences.json could not be read, so it was left "
                                     u"unchanged and settings changes are not being saved. "_s));
    QList<std::optional<QString>> reasons;
    QObject::connect(store.get(), &TrafficStore::unsavedPreferencesReasonChanged,
                     [&] { reasons.append(store->unsavedPreferencesReason()); });
    store->modifyPreferences([](SavedPreferences &p) { p.limitGB = 9; });
    EXPECT_EQ(store->unsavedPreferencesReason(), notSaved);
    EXPECT_EQ(localFiles.refused(), 1);
    ASSERT_TRUE(store->preferencesSaveError());
    EXPECT_TRUE(store->preferencesSaveError()->startsWith(
            u"preferences.json could not be read, so it was left unchanged"_s));
    EXPECT_TRUE(store->preferencesSaveError()->contains(u"directory"_s));
    EXPECT_TRUE(QFileInfo(folder.file(u"preferences.json"_s)).isDir());
    EXPECT_FALSE(folder.exists(u"preferences.json.corrupt"_s));

    // Once nothing is there, nothing can be lost: the refused save is made.
    QDir(folder.path()).rmdir(u"preferences.json"_s);
    store->reloadPreferencesIfChanged();
    EXPECT_FALSE(store->preferencesUnreadable());
    EXPECT_FALSE(store->preferencesSaveError());
    EXPECT_TRUE(folder.read(u"preferences.json"_s).contains("\"limitGB\":9"));

    // Unreadable again: noticed at the next check. A file that reads again is taken, and
    // the store may save.
    ASSERT_TRUE(QFile::remove(folder.file(u"preferences.json"_s)));
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"preferences.json"_s));
    store->reloadPreferencesIfChanged();
    EXPECT_TRUE(store->preferencesUnreadable());
    QDir(folder.path()).rmdir(u"preferences.json"_s);
    folder.write(u"preferences.json"_s,
                 R"({"rules":{},"limitGB":6,"profile":"Work","autoHotspot":true,)"
                 R"("defaultAllow":false})");
    store->reloadPreferencesIfChanged();
    EXPECT_FALSE(store->preferencesUnreadable());
    EXPECT_EQ(store->preferences().limitGB, 6.0);
    store->modifyPreferences([](SavedPreferences &p) { p.limitGB = 8; });
    EXPECT_FALSE(store->preferencesSaveError());
    // Saved, not saved, saved again: each told once.
    ASSERT_EQ(reasons.size(), 3);
    EXPECT_FALSE(reasons[0]);
    EXPECT_TRUE(reasons[1]);
    EXPECT_FALSE(reasons[2]);
}

// Root reads every file whatever its mode. Without these two capabilities in its effective
// set this thread meets file modes as any user does; they stay permitted and come back.
class WithoutFileOverrides
{
public:
    WithoutFileOverrides()
    {
        if (::geteuid() != 0)
            return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = ::syscall(SYS_capset, &header, reduced) == 0;
    }
    ~WithoutFileOverrides()
    {
        if (!m_dropped)
            return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &header, m_saved);
    }
    WithoutFileOverrides(const WithoutFileOverrides &) = delete;
    WithoutFileOverrides &operator=(const WithoutFileOverrides &) = delete;

    // Whether file modes now apply to this thread.
    bool modesApply() const { return ::geteuid() != 0 || m_dropped; }

private:
    __user_cap_data_struct m_saved[2] = {};
    bool m_dropped = false;
};

TEST_F(TrafficStoreLoading, PreferencesWhoseModeIsMendedAreReadAgain)
{
    const QByteArray saved = R"({"rules":{},"limitGB":6,"profile":"Work","autoHotspot":true,)"
                             R"("defaultAllow":false})";
    folder.write(u"preferences.json"_s, saved);
    const QString path = folder.file(u"preferences.json"_s);
    const WithoutFileOverrides overrides;
    if (!overrides.modesApply())
        GTEST_SKIP() << "running as root without the right to set aside its file overrides";
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);

    const auto store = makeStore();
    EXPECT_TRUE(store->preferencesUnreadable());
    store->modifyPreferences([](SavedPreferences &p) { p.limitGB = 9; });
    ASSERT_TRUE(store->preferencesSaveError());
    EXPECT_TRUE(store->preferencesSaveError()->contains(u"Permission denied"_s));
    store->reloadPreferencesIfChanged();
    EXPECT_TRUE(store->preferencesUnreadable());

    // Mending the mode leaves the stamp as it was; the store reads the file all the same.
    const auto stamp = TrafficStore::fileStamp(path);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_EQ(TrafficStore::fileStamp(path), stamp);
    store->reloadPreferencesIfChanged();
    EXPECT_FALSE(store->preferencesUnreadable());
    EXPECT_FALSE(store->preferencesSaveError());
    EXPECT_EQ(store->preferences().limitGB, 6.0);
    EXPECT_EQ(folder.read(u"preferences.json"_s), saved);
    store->modifyPreferences([](SavedPreferences &p) { p.limitGB = 8; });
    EXPECT_FALSE(store->preferencesSaveError());
    EXPECT_TRUE(folder.read(u"preferences.json"_s).contains("\"limitGB\":8"));
}

TEST_F(TrafficStoreLoading, UndecodableStoreFilesAreMovedAsideAndStartEmpty)
{
    folder.write(u"network-sessions.json"_s, "[1,2");
    folder.write(u"sleeps.json"_s, R"([{"start":1,"duration":60}])");
    folder.write(u"profile-rule-sightings.json"_s, "{\"a\":3}");
    const auto store = makeStore();
    EXPECT_TRUE(store->networkSessions().isEmpty());
    EXPECT_TRUE(folder.exists(u"network-sessions.json.corrupt"_s));
    EXPECT_FALSE(folder.exists(u"network-sessions.json"_s));
    EXPECT_TRUE(folder.exists(u"profile-rule-sightings.json.corrupt"_s));
    ASSERT_EQ(store->sleeps().size(), 1);
    EXPECT_EQ(store->sleeps().first().duration(), 60.0);

    TemporaryFolder other;
    other.write(u"network-sessions.json"_s, "[1,2");
    const auto guest = makeStore(false, true, other.path());
    EXPECT_TRUE(other.exists(u"network-sessions.json"_s));
    EXPECT_FALSE(other.exists(u"network-sessions.json.corrupt"_s));
}

QByteArray rowLine(const UsageEntry &row)
{
    return *json::encodeBytes(row);
}

UsageEntry usageRow(double seconds, quint64 received, bool allowanceOnly = false)
{
    UsageEntry row = UsageEntry::make(Date::fromSecondsSince1970(seconds), received, 0);
    row.networkKey = u"k1"_s;
    if (allowanceOnly)
        row.allowanceOnly = true;
    return row;
}

TEST_F(TrafficStoreLoading, UsageJoinsTheFileAndTheNewerTailRows)
{
    const double now = clock.now().secondsSince1970();
    const UsageEntry stored = usageRow(now - 120, 100);
    const UsageEntry allowance = usageRow(now - 400 * 86400.0, 50, true);
    const UsageEntry again = usageRow(now - 120, 100); // written whole before the tail went
    const UsageEntry newer = usageRow(now - 60, 300);
    folder.write(u"usage.json"_s, *json::encodeBytes(QList<UsageEntry>{allowance, stored}));
    folder.write(u"usage-tail.jsonl"_s,
                 rowLine(again) + "\n" + rowLine(newer) + "\n{\"id\":\"cut sh");

    const QList<UsageEntry> all = TrafficStore::loadUsage(folder.path(), true, true);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2].received, 300u);
    EXPECT_EQ(TrafficStore::loadUsage(folder.path(), false, true).size(), 2);

    const auto store = makeStore();
    ASSERT_EQ(store->usage().size(), 2);
    EXPECT_EQ(store->allowanceHistory().size(), 1);
    EXPECT_EQ(store->usageTailRows(), 2);
}

TEST_F(TrafficStoreLoading, CorruptUsageFileLoadsTheTailAndIsMovedAside)
{
    const UsageEntry newer = usageRow(clock.now().secondsSince1970() - 60, 300);
    folder.write(u"usage.json"_s, "not json");
    folder.write(u"usage-tail.jsonl"_s, rowLine(newer) + "\n");
    const auto store = makeStore();
    EXPECT_EQ(store->usage().size(), 1);
    EXPECT_TRUE(folder.exists(u"usage.json.corrupt"_s));
}

// --- Samples ---

class TrafficStoreSampling : public TrafficStoreFixture
{
protected:
    void SetUp() override
    {
        addProcess(10, u"curl"_s);
        addProcess(11, u"wget"_s);
    }
};

TEST_F(TrafficStoreSampling, FirstSamplePrimesAndTheSecondCounts)
{
    const auto store = makeStore();
    store->applySample(sample({row(10, u"curl"_s, 1000, 100)}));
    EXPECT_FALSE(store->ready());
    EXPECT_EQ(store->received(), 0u);
    EXPECT_TRUE(store->apps().isEmpty());

    clock.advance(2);
    store->applySample(sample({row(10, u"curl"_s, 3000, 300)}));
    EXPECT_TRUE(store->ready());
    EXPECT_EQ(store->received(), 2000u);
    EXPECT_EQ(store->sent(), 200u);
    EXPECT_DOUBLE_EQ(store->download(), 1000.0);
    ASSERT_EQ(store->apps().size(), 1);
    EXPECT_EQ(store->apps().first().id, u"process:curl"_s);
    EXPECT_EQ(store->pending().apps.value(u"curl"_s), 2200u);
    EXPECT_EQ(store->pending().appsSent.value(u"curl"_s), 200u);
    EXPECT_EQ(store->downloadHistory().size(), 60);
    EXPECT_DOUBLE_EQ(store->downloadHistory().constLast(), 1000.0);
}

TEST_F(TrafficStoreSampling, SamplesCloserThanATenthOfASecondAreRatedAsATenth)
{
    const auto store = makeStore();
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    clock.advance(0.05);
    store->applySample(sample({row(10, u"curl"_s, 100, 0)}));
    EXPECT_DOUBLE_EQ(store->download(), 1000.0);
}

TEST_F(TrafficStoreSampling, ACarrierShowsItsRowButAddsNothingToTheTotals)
{
    proxies.setCarrierPIDs({11});
    const auto store = makeStore();
    store->applySample(sample({row(10, u"curl"_s, 0, 0), row(11, u"wget"_s, 0, 0)}));
    clock.advance(1);
    store->applySample(sample({row(10, u"curl"_s, 10, 0), row(11, u"wget"_s, 500, 50)}));
    EXPECT_EQ(store->received(), 10u);
    EXPECT_DOUBLE_EQ(store->download(), 10.0);
    const auto carrier = std::find_if(store->apps().cbegin(), store->apps().cend(),
                                      [](const AppTraffic &a) { return a.id == u"process:wget"_s; });
    ASSERT_NE(carrier, store->apps().cend());
    EXPECT_TRUE(carrier->carrier);
    EXPECT_EQ(carrier->received, 500u);
    EXPECT_TRUE(store->pending().apps.contains(u"wget"_s));
    EXPECT_EQ(store->pending().apps.value(u"wget"_s), 0u);
}

// Keys already pending take the new bytes, and keys first seen later land before, between
// and after them.
TEST_F(TrafficStoreSampling, PendingPerAppBytesAddUpForKnownAndNewKeys)
{
    addProcess(12, u"aria"_s);
    addProcess(13, u"zsync"_s);
    addProcess(14, u"nc"_s);
    const auto nc = [](quint64 step) {
        ProcessTraffic process = row(14, u"nc"_s, 100 * step, 10 * step);
        process.connections = {{u"tcp4 a:1<->b:2"_s, TrafficRoute::local, u"lo"_s, 40 * step, 0}};
        return process;
    };
    const auto store = makeStore();
    store->applySample(sample({row(10, u"curl"_s, 0, 0), row(11, u"wget"_s, 0, 0),
                               row(12, u"aria"_s, 0, 0), row(13, u"zsync"_s, 0, 0), nc(0)}));
    clock.advance(1);
    store->applySample(sample({row(11, u"wget"_s, 1000, 100), nc(1)}));
    clock.advance(1);
    store->applySample(sample({row(13, u"zsync"_s, 7, 7), row(10, u"curl"_s, 500, 0),
                               row(11, u"wget"_s, 2000, 200), row(12, u"aria"_s, 300, 30),
                               nc(2)}));
    const QMap<QString, quint64> apps{{u"aria"_s, 330}, {u"curl"_s, 500}, {u"nc"_s, 140},
                                      {u"wget"_s, 2200}, {u"zsync"_s, 14}};
    const QMap<QString, quint64> sent{{u"aria"_s, 30}, {u"curl"_s, 0}, {u"nc"_s, 20},
                                      {u"wget"_s, 200}, {u"zsync"_s, 7}};
    EXPECT_EQ(store->pending().apps, apps);
    EXPECT_EQ(store->pending().appsSent, sent);
    EXPECT_EQ(store->pending().appsLocal, (QMap<QString, quint64>{{u"nc"_s, 80}}));
}

TEST_F(TrafficStoreSampling, HelpersCountUnderTheirOwnersNameButKeepTheirRow)
{
    owners.insert(11, u"/opt/Editor.app"_s);
    displayNameSource.names.insert(u"/opt/Editor.app"_s, u"Editor"_s);
    const auto store = makeStore();
    store->applySample(sample({row(11, u"wget"_s, 0, 0)}));
    clock.advance(1);
    store->applySample(sample({row(11, u"wget"_s, 70, 30)}));
    EXPECT_EQ(store->pending().apps.value(u"Editor"_s), 100u);
    ASSERT_EQ(store->apps().size(), 1);
    EXPECT_EQ(store->apps().first().id, u"process:wget"_s);
    EXPECT_EQ(store->apps().first().ownerPath, u"/opt/Editor.app"_s);
}

TEST_F(TrafficStoreSampling, AReusedPidIsResolvedAgain)
{
    const auto store = makeStore();
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    processes.add({10, 1, 1000, u"ssh"_s, quint64((clock.now().secondsSince1970() + 0.5) * 1e6)},
                  u"/usr/bin/ssh"_s);
    clock.advance(1);
    store->applySample(sample({row(10, u"ssh"_s, 40, 0)}));
    ASSERT_EQ(store->apps().size(), 1);
    EXPECT_EQ(store->apps().first().id, u"process:ssh"_s);
    // It started after the previous sample: all its bytes count at once.
    EXPECT_EQ(store->received(), 40u);
}

// A pid's identity is kept only while the pid stays in every sample with the same process,
// judged by its first row; the executable is renamed meanwhile, so a new resolution shows.
// A pid that left is looked at once it is back.
TEST_F(TrafficStoreSampling, IdentitiesStayOnlyWhileTheirPidsFirstRowMatches)
{
    const struct
    {
        const char *name;
        QList<ProcessTraffic> between;
        QString id;
    } cases[] = {
        {"kept", {row(10, u"curl"_s, 5, 0)}, u"process:curl"_s},
        {"absent", {row(11, u"wget"_s, 5, 0)}, u"process:curl2"_s},
        {"first row matches", {row(10, u"curl"_s, 5, 0), row(10, u"other"_s, 9, 0)},
         u"process:curl"_s},
        {"first row differs", {row(10, u"other"_s, 9, 0), row(10, u"curl"_s, 5, 0)},
         u"process:curl2"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        addProcess(10, u"curl"_s);
        const auto store = makeStore();
        store->applySample(sample({row(10, u"curl"_s, 0, 0), row(11, u"wget"_s, 0, 0)}));
        processes.add({10, 1, 1000, u"curl"_s, processes.records.value(10).startMicroseconds},
                      u"/usr/bin/curl2"_s);
        clock.advance(1);
        store->applySample(sample(c.between));
        if (c.id == u"process:curl2"_s && c.between.first().pid != 10) {
            clock.advance(1);
            store->applySample(sample({row(10, u"curl"_s, 10, 0)}));
        }
        EXPECT_EQ(store->identity(10, u"curl"_s).id, c.id);
    }
}

TEST_F(TrafficStoreSampling, SnapshotObserversSeeEverySampleInOrder)
{
    const auto store = makeStore();
    QStringList seen;
    store->addSnapshotObserver([&](const TrafficSnapshot &) { seen.append(u"a"_s); });
    store->addSnapshotObserver([&](const TrafficSnapshot &) { seen.append(u"b"_s); });
    store->applySample(sample({}));
    EXPECT_EQ(seen, (QStringList{u"a"_s, u"b"_s}));
}

TEST_F(TrafficStoreSampling, NewProcessesBecomeRuleSightings)
{
    const auto store = makeStore();
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    ASSERT_TRUE(store->pendingSightings().contains(u"process:curl"_s));
    EXPECT_EQ(store->pendingSightings().value(u"process:curl"_s).lastSeen, clock.now());
}

InterfaceReadings en0(quint64 received, quint64 sent)
{
    return {{u"en0"_s, ByteCount{received, sent}}};
}

TEST_F(TrafficStoreSampling, InterfaceCountersDecideTheSessionAndRecoverAfterFailures)
{
    withCounters = true;
    counters.readings = {en0(0, 0), en0(5000, 100)};
    const auto store = makeStore();
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    clock.advance(1);
    store->applySample(sample({row(10, u"curl"_s, 4000, 100)}));
    EXPECT_EQ(store->received(), 5000u);
    EXPECT_EQ(store->pendingUnattributed(), 1000u);

    // Four failed readings add nothing; the fifth falls back to the process sums.
    counters.readings = {std::nullopt};
    counters.reads = 0;
    quint64 processBytes = 4000;
    for (int failure = 1; failure <= 5; ++failure) {
        clock.advance(1);
        processBytes += 100;
        store->applySample(sample({row(10, u"curl"_s, processBytes, 100)}));
        EXPECT_EQ(store->counterFailures(), failure);
        EXPECT_EQ(store->received(), failure < 5 ? 5000u : 5100u) << failure;
    }
    EXPECT_FALSE(store->countersUsable());

    // A comparable reading later makes the counters decide again.
    counters.readings = {en0(9000, 100), en0(9700, 100)};
    counters.reads = 0;
    for (int step = 0; step < 2; ++step) {
        clock.advance(1);
        processBytes += 100;
        store->applySample(sample({row(10, u"curl"_s, processBytes, 100)}));
    }
    EXPECT_EQ(store->counterFailures(), 0);
    EXPECT_TRUE(store->countersUsable());
    EXPECT_EQ(store->received(), 5100u + 100u + 700u);
}

TEST_F(TrafficStoreSampling, LocalBytesBeyondTheInterfaceDeltaAreCarried)
{
    withCounters = true;
    counters.readings = {en0(0, 0), en0(100, 0), en0(1000, 0)};
    const auto store = makeStore();
    const auto local = [](quint64 received) {
        return ProcessTraffic{10, u"curl"_s, received, 0,
                              {ConnectionTraffic{u"tcp 10.0.0.2:1<->10.0.0.3:2"_s,
                                                 TrafficRoute::local, u"en0"_s, received, 0}}};
    };
    store->applySample(sample({local(0)}));
    clock.advance(1);
    store->applySample(sample({local(300)}));
    EXPECT_EQ(store->received(), 0u);
    EXPECT_EQ(store->localCarry().received, 200u);
    clock.advance(1);
    store->applySample(sample({local(300)}));
    EXPECT_EQ(store->received(), 700u);
    EXPECT_EQ(store->localCarry().received, 0u);
}

TEST_F(TrafficStoreSampling, WakeForgetsBaselinesAndRecordsTheSleep)
{
    const auto store = makeStore();
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    store->noteSleep();
    clock.advance(600);
    store->handleWake();
    EXPECT_TRUE(store->previous().isEmpty());
    EXPECT_FALSE(store->lastSample());
    ASSERT_EQ(store->sleeps().size(), 1);
    EXPECT_EQ(store->sleeps().first().duration(), 600.0);

    store->handleWake(); // a wake without a sleep records nothing
    EXPECT_EQ(store->sleeps().size(), 1);
    writeQueue.drain();
    const auto stored = json::decodeBytes<QList<StoredSleep>>(folder.read(u"sleeps.json"_s));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 1);
}

TEST_F(TrafficStoreSampling, OldSleepsLeaveWithTheHistoryWindow)
{
    const auto store = makeStore();
    store->modifyPreferences([](SavedPreferences &p) { p.historyDays = 7; });
    store->noteSleep();
    clock.advance(60);
    store->handleWake();
    clock.advance(8 * 86400.0);
    store->noteSleep();
    store->noteSleep(); // the later sleep counts
    clock.advance(30);
    store->handleWake();
    ASSERT_EQ(store->sleeps().size(), 1);
    EXPECT_EQ(store->sleeps().first().duration(), 30.0);
}

// --- Flush and usage files ---

class TrafficStoreFlushing : public TrafficStoreSampling
{
protected:
    quint64 bytes = 0;
    void step(TrafficStore &store, double seconds, quint64 add)
    {
        clock.advance(seconds);
        bytes += add;
        store.applySample(sample({row(10, u"curl"_s, bytes, 0)}));
    }
    QList<QByteArray> tailLines()
    {
        writeQueue.drain();
        QList<QByteArray> lines = folder.read(u"usage-tail.jsonl"_s).split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }
};

TEST_F(TrafficStoreFlushing, AFlushEveryThirtySecondsAppendsOneRow)
{
    const auto store = makeStore();
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    for (int second = 1; second < 30; ++second)
        step(*store, 1, 10);
    EXPECT_TRUE(store->usage().isEmpty());
    step(*store, 1, 10);
    ASSERT_EQ(store->usage().size(), 1);
    const UsageEntry &row = store->usage().first();
    EXPECT_EQ(row.received, 300u);
    EXPECT_EQ(row.networkKey, u"unknown"_s);
    EXPECT_EQ(row.localBytes, 0u);
    EXPECT_FALSE(row.metered);
    EXPECT_FALSE(row.unattributed);
    EXPECT_EQ(store->pending().received, 0u);
    EXPECT_EQ(store->lastFlush(), clock.now());
    EXPECT_EQ(tailLines().size(), 1);
    EXPECT_TRUE(store->networkSessions().contains(u"unknown"_s));
}

TEST_F(TrafficStoreFlushing, NothingPendingWritesNothing)
{
    const auto store = makeStore();
    const Date before = store->lastFlush();
    clock.advance(100);
    store->flushPending(clock.now());
    EXPECT_TRUE(store->usage().isEmpty());
    EXPECT_EQ(store->lastFlush(), before);
    writeQueue.drain();
    EXPECT_FALSE(folder.exists(u"network-sessions.json"_s));
}

TEST_F(TrafficStoreFlushing, AFullTailOrAnOutOfOrderRowRewritesTheUsageFile)
{
    const double now = clock.now().secondsSince1970();
    QByteArray tail;
    for (int n = 0; n < 239; ++n)
        tail += rowLine(usageRow(now - 1000 + n, 1)) + "\n";
    folder.write(u"usage-tail.jsonl"_s, tail);
    const auto store = makeStore();
    ASSERT_EQ(store->usageTailRows(), 239);

    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    step(*store, 30, 10);
    EXPECT_EQ(store->usageTailRows(), 240);
    EXPECT_EQ(tailLines().size(), 240);

    step(*store, 30, 10);
    EXPECT_EQ(store->usageTailRows(), 0);
    writeQueue.drain();
    EXPECT_FALSE(folder.exists(u"usage-tail.jsonl"_s));
    EXPECT_EQ(TrafficStore::loadUsage(folder.path(), true, true).size(), 241);

    // A row dated before the last one makes the history sorted again and rewritten whole.
    bytes += 5;
    store->applySample(sample({row(10, u"curl"_s, bytes, 0)}));
    store->flushPending(Date::fromSecondsSince1970(now - 5000));
    EXPECT_EQ(store->usage().first().received, 5u);
    EXPECT_EQ(store->usageTailRows(), 0);
}

TEST_F(TrafficStoreFlushing, MeteredNetworksMarkTheirRows)
{
    const auto store = makeStore();
    store->pathChanged(true, true, u"Wi-Fi"_s);
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    step(*store, 30, 10);
    ASSERT_EQ(store->usage().size(), 1);
    EXPECT_EQ(store->usage().first().metered, true);
    EXPECT_TRUE(tailLines().first().contains("\"metered\":true"));
}

TEST_F(TrafficStoreFlushing, StopFlushesAndWaitsForTheWrites)
{
    const auto store = makeStore();
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    step(*store, 5, 10);
    store->stop();
    EXPECT_EQ(TrafficStore::loadUsage(folder.path(), false, true).size(), 1);
}

TEST_F(TrafficStoreFlushing, WriteFailuresSurfaceAsTheActionError)
{
    const auto store = makeStore();
    QDir(folder.path()).mkdir(u"sleeps.json"_s); // a folder where the file should go
    store->noteSleep();
    clock.advance(10);
    store->handleWake();
    writeQueue.drain();
    QCoreApplication::processEvents();
    ASSERT_TRUE(store->actionError());
    EXPECT_TRUE(store->actionError()->startsWith(u"Could not save local data: "_s));
}

TEST_F(TrafficStoreFlushing, CSVHoldsTheHistoryWithoutAllowanceRows)
{
    EXPECT_EQ(TrafficStore::usageCSV({}), "timestamp,download_bytes,upload_bytes\n");
    UsageEntry first = UsageEntry::make(Date::fromSecondsSince1970(1'750'000'000), 10, 2);
    UsageEntry allowance = first;
    allowance.allowanceOnly = true;
    const UsageEntry second = UsageEntry::make(Date::fromSecondsSince1970(1'750'000'030), 7, 0);
    EXPECT_EQ(TrafficStore::usageCSV({first, allowance, second}),
              "timestamp,download_bytes,upload_bytes\n"
              "2025-06-15T15:06:40Z,10,2\n"
              "2025-06-15T15:07:10Z,7,0");
}

TEST_F(TrafficStoreFlushing, ResetStartsANewBudgetSession)
{
    const auto store = makeStore();
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    step(*store, 1, 100);
    store->resetSession();
    EXPECT_EQ(store->received(), 0u);
    EXPECT_EQ(store->usage().size(), 1);
    const std::optional<QUuid> first = store->budgetSession();
    ASSERT_TRUE(first);
    ASSERT_EQ(store->apps().size(), 1);
    EXPECT_EQ(store->apps().first().received, 0u);
    store->resetSession();
    EXPECT_NE(store->budgetSession(), first);
    EXPECT_EQ(store->usage().size(), 1);
    EXPECT_EQ(store->networkSessions().value(u"unknown"_s).budgetSession, store->budgetSession());
}

// --- Preferences ---

class TrafficStorePreferences : public TrafficStoreFixture
{
};

TEST_F(TrafficStorePreferences, ChangesAreSavedWithForeignMembersKept)
{
    folder.write(u"preferences.json"_s,
                 R"({"rules":{},"limitGB":5,"profile":"Work","autoHotspot":true,)"
                 R"("defaultAllow":false,"fromTheFuture":[1,2]})");
    const auto store = makeStore();
    int changes = 0;
    QObject::connect(store.get(), &TrafficStore::preferencesChanged, [&] { ++changes; });
    store->setPreferences(store->preferences());
    EXPECT_EQ(changes, 0);

    store->modifyPreferences([](SavedPreferences &p) { p.limitGB = 10; });
    EXPECT_GE(changes, 1);
    const QJsonObject saved = QJsonDocument::fromJson(folder.read(u"preferences.json"_s)).object();
    EXPECT_EQ(saved.value(u"limitGB"_s).toDouble(), 10.0);
    EXPECT_EQ(saved.value(u"fromTheFuture"_s).toArray().size(), 2);
    EXPECT_EQ(saved.value(u"schema"_s).toInt(), 1);
}

TEST_F(TrafficStorePreferences, OutsideWritesAreReloadedWithoutSaving)
{
    const auto store = makeStore();
    store->modifyPreferences([](SavedPreferences &p) { p.limitGB = 3; });
    const QByteArray ours = folder.read(u"preferences.json"_s);

    // The same bytes written again: the stamp moves but nothing is applied.
    folder.write(u"preferences.json"_s, ours);
    store->reloadPreferencesIfChanged();
    EXPECT_EQ(store->preferences().limitGB, 3.0);

    SavedPreferences outside = store->preferences();
    outside.limitGB = 42;
    outside.rules[u"Work"_s][u"process:curl"_s] = false;
    folder.write(u"preferences.json"_s, *outside.fileData({{u"extra"_s, 1}}));
    const QByteArray written = folder.read(u"preferences.json"_s);
    store->reloadPreferencesIfChanged();
    EXPECT_EQ(store->preferences().limitGB, 42.0);
    EXPECT_EQ(folder.read(u"preferences.json"_s), written); // applied, not saved
    EXPECT_EQ(store->cachedForeignPreferences().value(u"extra"_s).toInt(), 1);
}

TEST_F(TrafficStorePreferences, AFailedImportPutsThePreviousRecordBack)
{
    const auto store = makeStore();
    store->modifyPreferences([](SavedPreferences &p) { p.limitGB = 3; });
    // With the folder gone the file can be neither read nor written.
    ASSERT_TRUE(QDir(folder.path()).removeRecursively());
    SavedPreferences imported = store->preferences();
    imported.limitGB = 77;
    const Result<void> result = store->reload(imported);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.message().startsWith(u"Could not save local data: "_s));
    EXPECT_EQ(store->preferences().limitGB, 3.0);
}

TEST_F(TrafficStorePreferences, FileStampChangesWithEveryReplace)
{
    EXPECT_FALSE(TrafficStore::fileStamp(folder.file(u"none"_s)));
    folder.write(u"a"_s, "same");
    const auto first = TrafficStore::fileStamp(folder.file(u"a"_s));
    ASSERT_TRUE(first);
    ASSERT_TRUE(LocalFiles::writeAtomically(folder.file(u"a"_s), "same"));
    EXPECT_NE(TrafficStore::fileStamp(folder.file(u"a"_s)), first);
}

TEST_F(TrafficStorePreferences, NetworkCycleMirroring)
{
    const BudgetCycle monthly{BudgetPeriod::monthly, std::nullopt, std::nullopt};
    EXPECT_FALSE(TrafficStore::mirrorNetworkCycle(std::nullopt, std::nullopt, u"k"_s));
    const auto set = TrafficStore::mirrorNetworkCycle(std::nullopt, monthly, u"k"_s);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->value(u"k"_s), monthly);
    const auto removed = TrafficStore::mirrorNetworkCycle(set, std::nullopt, u"k"_s);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->isEmpty());
    const QMap<QString, int> entries{{u""_s, 1}, {u"unknown"_s, 2}, {u"k"_s, 3}};
    EXPECT_EQ(TrafficStore::knownNetworkEntries(entries), (QMap<QString, int>{{u"k"_s, 3}}));
}

TEST(TrafficStoreHelpers, SessionsOfOneNetwork)
{
    const QMap<QString, NetworkSession> sessions{{u"home"_s, NetworkSession(u"Home"_s, 1, 2)},
                                                 {u"cafe"_s, NetworkSession(u"Cafe"_s, 3, 4)}};
    EXPECT_EQ(TrafficStore::sessionsOfNetwork(sessions, u"cafe"_s),
              (QMap<QString, NetworkSession>{{u"cafe"_s, NetworkSession(u"Cafe"_s, 3, 4)}}));
    EXPECT_TRUE(TrafficStore::sessionsOfNetwork(sessions, u"unknown"_s).isEmpty());
    EXPECT_TRUE(TrafficStore::sessionsOfNetwork({}, u"home"_s).isEmpty());
}

TEST_F(TrafficStorePreferences, MeteredFlipSwitchesToEssentialsAndBack)
{
    folder.write(u"preferences.json"_s, R"({"rules":{},"limitGB":5,"profile":"Work",)"
                                        R"("autoHotspot":true,"defaultAllow":false})");
    const auto store = makeStore();
    store->pathChanged(true, false, u"Wi-Fi"_s);
    EXPECT_EQ(store->lastMetered(), false);
    store->pathChanged(true, true, u"Wi-Fi"_s);
    EXPECT_EQ(store->preferences().profile, NetworkProfile::essentials);
    EXPECT_EQ(store->preferences().autoProfileFrom, u"Work"_s);
    store->pathChanged(true, false, u"Wi-Fi"_s);
    EXPECT_EQ(store->preferences().profile, NetworkProfile::work);
    EXPECT_FALSE(store->preferences().autoProfileFrom);
}

} // namespace

namespace {

// --- Networks ---

class TrafficStoreNetworks : public TrafficStoreFlushing
{
};

TEST_F(TrafficStoreNetworks, TheSameNetworkOnlyRefreshesItsName)
{
    const auto store = makeStore();
    store->networkChanged(wifi(u"Home"_s));
    const QString key = store->networkKey();
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    step(*store, 1, 100);
    store->networkChanged(wifi(u"Home"_s));
    EXPECT_EQ(store->networkKey(), key);
    EXPECT_EQ(store->received(), 100u);
    EXPECT_TRUE(store->usage().isEmpty());
    EXPECT_TRUE(store->networkIdentified());
    EXPECT_EQ(store->networkName(), u"Home"_s);
}

TEST_F(TrafficStoreNetworks, SwitchingBackRestoresTheNetworksSessionAndBudget)
{
    const auto store = makeStore();
    const BudgetCycle weekly{BudgetPeriod::weekly, std::nullopt, std::nullopt};
    store->networkChanged(wifi(u"Home"_s));
    const QString home = store->networkKey();
    const Date homeSince = clock.now();
    store->modifyPreferences([&](SavedPreferences &p) {
        p.limitGB = 20;
        p.budgetCycle = weekly;
    });
    store->setNetworkProfile(u"Work"_s, home);
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    step(*store, 1, 700);

    clock.advance(60);
    store->networkChanged(wifi(u"Cafe"_s, u"10.0.0.1"_s));
    EXPECT_NE(store->networkKey(), home);
    EXPECT_EQ(store->received(), 0u);
    EXPECT_EQ(store->preferences().limitGB, 5.0);
    EXPECT_FALSE(store->preferences().budgetCycle);
    ASSERT_EQ(store->usage().size(), 1);
    EXPECT_EQ(store->usage().first().networkKey, home);
    EXPECT_EQ(store->networkSessions().value(home).received, 700u);

    store->setNetworkProfile(u"Unrestricted"_s, store->networkKey());
    store->networkChanged(wifi(u"Home"_s));
    EXPECT_EQ(store->received(), 700u);
    EXPECT_EQ(store->countStart(), homeSince);
    EXPECT_EQ(store->preferences().limitGB, 20.0);
    EXPECT_EQ(store->preferences().budgetCycle, weekly);
    EXPECT_EQ(store->preferences().profile, NetworkProfile::work);
    writeQueue.drain();
    const auto sessions = json::decodeBytes<QMap<QString, NetworkSession>>(
            folder.read(u"network-sessions.json"_s));
    ASSERT_TRUE(sessions);
    EXPECT_EQ(sessions->size(), 2);
}

TEST_F(TrafficStoreNetworks, TheFirstNetworkKeepsTheSettingsOnlyWhenItWasCountedLast)
{
    SavedPreferences preferences;
    preferences.limitGB = 12;
    folder.write(u"preferences.json"_s, *preferences.fileData());
    UsageEntry last = UsageEntry::make(clock.now().addingSeconds(-60), 5, 5);
    last.networkKey = wifi(u"Home"_s).networkKey();
    folder.write(u"usage.json"_s, *json::encodeBytes(QList<UsageEntry>{last}));

    const auto store = makeStore();
    store->networkChanged(wifi(u"Home"_s));
    EXPECT_EQ(store->preferences().limitGB, 12.0);

    TemporaryFolder other;
    other.write(u"preferences.json"_s, *preferences.fileData());
    other.write(u"usage.json"_s, *json::encodeBytes(QList<UsageEntry>{last}));
    const auto elsewhere = makeStore(true, true, other.path());
    elsewhere->networkChanged(wifi(u"Cafe"_s));
    EXPECT_EQ(elsewhere->preferences().limitGB, 5.0);
}

TEST_F(TrafficStoreNetworks, ExpensiveWiFiNamesBecomeHotspots)
{
    const auto store = makeStore();
    store->pathChanged(true, true, u"Wi-Fi"_s);
    for (int n = 0; n <= 50; ++n)
        store->saveHotspotNames(wifi(u"Phone %1"_s.arg(n)));
    EXPECT_EQ(store->hotspotNames().size(), 50);
    EXPECT_EQ(store->hotspotNames().first(), u"Phone 1"_s);
    store->pathChanged(true, false, u"Wi-Fi"_s);
    store->saveHotspotNames(wifi(u"Phone 50"_s));
    EXPECT_FALSE(store->hotspotNames().contains(u"Phone 50"_s));
    DiagnosticSnapshot wired = wifi(u"Phone 1"_s);
    wired.wiredInterface = u"eth0"_s;
    store->saveHotspotNames(wired);
    EXPECT_TRUE(store->hotspotNames().contains(u"Phone 1"_s));
    writeQueue.drain();
    EXPECT_EQ(json::decodeBytes<QStringList>(folder.read(u"hotspot-names.json"_s))->size(), 49);
}

TEST_F(TrafficStoreNetworks, MeteredByNameLooksAtEveryNetworkOfThatName)
{
    struct Case
    {
        const char *name;
        std::optional<NetworkCost> first;
        std::optional<NetworkCost> second;
        bool hotspot;
        bool expected;
    };
    const Case cases[] = {
            {"one metered", NetworkCost::metered, NetworkCost::automatic, false, true},
            {"both unmetered", NetworkCost::unmetered, NetworkCost::unmetered, true, false},
            {"unmetered and automatic, hotspot", NetworkCost::unmetered, std::nullopt, true, true},
            {"unmetered and automatic", NetworkCost::unmetered, std::nullopt, false, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryFolder own;
        QMap<QString, NetworkSession> sessions{{u"k1"_s, NetworkSession(u"Shared"_s, 0, 0)},
                                               {u"k2"_s, NetworkSession(u"Shared"_s, 0, 0)}};
        own.write(u"network-sessions.json"_s, *json::encodeBytes(sessions));
        SavedPreferences preferences;
        if (row.first)
            preferences.setCost(*row.first, u"k1"_s);
        if (row.second)
            preferences.setCost(*row.second, u"k2"_s);
        own.write(u"preferences.json"_s, *preferences.fileData());
        if (row.hotspot)
            own.write(u"hotspot-names.json"_s, R"(["Shared"])");
        const auto store = makeStore(true, true, own.path());
        EXPECT_EQ(store->isMeteredNetwork(u"Shared"_s, false), row.expected);
    }
}

TEST_F(TrafficStoreNetworks, AConfirmedSignatureMovesToItsNetwork)
{
    FakeWiFiClient wifiClient;
    wifiClient.names.insert(u"wlan0"_s);
    wifiClient.networks.insert(u"wlan0"_s, u"Home"_s);
    const ProfileNetworkPath::Route route{std::nullopt, u"sig"_s, u"wlan0"_s, u"192.168.1.1"_s,
                                          std::nullopt};
    QMap<QString, NetworkSession> sessions{{u"other"_s, NetworkSession(u"Old"_s, 0, 0)}};
    sessions[u"other"_s].routeSignature = u"sig"_s;
    folder.write(u"network-sessions.json"_s, *json::encodeBytes(sessions));
    TrafficStore::Dependencies deps = dependencies();
    deps.wifi = &wifiClient;
    deps.liveRoute = [&] { return std::optional(route); };
    TrafficStore store(std::move(deps), {folder.path(), false, true, true});
    store.confirmRouteSignature(wifi(u"Home"_s));
    const QString key = wifi(u"Home"_s).networkKey();
    EXPECT_EQ(store.networkSessions().value(key).routeSignature, u"sig"_s);
    EXPECT_FALSE(store.networkSessions().value(u"other"_s).routeSignature);
    EXPECT_EQ(store.confirmedRouteRevision(), 1);
}

TEST_F(TrafficStoreNetworks, OnlyTheThreeScopesAreAccepted)
{
    const auto store = makeStore();
    store->setTrafficScope(u"WiFi"_s);
    EXPECT_FALSE(store->preferences().trafficScope);
    store->setTrafficScope(u"wifi"_s);
    EXPECT_EQ(store->preferences().trafficScope, u"wifi"_s);
}

} // namespace

namespace {

class TrafficStoreViews : public TrafficStoreSampling
{
};

TEST_F(TrafficStoreViews, HiddenViewsHearNothingUntilTheyShowAgain)
{
    const auto store = makeStore();
    bool hidden = true;
    store->setViewsAreHidden([&hidden] { return hidden; });
    int apps = 0;
    int rates = 0;
    QObject::connect(store.get(), &TrafficStore::appsChanged, [&] { ++apps; });
    QObject::connect(store.get(), &TrafficStore::ratesChanged, [&] { ++rates; });
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    clock.advance(1);
    store->applySample(sample({row(10, u"curl"_s, 50, 0)}));
    EXPECT_EQ(apps, 0);
    EXPECT_EQ(store->received(), 50u); // written all the same
    hidden = false;
    clock.advance(1);
    store->applySample(sample({row(10, u"curl"_s, 50, 0)}));
    EXPECT_EQ(apps, 1);
    EXPECT_GE(rates, 1);
}

TEST_F(TrafficStoreViews, LegacyHotspotNamesBecomeMeteredNetworks)
{
    QMap<QString, NetworkSession> sessions{{u"k1"_s, NetworkSession(u"Phone"_s, 0, 0)},
                                           {u"k2"_s, NetworkSession(u"Phone"_s, 0, 0, false)},
                                           {u"k3"_s, NetworkSession(u"Tablet"_s, 0, 0)}};
    folder.write(u"network-sessions.json"_s, *json::encodeBytes(sessions));
    SavedPreferences preferences;
    preferences.setCost(NetworkCost::unmetered, u"k3"_s);
    folder.write(u"preferences.json"_s, *preferences.fileData());
    const auto store = makeStore();
    EXPECT_EQ(store->migrateHotspotNames({u"Phone"_s, u"Tablet"_s, u"Watch"_s}),
              QStringList{u"Watch"_s});
    EXPECT_EQ(store->preferences().cost(u"k1"_s), NetworkCost::metered);
    EXPECT_EQ(store->preferences().cost(u"k2"_s), NetworkCost::automatic);
    EXPECT_EQ(store->preferences().cost(u"k3"_s), NetworkCost::unmetered);
}

} // namespace

namespace {

class TrafficStoreUnreadableFiles : public TrafficStoreFlushing
{
};

TEST_F(TrafficStoreUnreadableFiles, AreNeverWrittenOver)
{
    // Paths that open but cannot be read, even by root.
    QDir(folder.path()).mkdir(u"usage.json"_s);
    QDir(folder.path()).mkdir(u"network-sessions.json"_s);
    const auto store = makeStore();
    store->applySample(sample({row(10, u"curl"_s, 0, 0)}));
    step(*store, 30, 10);
    step(*store, 3600, 10); // an hour on: a rewrite would be due
    writeQueue.drain();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo(folder.file(u"usage.json"_s)).isDir());
    EXPECT_FALSE(folder.exists(u"usage.json.corrupt"_s));
    EXPECT_EQ(tailLines().size(), 2);
    EXPECT_TRUE(QFileInfo(folder.file(u"network-sessions.json"_s)).isDir());
    ASSERT_TRUE(store->actionError());
    EXPECT_TRUE(store->actionError()->contains(u"network-sessions.json"_s));
}

} // namespace

namespace {

// The store over the real sampler machinery, with a script standing in for the table.
class TrafficStoreMonitoring : public TrafficStoreFixture
{
protected:
    std::unique_ptr<NettopMonitor> sampler;
    QString launches() const { return QString::fromUtf8(folder.read(u"launches"_s)); }

    std::unique_ptr<TrafficStore> monitoringStore()
    {
        const QString tool = folder.file(u"tool"_s);
        folder.write(u"tool"_s, "#!/bin/sh\necho \"$@\" >> '" + folder.file(u"launches"_s).toUtf8()
                                        + "'\ncat '" ZORADUR_TRAFFIC_FIXTURES
                                          "/logging-samples.csv'\n");
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        sampler = std::make_unique<NettopMonitor>(NettopCommand(ToolPlatform::linuxOS, tool),
                                                  proxies, kinds, clock);
        TrafficStore::Dependencies deps = dependencies();
        deps.sampler = sampler.get();
        return std::make_unique<TrafficStore>(
                std::move(deps),
                TrafficStore::Options{folder.path(), true, true, true, folder.path()});
    }
};

TEST_F(TrafficStoreMonitoring, SamplesReachTheStoreOfTheCurrentGenerationOnly)
{
    folder.write(u"preferences.json"_s, R"({"rules":{},"limitGB":5,"profile":"Work",)"
                                        R"("autoHotspot":true,"defaultAllow":false,)"
                                        R"("trafficScope":"wifi"})");
    const auto store = monitoringStore();
    sampler->drainQueue();
    QCoreApplication::processEvents();
    // Three samples came while the main thread was busy: only the newest was applied.
    EXPECT_EQ(store->lastSample(), clock.now());
    EXPECT_EQ(store->previous().size(), 0);
    EXPECT_TRUE(launches().contains(u"--traffic wifi"_s));

    const QUuid before = store->sampleGeneration();
    store->setTrafficScope(u"external"_s);
    EXPECT_NE(store->sampleGeneration(), before);
    store->reportMonitoringError(u"old"_s, before);
    EXPECT_TRUE(store->errorText().isEmpty());
    store->reportMonitoringError(u"now"_s, store->sampleGeneration());
    EXPECT_EQ(store->errorText(), u"now"_s);
    store->stop();
    EXPECT_FALSE(sampler->isRunning());
}

} // namespace
