// Host names are normalised and first packets read on the filter's flow path, once per new
// flow or per peeked chunk: an already canonical host must cost almost nothing, a ClientHello
// well under a microsecond, and a QUIC Initial (key derivation and decryption included) well
// under the time a flow waits for its first answer.
#include "FilterModel/FlowSniffer.h"
#include "FilterModel/HostName.h"
#include "FilterModel/QuicInitial.h"

#include "TestHandshakes.h"

#include <benchmark/benchmark.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

void normalizeCanonicalHost(benchmark::State &state)
{
    const QString host = QString::fromLatin1("cdn.eu.static.example.com");
    for (auto _ : state) {
        std::optional<QString> normalized = HostName::normalize(host);
        benchmark::DoNotOptimize(normalized);
    }
}

void normalizeMixedCaseHost(benchmark::State &state)
{
    const QString host = QString::fromLatin1("CDN.eu.Static.Example.com.");
    for (auto _ : state) {
        std::optional<QString> normalized = HostName::normalize(host);
        benchmark::DoNotOptimize(normalized);
    }
}

void readClientHelloServerName(benchmark::State &state)
{
    const QByteArray hello = test::clientHello("www.example.com", 512);
    const QByteArray records = test::tlsRecords(hello);
    for (auto _ : state) {
        FlowSniffer::Result result = FlowSniffer::sniff(records);
        benchmark::DoNotOptimize(result);
    }
    state.counters["helloBytes"] = double(hello.size());
}

void readQuicInitialServerName(benchmark::State &state)
{
    const QByteArray datagram = test::quicInitialPacket(
        QuicInitial::versions[0], QByteArray::fromHex("8394c8f03e515708"), 0,
        test::cryptoFrame(0, test::clientHello("www.example.com", 512)), 1200);
    const QList<QByteArray> datagrams{datagram};
    for (auto _ : state) {
        QuicInitial::Result result = QuicInitial::serverName(datagrams);
        benchmark::DoNotOptimize(result);
    }
    state.counters["datagramBytes"] = double(datagram.size());
}

} // namespace

BENCHMARK(normalizeCanonicalHost)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(normalizeMixedCaseHost)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(readClientHelloServerName)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(readQuicInitialServerName)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly();
