// What the traffic store costs where it runs most often: applying one sample of a busy
// machine, answering a month's budget over a year of rows, loading a year of usage files,
// and the memory a year of rows takes.
#include "BenchStandIns.h"
#include "FilterModel/AgentIdentity.h"
#include "Traffic/AppDisplayNames.h"
#include "Models/JsonCoding.h"
#include "Models/LocalFiles.h"
#include "Models/ProxyRouting.h"
#include "Models/SerialQueue.h"
#include "Platform/AppBundles.h"
#include "Platform/Clock.h"
#include "Platform/DisplayNames.h"
#include "Platform/InterfaceKinds.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Platform/ProcessTable.h"
#include "Traffic/TrafficStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <memory>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using namespace zoradur::bench;

// Every process started an hour before the clock's start.
class OldProcesses final : public ProcessTable
{
public:
    std::optional<ProcessRecord> record(qint32 pid) const override
    {
        return ProcessRecord{pid, 1, 1000, u"p"_s, 1'749'996'400'000'000};
    }
    std::optional<QString> executablePath(qint32 pid) const override
    {
        return u"/usr/bin/tool%1"_s.arg(pid % 120);
    }
    std::optional<QStringList> arguments(qint32) const override { return {}; }
    QList<qint32> processIds() const override { return {}; }
};

struct Harness
{
    BenchClock clock;
    LocalFiles localFiles;
    SerialQueue writeQueue{u"co.orvel.zoradur.usage-write"_s};
    PrefixKinds kinds;
    ProxyRouting proxies;
    NoAgents agents;
    NoBundles bundles;
    BaseNames names;
    AppDisplayNames displayNames{names};
    OldProcesses processes;
    QTemporaryDir folder;

    std::unique_ptr<TrafficStore> store(bool recordHistory = true)
    {
        TrafficStore::Dependencies deps{.clock = clock,
                                        .localFiles = localFiles,
                                        .writeQueue = writeQueue,
                                        .interfaceKinds = kinds,
                                        .proxies = proxies,
                                        .agents = agents,
                                        .bundles = bundles,
                                        .displayNames = displayNames};
        deps.processes = &processes;
        return std::make_unique<TrafficStore>(
                std::move(deps), TrafficStore::Options{folder.path(), false, recordHistory, true});
    }
};

// 300 processes with 2,000 sockets between them. Every `mixedEvery`-th process also has
// local and tunnel sockets, which the store splits socket by socket; the others only reach
// the internet.
TrafficSnapshot busySample(Date at, quint64 step, int mixedEvery)
{
    TrafficSnapshot sample{at, {}};
    int socket = 0;
    for (qint32 pid = 1; pid <= 300; ++pid) {
        ProcessTraffic process{pid, u"tool%1"_s.arg(pid % 120), 0, 0, {}};
        const int sockets = pid <= 200 ? 7 : 6;
        for (int n = 0; n < sockets && socket < 2000; ++n, ++socket) {
            const bool mixed = pid % mixedEvery == 0;
            const TrafficRoute route = !mixed ? TrafficRoute::internet
                    : n % 3 == 0              ? TrafficRoute::local
                    : n % 3 == 1              ? TrafficRoute::tunnel
                                              : TrafficRoute::internet;
            const quint64 bytes = step * quint64(100 + socket);
            process.connections.append({u"tcp4 10.0.0.2:%1<->1.2.3.4:443"_s.arg(socket), route,
                                        route == TrafficRoute::tunnel ? u"tun0"_s : u"eth0"_s,
                                        bytes, bytes / 4});
            process.received += bytes;
            process.sent += bytes / 4;
        }
        sample.processes.append(process);
    }
    return sample;
}

void ApplySample(benchmark::State &state)
{
    Harness harness;
    const auto store = harness.store();
    const int mixedEvery = int(state.range(0));
    quint64 step = 1;
    store->applySample(busySample(harness.clock.now(), step, mixedEvery));
    for (auto _ : state) {
        state.PauseTiming();
        harness.clock.advance(1);
        const TrafficSnapshot sample = busySample(harness.clock.now(), ++step, mixedEvery);
        state.ResumeTiming();
        store->applySample(sample);
    }
    harness.writeQueue.drain();
}
BENCHMARK(ApplySample)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

// What the start-time reads of one sample cost on this machine: the store asks for the start
// time of every process in every sample.
void LinuxStartTimes(benchmark::State &state)
{
    const LinuxProcessTable table;
    const QList<qint32> pids = table.processIds();
    for (auto _ : state) {
        for (const qint32 pid : pids)
            benchmark::DoNotOptimize(table.startTime(pid));
    }
    state.counters["processes"] = double(pids.size());
}
BENCHMARK(LinuxStartTimes)->Unit(benchmark::kMicrosecond);

// One row every 30 seconds for a year, on two networks, with three apps each.
QList<UsageEntry> yearOfRows(Date end, qsizetype count)
{
    QList<UsageEntry> rows;
    rows.reserve(count);
    const Date start = end.addingSeconds(-30.0 * double(count));
    for (qsizetype n = 0; n < count; ++n) {
        UsageEntry row = UsageEntry::make(start.addingSeconds(30.0 * double(n)), 1000, 200);
        row.networkKey = n % 4 == 0 ? u"cafe"_s : u"home"_s;
        row.apps = {{u"Browser"_s, 800}, {u"Mail"_s, 300}, {u"curl"_s, 100}};
        rows.append(std::move(row));
    }
    return rows;
}

const BudgetCycle monthly{BudgetPeriod::monthly, std::nullopt, std::nullopt};

void PeriodUsageMonthCached(benchmark::State &state)
{
    Harness harness;
    const auto store = harness.store();
    store->setUsage(yearOfRows(harness.clock.now(), 1'051'200));
    benchmark::DoNotOptimize(store->periodUsage(u"home"_s, monthly, harness.clock.now()));
    for (auto _ : state)
        benchmark::DoNotOptimize(store->periodUsage(u"home"_s, monthly, harness.clock.now()));
}
BENCHMARK(PeriodUsageMonthCached)->Unit(benchmark::kMicrosecond);

// A miss: a network never asked before, so the month is summed from the rows.
void PeriodUsageMonthMiss(benchmark::State &state)
{
    Harness harness;
    const auto store = harness.store();
    store->setUsage(yearOfRows(harness.clock.now(), 1'051'200));
    benchmark::DoNotOptimize(store->allowanceUsage());
    int network = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
                store->periodUsage(u"net%1"_s.arg(++network), monthly, harness.clock.now()));
    }
}
BENCHMARK(PeriodUsageMonthMiss)->Unit(benchmark::kMicrosecond);

