// What the diagnostics cost: a tool run through the runner, the cap on a tool that writes far
// too much, the main thread while many tools run, the parsers, a whole probe run and a whole
// check over fakes (main-thread CPU time only), an nl80211 reading and the stored form of the
// samples.
#include "CheckRig.h"
#include "HeapPeak.h"

#include "Diagnostics/CommandRunner.h"
#include "Diagnostics/RegexCaptures.h"
#include "Models/JsonCoding.h"
#include "Platform/Linux/Nl80211.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <time.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double mebibyte = 1024.0 * 1024.0;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

template<typename Done>
void spin(const Done &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

CommandResult runTool(const QString &path, const QStringList &arguments, double timeout,
                      qsizetype limit = CommandRunner::defaultLimit)
{
    QObject context;
    std::optional<CommandResult> result;
    CommandRunner::run(path, arguments, timeout, limit, &context,
                       [&](CommandResult done) { result = std::move(done); });
    spin([&] { return result.has_value(); });
    return *result;
}

// A whole sample of the fakes' healthy Wi-Fi laptop.
DiagnosticSnapshot takeSample()
{
    ProbeRig rig;
    std::optional<DiagnosticSnapshot> sample;
    rig.probe.sample(false, false, std::nullopt, &rig.probe,
                     [&](DiagnosticSnapshot s) { sample = std::move(s); });
    spin([&] { return sample.has_value(); });
    return *sample;
}

void RunnerTrue(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runTool(u"/bin/true"_s, {}, 5));
}
BENCHMARK(RunnerTrue)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true);

void RunnerCapsTwentyMebibytes(benchmark::State &state)
{
    qsizetype size = 0;
    double overCap = 0;
    for (auto _ : state) {
        const std::int64_t before = bench::heapInUse();
        bench::resetHeapPeak();
        const CommandResult result = runTool(
            u"/bin/sh"_s, {u"-c"_s, u"head -c 20971520 /dev/zero | tr '\\000' x"_s}, 30);
        size = result.output.size();
        // The text holds two bytes a character; the cap is on the bytes the tool wrote.
        overCap = (double(bench::heapPeak() - before) - double(size) * 2) / mebibyte;
    }
    state.counters["characters"] = double(size);
    state.counters["peak_MiB_beside_text"] = overCap;
}
BENCHMARK(RunnerCapsTwentyMebibytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void RunnerFiftyAtOnce(benchmark::State &state)
{
    double longest = 0;
    for (auto _ : state) {
        QObject context;
        int finished = 0;
        int started = 0;
        // One start a turn, as callers start their tools; all fifty run at once.
        std::function<void()> startNext = [&] {
            CommandRunner::run(u"/bin/sh"_s, {u"-c"_s, u"echo started; sleep 0.3"_s}, 5,
                               CommandRunner::defaultLimit, &context,
                               [&](const CommandResult &) { ++finished; });
            if (++started < 50)
                QTimer::singleShot(0, &context, startNext);
        };
        QTimer::singleShot(0, &context, startNext);
        QElapsedTimer gap;
        gap.start();
        while (finished < 50) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, gap.nsecsElapsed() / 1e6);
            gap.restart();
        }
    }
    state.counters["longest_main_thread_turn_ms"] = longest;
}
// The caller's share of one run: handing it over.
void RunnerHandOver(benchmark::State &state)
{
    QObject context;
    int finished = 0;
    int started = 0;
    for (auto _ : state) {
        CommandRunner::run(u"/bin/true"_s, {}, 5, CommandRunner::defaultLimit, &context,
                           [&](const CommandResult &) { ++finished; });
        ++started;
        state.PauseTiming();
        spin([&] { return finished == started; });
        state.ResumeTiming();
    }
}
BENCHMARK(RunnerHandOver)->Unit(benchmark::kMicrosecond);

BENCHMARK(RunnerFiftyAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void RegexCapturesCached(benchmark::State &state)
{
    const QString line = u"64 bytes from 1.1.1.1: icmp_seq=1 ttl=57 time=12.3 ms"_s;
    const QString pattern = u"time[=<]([0-9.]+)\\s*ms"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(regexCaptures(pattern, line));
}
BENCHMARK(RegexCapturesCached);

void ParseTenThousandPingLines(benchmark::State &state)
{
    QString output;
    for (int i = 1; i <= 10'000; ++i)
        output += u"64 bytes from 1.1.1.1: icmp_seq=%1 ttl=57 time=12.%2 ms\n"_s.arg(i).arg(i % 10);
    output += u"10000 packets transmitted, 10000 received, 0% packet loss, time 9999ms\n"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(DiagnosticProbe::parsePing(output, u"1.1.1.1"_s, 0.25, 1));
}
BENCHMARK(ParseTenThousandPingLines)->Unit(benchmark::kMillisecond);

void ProbeRunMainThread(benchmark::State &state)
{
    ProbeRig rig;
    double cpu = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        bool done = false;
        rig.probe.sample(false, false, std::nullopt, &rig.probe,
                         [&](const DiagnosticSnapshot &) { done = true; });
        spin([&] { return done; });
        cpu += threadSeconds() - start;
    }
    state.counters["main_thread_ms"] =
        benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(ProbeRunMainThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void CheckMainThread(benchmark::State &state)
{
    QTemporaryDir folder;
    CheckRig rig(folder.path());
    double cpu = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        rig.diagnose();
        cpu += threadSeconds() - start;
    }
    state.counters["main_thread_ms"] =
        benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(CheckMainThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void Nl80211Reading(benchmark::State &state)
{
    QFile recorded(QStringLiteral(ZORADUR_NL80211_SAMPLE));
    recorded.open(QIODevice::ReadOnly);
    const QByteArray replies = recorded.readAll();
    constexpr quint16 family = 0x1c;
    for (auto _ : state) {
        const QList<Nl80211::Interface> interfaces = Nl80211::interfaces(replies, family);
        std::optional<Nl80211::Bss> joined;
        for (const Nl80211::Bss &bss : Nl80211::bssList(replies, family)) {
            if (bss.associated)
                joined = bss;
        }
        benchmark::DoNotOptimize(DiagnosticProbe::radioSample(Nl80211::reading(
            interfaces.value(0), true, Nl80211::station(replies, family),
            Nl80211::surveys(replies, family), joined,
            Nl80211::regulatoryCountry(replies, family))));
    }
}
BENCHMARK(Nl80211Reading)->Unit(benchmark::kMicrosecond);

void TenThousandSnapshotsStoredAndRead(benchmark::State &state)
{
    const QList<DiagnosticSnapshot> samples(10'000, takeSample());
    for (auto _ : state) {
        const Result<QByteArray> bytes = json::encodeBytes(samples);
        benchmark::DoNotOptimize(json::decodeBytes<QList<DiagnosticSnapshot>>(*bytes));
    }
}
BENCHMARK(TenThousandSnapshotsStoredAndRead)->Unit(benchmark::kMillisecond);

void TenThousandSnapshotsStored(benchmark::State &state)
{
    const QList<DiagnosticSnapshot> samples(10'000, takeSample());
    for (auto _ : state)
        benchmark::DoNotOptimize(json::encode(samples));
}
BENCHMARK(TenThousandSnapshotsStored)->Unit(benchmark::kMillisecond);

void TenThousandSnapshotsParsedOnly(benchmark::State &state)
{
    const QByteArray bytes = *json::encodeBytes(QList<DiagnosticSnapshot>(10'000, takeSample()));
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(json::parseDocument(bytes, &error));
    }
}
BENCHMARK(TenThousandSnapshotsParsedOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
