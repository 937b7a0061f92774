// What the filter's flow source adds to opening a TCP connection: connects on loopback in a
// network namespace of our own, measured one by one, without the source, with it letting
// every flow through, and with the filter's runtime judging each (a rule allows this
// program; the system around the runtime is the tests' fakes). Needs root (the namespace and
// netfilter's queue); says so and ends otherwise.
#include "LoopbackSockets.h"
#include "NetworkNamespace.h"

#include "FakeFilterPlatform.h"
#include "FilterModel/AuditToken.h"
#include "NfqueueFlowSource.h"
#include "Platform/Clock.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "ZoradurFilter/FilterDataProvider.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <sys/socket.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;
namespace Sockets = zoradur::test::LoopbackSockets;

namespace {

class AllowingHandler final : public FlowHandler
{
public:
    NewFlowVerdict handleNewFlow(const FlowPointer &) override { return NewFlowVerdict::allow(); }
    DataVerdict handleOutboundData(const FlowPointer &, quint64, const QByteArray &) override
    {
        return DataVerdict::allow();
    }
    DataVerdict handleOutboundDataComplete(const FlowPointer &) override
    {
        return DataVerdict::allow();
    }
    quint64 policyGeneration() override { return 0; }
};

// The filter's runtime over the flow source, with a rule that allows this program.
struct Runtime : test::FakeFilterPlatform
{
    Runtime(NfqueueFlowSource &source, const LinuxProcessTable &system)
    {
        routes.ipv4 = RouteEgress{u"lo"_s};
        const quint64 started = system.record(::getpid())->startMicroseconds;
        signing.setIdentity(AuditToken::make(::geteuid(), ::getegid(), ::getpid(), started),
                            CodeIdentity{u"co.orvel.zoradur.bench"_s, u"bench"_s, std::nullopt});
        configuration = QVariantMap{{u"enabled"_s, true},
                                    {u"profile"_s, u"Work"_s},
                                    {u"defaultAllow"_s, false},
                                    {u"rules"_s, QVariantMap{{u"co.orvel.zoradur.bench"_s, true}}}};
        provider = std::make_unique<FilterDataProvider>(
            source,
            platform(),
            [this] { return configuration; }, folder.filePath(u"protection.index"_s), false);
    }

    QTemporaryDir folder;
    std::optional<QVariantMap> configuration;
    std::unique_ptr<FilterDataProvider> provider;
};

double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(fraction * double(samples.size())))];
}

void connectLatency(benchmark::State &state)
{
    const bool filtered = state.range(0) != 0;
    const bool judged = state.range(0) == 2;
    LinuxProcessTable processes;
    SystemClock clock;
    AllowingHandler handler;
    std::unique_ptr<NfqueueFlowSource> source;
    std::unique_ptr<Runtime> runtime;
    if (filtered) {
        source =
            std::make_unique<NfqueueFlowSource>(processes, clock, NfqueueFlowSource::Options{});
        std::optional<QString> error;
        const auto done = [&error](const std::optional<QString> &e) {
            error = e;
        };
        if (judged) {
            runtime = std::make_unique<Runtime>(*source, processes);
            runtime->provider->start(done);
        } else {
            source->applySettings(handler, FilterSettings{}, done);
        }
        if (error) {
            state.SkipWithError(qPrintable(*error));
            return;
        }
    }
    quint16 port = 0;
    const int listener = Sockets::listenTcp(port);
    std::vector<double> microseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int error = 0;
        const std::optional<int> client = Sockets::connectTcp(port, 2000, error);
        const auto end = std::chrono::steady_clock::now();
        if (!client) {
            state.SkipWithError("a connection failed");
            break;
        }
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        microseconds.push_back(seconds * 1e6);
        // Closed with a reset, so no connection lingers in TIME_WAIT between iterations.
        const linger abort{1, 0};
        ::setsockopt(*client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        Sockets::closeSocket(*client);
        Sockets::closeSocket(Sockets::acceptWithin(listener, 1000));
    }
    Sockets::closeSocket(listener);
    // The runtime must not be handed flows while it goes.
    if (source)
        source->stop();
    state.counters["median_us"] = percentile(microseconds, 0.5);
    state.counters["p99_us"] = percentile(microseconds, 0.99);
}

BENCHMARK(connectLatency)
    // 0: no source; 1: the source, letting every flow through; 2: the filter judging each.
    ->ArgName("filtered")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QString whyNot;
    const std::unique_ptr<test::NetworkNamespace> space = test::NetworkNamespace::enter(whyNot);
    if (!space) {
        std::printf("connect latency not measured: %s\n", qPrintable(whyNot));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
