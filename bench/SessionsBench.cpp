// What the work sessions cost where they run most often: the two-second tick over a busy
// machine (traffic rows, running agent sessions, real /proc reads of CPU time), a rescan of
// the agent process tree over a thousand processes, and one socket read of agent processes.
#include "Agents/AgentProcessTree.h"
#include "Awake/SessionStore.h"
#include "FakeProcessSource.h"
#include "Models/UserDefaults.h"
#include "Platform/Clock.h"
#include "Platform/Linux/LinuxSocketReader.h"
#include "Platform/Linux/UnavailableForkWatcher.h"
#include "Platform/PowerAssertions.h"
#include "Platform/PowerSources.h"
#include "Traffic/AppTraffic.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

class BenchClock final : public Clock
{
public:
    Date now() const override { return m_now; }
    double monotonicSeconds() const override { return m_now.secondsSince1970(); }
    void advance(double seconds) { m_now = m_now.addingSeconds(seconds); }

private:
    Date m_now = Date::fromSecondsSince1970(1'750'000'000);
};

class NoAssertions final : public PowerAssertions
{
public:
    std::unique_ptr<SleepAssertion> create(const QString &, bool) override
    {
        return std::make_unique<SleepAssertion>(QList<SleepAssertion::Grant>{[] { }});
    }
};

class SteadyPower final : public PowerSources
{
public:
    PowerState current() const override { return {80, true, u"nominal"_s, false}; }
    std::unique_ptr<PowerSourceWatcher> watch(std::function<void()>) override { return {}; }
};

// Live processes of this machine, the newest first (agents are not the system's first
// processes, whose trees are the whole machine), repeated when there are fewer than asked.
QList<qint32> livePids(qsizetype count)
{
    QList<qint32> pids;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint32 pid = entry.toInt(&ok);
        if (ok && pid > 2)
            pids.prepend(pid);
    }
    QList<qint32> chosen;
    for (qsizetype i = 0; i < count && !pids.isEmpty(); ++i)
        chosen.append(pids.at(i % pids.size()));
    return chosen;
}

void Tick(benchmark::State &state)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(u"defaults.ini"_s));
    BenchClock clock;
    NoAssertions assertions;
    SteadyPower power;
    SessionStore store({.directory = QString(),
                        .defaults = defaults,
                        .clock = clock,
                        .assertions = assertions,
                        .power = power});
    const QList<qint32> pids = livePids(300);
    // Ten hooked runs, each with its own agent process.
    for (int i = 0; i < 10; ++i) {
        AgentEvent event;
        event.kind = AgentEvent::Kind::working;
        event.agent = u"codex"_s;
        event.session = u"run"_s + QString::number(i);
        event.pid = pids.at(i);
        event.time = clock.now();
        store.handleAgentEvent(event);
    }
    // Two hundred rows over the three hundred processes, a few of them agents'.
    QList<AppTraffic> rows;
    for (int i = 0; i < 200; ++i) {
        AppTraffic row;
        row.id = i % 20 == 0 ? u"process:codex"_s : u"app.number"_s + QString::number(i);
        row.name = i % 20 == 0 ? u"codex"_s : u"App "_s + QString::number(i);
        row.processIDs = {pids.at((i * 3) % pids.size()), pids.at((i * 3 + 1) % pids.size())};
        row.downloadRate = 1000.0 * (i % 7);
        row.uploadRate = 100.0 * (i % 5);
        rows.append(row);
    }
    store.start(AwakeMode::untilQuiet(std::nullopt, u"Downloads"_s), clock.now());
    for (auto _ : state) {
        clock.advance(2);
        store.tick(rows, {}, clock.now(), 2);
    }
}
BENCHMARK(Tick)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(20)
        ->ComputeStatistics("p95", [](const std::vector<double> &v) {
            std::vector<double> sorted = v;
            std::sort(sorted.begin(), sorted.end());
            return sorted.at(size_t(double(sorted.size() - 1) * 0.95));
        });

// A thousand processes under a few shells and agents, rescanned as the coordinator's queue
// does it.
void Rescan(benchmark::State &state)
{
    BenchClock clock;
    test::FakeProcessSource source;
    for (qint32 pid = 2; pid < 1002; ++pid) {
        const bool agent = pid % 100 == 0;
        source.add(pid, pid % 10 == 0 ? 1 : pid - 1, agent ? u"codex"_s : u"proc"_s,
                   clock.now(), agent ? u"/usr/bin/codex"_s : u"/usr/bin/proc"_s);
    }
    AgentProcessTree tree(source, clock, std::make_unique<UnavailableForkWatcher>());
    for (auto _ : state) {
        clock.advance(6);
        tree.rescan(clock.now());
        benchmark::DoNotOptimize(tree.currentRoots());
    }
}
BENCHMARK(Rescan)->Unit(benchmark::kMillisecond);

void SocketRead(benchmark::State &state)
{
    const QList<qint32> pids = livePids(50);
    for (auto _ : state)
        benchmark::DoNotOptimize(
                LinuxSocketReader::readNow(pids, u"/proc"_s, Date::fromSecondsSince1970(0)));
}
BENCHMARK(SocketRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