// Heap bytes in use, in kilobytes: unlike the resident size it does not hide memory that
// freed blocks of earlier runs leave to reuse.
qint64 residentKilobytes()
{
    return qint64(mallinfo2().uordblks / 1024);
}

// A compacted year as the store keeps it (daily rows after thirty days, hourly rows after a
// day, 30-second rows for the last day, on two networks) and a tail of 239 rows.
void LoadYear(benchmark::State &state)
{
    Harness harness;
    const Date now = harness.clock.now();
    QList<UsageEntry> rows;
    const auto add = [&rows](Date date, const QString &network) {
        UsageEntry row = UsageEntry::make(date, 1000, 200);
        row.networkKey = network;
        row.apps = {{u"Browser"_s, 800}, {u"Mail"_s, 300}, {u"curl"_s, 100}};
        rows.append(std::move(row));
    };
    for (const QString &network : {u"home"_s, u"cafe"_s}) {
        for (int day = 365; day > 30; --day)
            add(now.addingSeconds(-86400.0 * day), network);
        for (int hour = 30 * 24; hour > 24; --hour)
            add(now.addingSeconds(-3600.0 * hour), network);
    }
    for (int slot = 2880; slot > 240; --slot)
        add(now.addingSeconds(-30.0 * slot), u"home"_s);
    std::sort(rows.begin(), rows.end(),
              [](const UsageEntry &a, const UsageEntry &b) { return a.date < b.date; });
    QFile usage(QDir(harness.folder.path()).filePath(u"usage.json"_s));
    usage.open(QIODevice::WriteOnly);
    usage.write(*json::encodeBytes(rows));
    usage.close();
    QByteArray tail;
    for (int slot = 239; slot >= 1; --slot) {
        UsageEntry row = UsageEntry::make(now.addingSeconds(-30.0 * slot), 1000, 200);
        row.networkKey = u"home"_s;
        tail += *json::encodeBytes(row) + '\n';
    }
    QFile tailFile(QDir(harness.folder.path()).filePath(u"usage-tail.jsonl"_s));
    tailFile.open(QIODevice::WriteOnly);
    tailFile.write(tail);
    tailFile.close();
    rows.clear();
    rows.squeeze();
    const qint64 before = residentKilobytes();
    {
        const auto store = harness.store();
        state.counters["MB"] = double(residentKilobytes() - before) / 1024.0;
        state.counters["rows"] = double(store->usage().size() + store->allowanceHistory().size());
    }
    for (auto _ : state) {
        const auto store = harness.store();
        benchmark::DoNotOptimize(store->usage().size());
    }
}
BENCHMARK(LoadYear)->Unit(benchmark::kMillisecond);

// The memory a year of 30-second rows takes in the store, as if none were ever compacted.
void YearInMemory(benchmark::State &state)
{
    for (auto _ : state) {
        Harness harness;
        const auto store = harness.store();
        const qint64 before = residentKilobytes();
        store->setUsage(yearOfRows(harness.clock.now(), 1'051'200));
        const qint64 after = residentKilobytes();
        benchmark::DoNotOptimize(store->usage().size());
        state.counters["MB"] = double(after - before) / 1024.0;
    }
}
BENCHMARK(YearInMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
