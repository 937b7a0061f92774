// The flow decision runs for every new flow of every app. With a large profile (10,000 app
// rules, 10,000 destination rules, 5,000 blocked domains) and a million-entry Protection index
// in force, judging a new flow that ends allowed must take a few microseconds and no heap.
#include "AllocationCount.h"

#include "FilterModel/FilterPolicy.h"
#include "FilterModel/ProtectionIndex.h"

#include <benchmark/benchmark.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int appCount = 10'000;

QString appKey(int i)
{
    return u"com.vendor%1.app%2"_s.arg(i % 97).arg(i);
}

FilterPolicy largePolicy()
{
    FilterPolicy policy;
    policy.profile = u"Work"_s;
    QMap<QString, bool> rules;
    for (int i = 0; i < appCount; ++i)
        rules.insert(appKey(i), i % 4 != 0);
    policy.setRules(rules);

    QList<ConnectionRule> destinations;
    destinations.reserve(appCount);
    for (int i = 0; i < appCount; ++i) {
        destinations.append(ConnectionRule::make(appKey(i % 2'500),
                                                 u"api%1.service%2.example"_s.arg(i).arg(i % 13),
                                                 i % 2 ? u"443"_s : QString(), u"outgoing"_s,
                                                 i % 3 != 0, u"Work"_s, std::nullopt,
                                                 std::nullopt, std::nullopt));
    }
    policy.setConnectionRules(destinations);

    QStringList blocked;
    for (int i = 0; i < 5'000; ++i)
        blocked.append(u"ads%1.tracking%2.example"_s.arg(i).arg(i % 31));
    policy.setBlockedEntries(blocked);

    policy.protection.threats = true;
    policy.protection.trackers = true;
    policy.protection.blocklists = true;
    policy.protection.agentGuard = true;
    policy.killSwitch.armed = true;
    policy.killSwitch.tunnel = u"wg0"_s;
    policy.temporary.insert(appKey(7), TemporaryRule{true, Date::fromSecondsSince1970(2e9),
                                                     std::nullopt, std::nullopt});
    return policy;
}

std::shared_ptr<const ProtectionIndex> millionEntryIndex()
{
    QStringList threats;
    QStringList trackers;
    QStringList mine;
    for (int i = 0; i < 1'000'000; ++i) {
        const QString name = u"h%1.list%2.example%3.com"_s.arg(i).arg(i % 7).arg(i % 1'009);
        (i % 3 == 0 ? threats : i % 3 == 1 ? trackers : mine).append(name);
    }
    const auto slot = [](quint8 number, ProtectionCategory category) {
        ProtectionIndex::Slot s;
        s.slot = number;
        s.id = s.name = u"list%1"_s.arg(number);
        s.category = category;
        return s;
    };
    return ProtectionIndex::fromData(ProtectionIndex::build(
        {{slot(0, ProtectionCategory::threat), threats},
         {slot(1, ProtectionCategory::tracker), trackers},
         {slot(2, ProtectionCategory::blocklist), mine}},
        Date::fromSecondsSince1970(0)));
}

// An app with an allowing rule and destination rules that do not match this host, opening a
// connection to a public host on no list: every step is looked at, and the app rule allows.
void decideNewAllowedFlow(benchmark::State &state)
{
    const FilterPolicy policy = largePolicy();
    const std::shared_ptr<const ProtectionIndex> index = millionEntryIndex();
    const FilterFlow flow = FilterFlow::make(appKey(1'001), u"app1001"_s,
                                             u"www.news.example.org"_s, u"93.184.216.34"_s,
                                             u"443"_s, u"outgoing"_s, std::nullopt, 4242,
                                             u"tcp"_s);
    FilterPolicy::DecisionInputs inputs;
    inputs.now = Date::fromSecondsSince1970(1'800'000'000);
    inputs.appleSigned = [] { return false; };
    inputs.tunnelUp = [](const QString &) { return true; };
    inputs.index = index.get();
    inputs.agent = [] { return std::optional<AgentOwner>(); };
    inputs.team = [] { return std::optional<QString>(); };

    if (policy.decide(flow, inputs) != FilterPolicy::Decision{FilterVerdict::allow,
                                                               FilterReason::appRule(true)}) {
        state.SkipWithError("the flow is not allowed by its app rule");
        return;
    }
    const std::int64_t before = bench::allocations();
    for (auto _ : state) {
        FilterPolicy::Decision decision = policy.decide(flow, inputs);
        benchmark::DoNotOptimize(decision);
    }
    state.counters["allocations"] = benchmark::Counter(
        double(bench::allocations() - before), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(decideNewAllowedFlow)->Repetitions(10)->ReportAggregatesOnly();
