// How the traffic store turns the table's cumulative counters into usage: processes it sees
// for the first time, runs of the table that start again, and totals that always hold what
// the apps were credited with.
#include "TrafficStoreFixture.h"

#include "Support/QtPrinters.h"

#include <algorithm>
#include <random>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class TrafficStoreCounting : public TrafficStoreFixture
{
protected:
    void SetUp() override
    {
        addProcess(10, u"curl"_s);
        addProcess(11, u"wget"_s);
        addProcess(12, u"python3"_s);
    }

    static ProcessTraffic internet(qint32 pid, const QString &name, quint64 received,
                                   quint64 sent)
    {
        return ProcessTraffic{pid, name, received, sent,
                              {{u"tcp4 10.0.0.2:40000<->198.51.100.7:443"_s,
                                TrafficRoute::internet, u"en0"_s, received, sent}}};
    }

    // The sums of the pending per-app maps, received and sent.
    ByteCount pendingAppBytes(const TrafficStore &store) const
    {
        quint64 total = 0;
        quint64 sent = 0;
        for (const quint64 bytes : store.pending().apps)
            total = saturatingAdd(total, bytes);
        for (const quint64 bytes : store.pending().appsSent)
            sent = saturatingAdd(sent, bytes);
        return {saturatingSub(total, sent), sent};
    }
};

