// What one tick of the traffic store costs the live app list: 1,000 apps grouped, read for
// their rules and activity, counted for the chips, filtered, sorted (and, in the popover,
// kept in their steady order), their row keys made, and the list model told which rows
// changed. The store's own sample is applied outside the timing.
#include "AppList/AppListContext.h"
#include "AppList/AppListModel.h"
#include "AppList/AppListRows.h"
#include "BenchStandIns.h"
#include "FilterModel/AgentIdentity.h"
#include "Models/LocalFiles.h"
#include "Models/ProxyRouting.h"
#include "Models/SerialQueue.h"
#include "Models/UserDefaults.h"
#include "Platform/AppBundles.h"
#include "Platform/Clock.h"
#include "Platform/DesktopEntries.h"
#include "Platform/DisplayNames.h"
#include "Platform/InterfaceKinds.h"
#include "Platform/Linux/LinuxProcessSignals.h"
#include "Platform/Linux/UnavailableCodeSignatures.h"
#include "Platform/Linux/UnavailableRunningApplications.h"
#include "Platform/ProcessTable.h"
#include "Shell/WorkspaceNavigation.h"
#include "Traffic/AppDisplayNames.h"
#include "Traffic/ProcessControl.h"
#include "Traffic/TrafficStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using namespace zoradur::bench;

constexpr int appCount = 1000;

class NoDesktopEntries final : public DesktopEntries
{
public:
    Launched launched() const override { return {}; }
};

// One program per process, each started an hour before the clock's start.
class Programs final : public ProcessTable
{
public:
    std::optional<ProcessRecord> record(qint32 pid) const override
    {
        return ProcessRecord{pid, 1, 1000, u"p"_s, 1'749'996'400'000'000};
    }
    std::optional<QString> executablePath(qint32 pid) const override
    {
        return u"/usr/bin/app%1"_s.arg(pid);
    }
    std::optional<QStringList> arguments(qint32) const override { return {}; }
    QList<qint32> processIds() const override { return {}; }
};

// Every app moves a little each second; a tenth of them move much more, in turn.
TrafficSnapshot sample(Date at, quint64 second)
{
    TrafficSnapshot snapshot{at, {}};
    for (qint32 pid = 1; pid <= appCount; ++pid) {
        const quint64 busy = quint64(pid) % 10 == second % 10 ? 40'000 : 0;
        const quint64 received = second * (quint64(pid) * 3 + busy);
        snapshot.processes.append({pid, u"app%1"_s.arg(pid), received, received / 8, {}});
    }
    return snapshot;
}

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
    Programs processes;
    NoDesktopEntries desktopEntries;
    UnavailableCodeSignatures signatures;
    UnavailableRunningApplications applications;
    LinuxProcessSignals processSignals;
    ProcessControl control{processes, applications, processSignals};
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    WorkspaceNavigation navigation;
    std::unique_ptr<TrafficStore> store;
    std::unique_ptr<AppListContext> context;
    quint64 second = 0;

    Harness()
    {
        // Work asks about new apps and has rules for a third of them.
        QString rules;
        for (int pid = 1; pid <= appCount; pid += 3)
            rules += u"\"process:app%1\":%2,"_s.arg(pid).arg(pid % 2 == 0 ? u"true"_s : u"false"_s);
        rules.chop(1);
        QFile file(folder.filePath(u"preferences.json"_s));
        if (file.open(QIODevice::WriteOnly))
            file.write((u"{\"profile\":\"Work\",\"limitGB\":5,\"autoHotspot\":false,"
                        u"\"defaultAllow\":false,\"askNewApps\":true,\"rules\":{\"Work\":{"_s
                        + rules + u"}}}"_s)
                           .toUtf8());
        file.close();
        defaults = std::make_unique<UserDefaults>(folder.filePath(u"defaults.ini"_s));
        TrafficStore::Dependencies deps{.clock = clock,
                                        .localFiles = localFiles,
                                        .writeQueue = writeQueue,
                                        .interfaceKinds = kinds,
                                        .proxies = proxies,
                                        .agents = agents,
                                        .bundles = bundles,
                                        .displayNames = displayNames};
        deps.processes = &processes;
        store = std::make_unique<TrafficStore>(
            std::move(deps), TrafficStore::Options{folder.path(), false, false, true});
        context = std::make_unique<AppListContext>(AppListContext::Dependencies{
            .store = *store,
            .defaults = *defaults,
            .navigation = navigation,
            .agents = agents,
            .bundles = bundles,
            .displayNames = displayNames,
            .processes = processes,
            .desktopEntries = desktopEntries,
            .signatures = signatures,
            .processControl = control,
        });
        tick();
        tick();
    }

    void tick()
    {
        store->applySample(sample(clock.now(), ++second));
        clock.advance(1);
    }
};

void AppListTick(benchmark::State &state)
{
    Harness harness;
    AppListRows::State list;
    list.compact = state.range(0) != 0;
    AppListOrder order;
    AppListModel model(*harness.context);
    const AppListRows::Sources sources{*harness.store, harness.agents, harness.bundles,
                                       harness.displayNames};
    model.setRows(AppListRows::build(sources, list, order).rows);
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        harness.tick();
        state.ResumeTiming();
        AppListRows::Result result = AppListRows::build(sources, list, order);
        rows = result.rows.size();
        model.setRows(std::move(result.rows));
    }
    state.counters["apps"] = double(harness.store->apps().size());
    state.counters["rows"] = double(rows);
    harness.writeQueue.drain();
}
BENCHMARK(AppListTick)->ArgName("compact")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
