// What the filter costs per new flow, whole runtime included (policy and owner identity
// cached), and per policy-change sweep over a full open-flow table.

#include "ZoradurFilter/FilterDataProvider.h"

#include "FakeFilterPlatform.h"
#include "FakeFlowSource.h"
#include "FilterModel/AuditToken.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

// Enough apps that the rule table and the identity cache are not trivially small.
constexpr int appCount = 200;

QByteArray tokenOf(int app)
{
    return AuditToken::make(501, 20, 1000 + app, 1'000'000 + quint64(app));
}

struct Runtime : test::FakeFilterPlatform
{
    Runtime()
    {
        routes.ipv4 = RouteEgress{u"en0"_s};
        routes.ipv6 = RouteEgress{u"en0"_s};
        QVariantMap rules;
        for (int app = 0; app < appCount; ++app) {
            const QString identifier = u"com.example.app"_s + QString::number(app);
            signing.setIdentity(tokenOf(app), CodeIdentity{identifier, identifier, std::nullopt});
            rules.insert(identifier, true);
        }
        setConfiguration(rules);
        provider = std::make_unique<FilterDataProvider>(
            source,
            platform(),
            [this] { return configuration; }, folder.filePath(u"protection.index"_s), false);
        provider->start([](const std::optional<QString> &) {});
    }

    void setConfiguration(QVariantMap rules)
    {
        configuration = QVariantMap{{u"enabled"_s, true},
                                    {u"profile"_s, u"Work"_s},
                                    {u"defaultAllow"_s, true},
                                    {u"cutOpenConnections"_s, true},
                                    {u"rules"_s, rules}};
    }

    FlowPointer flow(int n) const
    {
        auto made = std::make_shared<SocketFlow>();
        made->identifier = QUuid::createUuid();
        made->socketProtocol = 6;
        made->remoteHostname = u"host"_s + QString::number(n % 997) + u".example"_s;
        made->remoteEndpoint = SocketFlow::RemoteEndpoint{
            SocketFlow::RemoteEndpoint::Kind::hostPort,
            u"192.0.2."_s + QString::number(n % 250 + 1), quint16(443)};
        made->sourceAppAuditToken = tokenOf(n % appCount);
        return made;
    }

    test::FakeFlowSource source;
    QTemporaryDir folder;
    std::optional<QVariantMap> configuration;
    std::unique_ptr<FilterDataProvider> provider;
};

// The open-flow table holds at most its capacity of live flows.
constexpr int openFlows = int(FilterDataProvider::openFlowCapacity) - 64;
// Flows judged in turn; judging one again replaces its entry in the table.
constexpr int judgedFlows = 4096;

void newFlowVerdict(benchmark::State &state)
{
    Runtime runtime;
    std::vector<FlowPointer> open;
    for (int n = 0; n < openFlows - judgedFlows; ++n) {
        open.push_back(runtime.flow(n));
        runtime.source.newFlow(open.back());
    }
    // Made beforehand: making a flow (its random identifier above all) is the source's cost.
    std::vector<FlowPointer> judged;
    for (int n = 0; n < judgedFlows; ++n)
        judged.push_back(runtime.flow(openFlows + n));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(runtime.source.newFlow(judged[next]));
        next = (next + 1) % judged.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["openFlows"] = double(runtime.provider->openFlows().count());
}
BENCHMARK(newFlowVerdict)->Repetitions(5)->ReportAggregatesOnly(true);

void sweepAfterAPolicyChange(benchmark::State &state)
{
    Runtime runtime;
    std::vector<FlowPointer> open;
    for (int n = 0; n < openFlows; ++n) {
        open.push_back(runtime.flow(n));
        runtime.source.newFlow(open.back());
    }
    QVariantMap rules;
    for (int app = 0; app < appCount; ++app)
        rules.insert(u"com.example.app"_s + QString::number(app), true);
    int change = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A change that blocks none of the open flows, so each sweep judges them all.
        rules.insert(u"com.example.unrelated"_s, (++change % 2) == 0);
        runtime.setConfiguration(rules);
        state.ResumeTiming();
        runtime.provider->sweepOpenFlows();
    }
    state.counters["openFlows"] = double(runtime.provider->openFlows().count());
}
BENCHMARK(sweepAfterAPolicyChange)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
