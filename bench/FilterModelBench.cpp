// The filter consults the compiled block list for every new flow and rebuilds it whenever the
// list changes: compiling a full list must stay far below a frame, and a lookup must stay in
// the hundreds of nanoseconds.
#include "FilterModel/DomainPolicy.h"

#include <benchmark/benchmark.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

// As many entries as a list file may hold, shaped like a real tracker list: mostly names two
// to four labels deep, a few address ranges among them.
QStringList fullList()
{
    QStringList entries;
    for (int i = 0; entries.size() < DomainPolicy::maxEntries; ++i) {
        if (i % 100 == 0)
            entries.append(u"10.%1.0.0/16"_s.arg(i / 100));
        else if (i % 3 == 0)
            entries.append(u"ads%1.example.com"_s.arg(i));
        else if (i % 3 == 1)
            entries.append(u"t%1.metrics.example%2.net"_s.arg(i).arg(i % 50));
        else
            entries.append(u"tracker%1.org"_s.arg(i));
    }
    return entries;
}

const DomainPolicy::Exceptions exceptions{
    {u"org.example.mail"_s, {u"example.com"_s, u"192.168.0.0/16"_s}}};

void compileFullList(benchmark::State &state)
{
    const QStringList entries = fullList();
    for (auto _ : state) {
        DomainPolicy::Compiled compiled(entries, exceptions);
        benchmark::DoNotOptimize(compiled);
    }
}

// A host five labels deep: the host and each parent domain are looked up.
void lookUp(benchmark::State &state, const QString &hostName)
{
    const DomainPolicy::Compiled compiled(fullList(), exceptions);
    const std::optional<QString> host = hostName;
    const std::optional<QString> address;
    const QString app = u"com.example.browser"_s;
    for (auto _ : state) {
        std::optional<QString> entry = compiled.first(host, address, app);
        benchmark::DoNotOptimize(entry);
    }
}

void lookUpListedParent(benchmark::State &state)
{
    lookUp(state, u"cdn.eu.static.ads4242.example.com"_s);
}

void lookUpUnlistedHost(benchmark::State &state)
{
    lookUp(state, u"www.eu.static.shop.example.org"_s);
}

} // namespace

BENCHMARK(compileFullList)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(lookUpListedParent)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(lookUpUnlistedHost)->Repetitions(10)->ReportAggregatesOnly();