// Each case starts a store, primes it with the first step and applies the others a second
// apart; what the apps were credited with in the end is the case's answer.
TEST_F(TrafficStoreCounting, ProcessesSeenForTheFirstTimeCountFromZero)
{
    struct Start
    {
        qint32 pid;
        QString name;
        double secondsAgo;
    };
    struct Step
    {
        Step(QList<ProcessTraffic> rows, bool startsRun = false, QList<Start> starts = {})
            : rows(std::move(rows))
            , startsRun(startsRun)
            , starts(std::move(starts))
        {
        }
        QList<ProcessTraffic> rows;
        bool startsRun;
        QList<Start> starts; // processes that start (or take a pid over) before the step
    };
    struct Case
    {
        const char *name;
        QList<Step> steps;
        QMap<QString, quint64> apps;
        QMap<QString, quint64> appsSent;
    };
    const auto curl = [](quint64 received) { return internet(10, u"curl"_s, received, 0); };
    const Case cases[] = {
        // A script that ran for an hour opens its first socket and sends 5 MB at once.
        {"a burst in the first second, then idle",
         {{{curl(0)}},
          {{curl(0), internet(12, u"python3"_s, 0, 5'000'000)}},
          {{curl(0), internet(12, u"python3"_s, 0, 5'000'000)}},
          {{curl(0), internet(12, u"python3"_s, 0, 5'000'000)}}},
         {{u"curl"_s, 0}, {u"python3"_s, 5'000'000}},
         {{u"curl"_s, 0}, {u"python3"_s, 5'000'000}}},
        // The kernel had received 13.5 MB of a rate-limited download by the first reading.
        {"a buffered first second",
         {{{curl(0)}},
          {{internet(12, u"python3"_s, 13'500'000, 20'000)}},
          {{internet(12, u"python3"_s, 17'000'000, 30'000)}},
          {{internet(12, u"python3"_s, 20'000'000, 40'000)}}},
         {{u"python3"_s, 20'040'000}},
         {{u"python3"_s, 40'000}}},
        {"a process that lives less than one tick",
         {{{curl(0)}},
          {{curl(0), internet(13, u"nc"_s, 700'000, 1'000)}, false, {{13, u"nc"_s, 0.2}}},
          {{curl(0)}}},
         {{u"curl"_s, 0}, {u"nc"_s, 701'000}},
         {{u"curl"_s, 0}, {u"nc"_s, 1'000}}},
        // The new holder of the pid read as started before the previous sample: start times
        // are only as exact as the kernel's boot time, a whole second.
        {"a pid reused between ticks",
         {{{curl(0)}},
          {{curl(1'000)}},
          {{internet(10, u"ssh"_s, 300, 20)}, false, {{10, u"ssh"_s, 1.2}}}},
         {{u"curl"_s, 1'000}, {u"ssh"_s, 320}},
         {{u"curl"_s, 0}, {u"ssh"_s, 20}}},
        // The new run's first reading holds what a process moved before the run: only a
        // process that began after the previous sample counts there.
        {"the sampler restarting",
         {{{curl(0)}},
          {{curl(1'000)}},
          {{curl(1'500), internet(11, u"wget"_s, 9'000'000, 0), internet(13, u"aria2c"_s, 4'000, 0)},
           true,
           {{13, u"aria2c"_s, 0.5}}},
          {{curl(1'600), internet(11, u"wget"_s, 9'000'100, 0),
            internet(13, u"aria2c"_s, 4'000, 0)}}},
         {{u"aria2c"_s, 4'000}, {u"curl"_s, 1'600}, {u"wget"_s, 100}},
         {{u"aria2c"_s, 0}, {u"curl"_s, 0}, {u"wget"_s, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const auto store = makeStore();
        for (qsizetype i = 0; i < c.steps.size(); ++i) {
            const Step &step = c.steps.at(i);
            if (i > 0)
                clock.advance(1);
            for (const Start &start : step.starts)
                addProcess(start.pid, start.name, start.secondsAgo);
            TrafficSnapshot snapshot = sample(step.rows);
            snapshot.startsRun = step.startsRun;
            store->applySample(snapshot);
        }
        EXPECT_EQ(store->pending().apps, c.apps);
        EXPECT_EQ(store->pending().appsSent, c.appsSent);
    }
}

// What the interface counters saw decides the totals, but never below what the apps moved:
// the counters miss traffic of interfaces they do not count, and tunnel bytes only reach
// them inside their carrier's traffic.
TEST_F(TrafficStoreCounting, TotalsHoldWhatTheAppsMovedWithoutCountingItTwice)
{
    const auto en0 = [](quint64 received) {
        return std::optional<InterfaceReadings>(InterfaceReadings{{u"en0"_s, {received, 0}}});
    };
    const auto tunnel = [](quint64 received) {
        return ProcessTraffic{10, u"curl"_s, received, 0,
                              {{u"tcp4 10.8.0.2:40000<->198.51.100.7:443"_s,
                                TrafficRoute::tunnel, u"tun0"_s, received, 0}}};
    };
    const auto curl = [](quint64 received) { return internet(10, u"curl"_s, received, 0); };
    struct Case
    {
        const char *name;
        bool withCounters;
        // One reading and one row per sample; the first sample primes.
        QList<std::optional<InterfaceReadings>> readings;
        QList<ProcessTraffic> rows;
        quint64 received;
    };
    const Case cases[] = {
        {"no counters, tunnel bytes", false, {}, {tunnel(0), tunnel(1'000)}, 1'000},
        {"the interfaces saw less", true, {en0(0), en0(200)}, {curl(0), curl(1'000)}, 1'000},
        {"the interfaces saw more", true, {en0(0), en0(1'500)}, {curl(0), curl(1'000)}, 1'500},
        {"the interfaces saw it a sample earlier", true, {en0(0), en0(1'000), en0(1'000)},
         {curl(0), curl(0), curl(1'000)}, 1'000},
        // The reading after the gap spans it: the bytes taken meanwhile are in it again.
        {"a missing reading", true, {en0(0), std::nullopt, en0(1'000)},
         {curl(0), curl(1'000), curl(1'000)}, 1'000},
        {"a missing reading, then more", true, {en0(0), std::nullopt, en0(1'700)},
         {curl(0), curl(1'000), curl(1'500)}, 1'700},
        // A reading of another set of interfaces moves the baseline past the gap.
        {"an incomparable reading", true,
         {en0(0), InterfaceReadings{{u"en0"_s, {900, 0}}, {u"en1"_s, {0, 0}}},
          InterfaceReadings{{u"en0"_s, {1'200, 0}}, {u"en1"_s, {0, 0}}}},
         {curl(0), curl(1'000), curl(1'300)}, 1'300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        withCounters = c.withCounters;
        counters.readings = c.readings;
        counters.reads = 0;
        const auto store = makeStore();
        for (qsizetype i = 0; i < c.rows.size(); ++i) {
            if (i > 0)
                clock.advance(1);
            store->applySample(sample({c.rows.at(i)}));
        }
        EXPECT_EQ(store->received(), c.received);
        EXPECT_EQ(store->pending().received, c.received);
        EXPECT_EQ(pendingAppBytes(*store).received, c.rows.constLast().received);
    }
}

// A day of a busy machine's table, made the same way on every run in the shapes the sampler
// prints: programs start and end (some taking a pid over), open their first socket long after
// they started, send bursts, keep local and tunnel sockets, and one carries a VPN; traffic on
// an interface the counters do not count, readings that lag, go missing or change their set
// of interfaces, a sampler that starts again now and then, a sleep and a clock set back.
TEST_F(TrafficStoreCounting, NoUsageRowHoldsMoreForItsAppsThanItsTotalOverADay)
{
    struct Simulated
    {
        qint32 pid;
        QString name;
        quint64 closedReceived = 0;
        quint64 closedSent = 0;
        QList<ConnectionTraffic> sockets;

        ProcessTraffic row() const
        {
            ProcessTraffic traffic{pid, name, closedReceived, closedSent, sockets};
            for (const ConnectionTraffic &socket : sockets) {
                traffic.received += socket.received;
                traffic.sent += socket.sent;
            }
            return traffic;
        }
    };
    const QStringList programs{u"firefox"_s, u"python3"_s, u"curl"_s,      u"ssh"_s,
                               u"apt"_s,     u"spotify"_s, u"syncthing"_s, u"git"_s};
    std::mt19937 random(20'240'611);
    const auto chance = [&](unsigned perMille) { return random() % 1000 < perMille; };
    const auto upTo = [&](quint64 most) { return quint64(random()) % (most + 1); };
    int socketCount = 0;
    // Most sockets reach the internet over en0; some go over an interface the counters do
    // not count, some stay local and some go through the VPN.
    const auto openSocket = [&](quint64 already) {
        const unsigned kind = random() % 10;
        const TrafficRoute route = kind < 7 ? TrafficRoute::internet
                : kind < 9                 ? TrafficRoute::local
                                           : TrafficRoute::tunnel;
        const QString interface = kind == 6 ? u"vnet0"_s
                : route == TrafficRoute::tunnel ? u"tun0"_s
                                                : u"en0"_s;
        return ConnectionTraffic{u"tcp4 10.0.0.2:%1<->198.51.100.7:443"_s.arg(++socketCount),
                                 route, interface, already, already / 8};
    };

    withCounters = true;
    proxies.setCarrierPIDs({99});
    addProcess(99, u"openvpn"_s);
    QList<Simulated> live{{99, u"openvpn"_s, 0, 0, {openSocket(0)}}};
    live.first().sockets.first() = {u"udp4 10.0.0.2:1194<->203.0.113.9:1194"_s,
                                    TrafficRoute::internet, u"en0"_s, 0, 0};
    qint32 nextPid = 100;
    QList<qint32> freed;
    ByteCount en0;
    ByteCount late; // bytes the counters show only in the next reading
    bool withEn1 = false;
    const auto store = makeStore();

    QList<QString> violations;
    const auto check = [&](const UsageEntry &row, const QString &where) {
        quint64 apps = 0;
        quint64 appsSent = 0;
        for (auto app = row.apps.cbegin(); app != row.apps.cend(); ++app) {
            apps = saturatingAdd(apps, *app);
            const quint64 sent = row.appsSent ? row.appsSent->value(app.key()) : 0;
            appsSent = saturatingAdd(appsSent, sent);
            if (sent > *app)
                violations.append(where + u": "_s + app.key() + u" sent more than it moved"_s);
        }
        if (apps > row.total() || appsSent > row.sent || apps - appsSent > row.received)
            violations.append(u"%1: apps %2 (sent %3), row %4/%5"_s.arg(where)
                                      .arg(apps)
                                      .arg(appsSent)
                                      .arg(row.received)
                                      .arg(row.sent));
    };

    double second = 0;
    while (second < 86'400 && violations.size() < 5) {
        // A sample a second while the app keeps up; when it falls behind, the mailbox hands
        // it only the newest, seconds later, and now and then none for longer than a
        // baseline lasts.
        const double step = chance(5) ? 40 : chance(400) ? 1 : chance(350) ? 2 : 5;
        second += step;
        if (second >= 43'200 && second < 43'200 + step) {
            store->noteSleep();
            clock.advance(600);
            store->handleWake();
        } else if (second >= 60'000 && second < 60'000 + step) {
            clock.set(clock.now().addingSeconds(-5));
        }
        clock.advance(step);

        if (chance(40)) {
            const qint32 pid = !freed.isEmpty() && chance(300) ? freed.takeFirst() : nextPid++;
            const QString name = programs.at(qsizetype(random() % programs.size()));
            // Half of them ran long before their first socket; some took a pid over whose
            // start time reads as before the previous sample.
            addProcess(pid, name, chance(500) ? 3600 : 0.3);
            if (pid % 7 == 0)
                owners.insert(pid, u"/opt/Browser"_s);
            else
                owners.remove(pid);
            // A first reading of up to 20 MB: a burst, or a download the kernel buffered.
            live.append({pid, name, 0, 0, {openSocket(chance(200) ? upTo(20'000'000) : upTo(50'000))}});
            const ConnectionTraffic &first = live.constLast().sockets.constFirst();
            if (first.interface == "en0"_L1)
                en0 = {en0.received + first.received, en0.sent + first.sent};
        }

        ByteCount moved; // over en0, as its counters see it
        for (Simulated &process : live) {
            for (ConnectionTraffic &socket : process.sockets) {
                if (!chance(300))
                    continue;
                const quint64 received = chance(50) ? upTo(5'000'000) : upTo(50'000);
                const quint64 sent = upTo(received / 4 + 1'000);
                socket.received += received;
                socket.sent += sent;
                if (socket.interface == "en0"_L1) {
                    moved = {moved.received + received, moved.sent + sent};
                } else if (socket.route == TrafficRoute::tunnel) {
                    // The carrier sends it over en0, wrapped.
                    ConnectionTraffic &carried = live.first().sockets.first();
                    carried.received += received + received / 20;
                    carried.sent += sent + sent / 20;
                    moved = {moved.received + received + received / 20,
                             moved.sent + sent + sent / 20};
                }
            }
            if (process.pid != 99 && chance(10))
                process.sockets.append(openSocket(0));
            if (process.sockets.size() > 1 && chance(20)) {
                process.closedReceived += process.sockets.first().received;
                process.closedSent += process.sockets.first().sent;
                process.sockets.removeFirst();
            }
        }
        for (qsizetype i = live.size() - 1; i > 0; --i) {
            if (chance(5)) {
                freed.append(live.at(i).pid);
                live.removeAt(i);
            }
        }

        // Name lookups and other users' traffic reach the counters but no socket of the table.
        moved = {moved.received + upTo(20'000), moved.sent + upTo(5'000)};
        const ByteCount lateNow{upTo(moved.received / 3), upTo(moved.sent / 3)};
        en0 = {en0.received + late.received + moved.received - lateNow.received,
               en0.sent + late.sent + moved.sent - lateNow.sent};
        late = lateNow;
        if (chance(10))
            withEn1 = !withEn1;
        std::optional<InterfaceReadings> reading = InterfaceReadings{{u"en0"_s, en0}};
        if (withEn1)
            reading->insert(u"en1"_s, {});
        if (chance(30))
            reading.reset();
        counters.readings = {reading};
        counters.reads = 0;

        // A new run of the sampler forgets the sockets that closed before it.
        TrafficSnapshot snapshot = sample({});
        snapshot.startsRun = chance(1);
        for (Simulated &process : live) {
            if (snapshot.startsRun)
                process.closedReceived = process.closedSent = 0;
            snapshot.processes.append(process.row());
        }
        const qsizetype rows = store->usage().size();
        store->applySample(snapshot);
        if (store->usage().size() > rows)
            check(store->usage().constLast(), u"row at second %1"_s.arg(second));
        const ByteCount apps = pendingAppBytes(*store);
        if (apps.received > store->pending().received || apps.sent > store->pending().sent)
            violations.append(u"pending at second %1"_s.arg(second));
    }
    store->flushPending(clock.now());
    for (const UsageEntry &row : store->usage())
        check(row, u"stored row at %1"_s.arg(row.date.secondsSince1970(), 0, 'f', 0));
    EXPECT_EQ(violations, QList<QString>{});
    EXPECT_GT(store->usage().size(), 2'500);
}

} // namespace
