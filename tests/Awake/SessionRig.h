#pragma once

#include "Awake/LidHolding.h"
#include "Awake/SessionStore.h"
#include "FakeHostLookup.h"
#include "FakeNotifier.h"
#include "FakePowerAssertions.h"
#include "FakePowerSources.h"
#include "Models/UserDefaults.h"
#include "Platform/SocketReader.h"
#include "Support/ManualClock.h"
#include "Support/TemporaryFolder.h"
#include "Traffic/AppTraffic.h"
#include "Awake/WebhookRequest.h"

#include <QHash>

#include <memory>

namespace zoradur::test {

// Processes as the test lays them out: children, CPU time in nanoseconds, life and paths.
struct FakeProcesses
{
    QHash<qint32, QList<qint32>> children;
    QHash<qint32, quint64> cpu;
    QSet<qint32> alive;
    QHash<qint32, QString> paths;

    // Adds `seconds` of CPU to the process.
    void burn(qint32 pid, double seconds) { cpu[pid] += quint64(seconds * 1e9); }

    ProcessProbe probe()
    {
        ProcessProbe probe;
        probe.children = [this](qint32 pid) { return children.value(pid); };
        // Ticks read the table as the live probe does, in one snapshot.
        probe.snapshot = [this] {
            ProcessProbe::Snapshot snapshot{children, {}};
            for (const qint32 pid : std::as_const(alive)) {
                if (cpu.contains(pid))
                    snapshot.cpuTimes.insert(pid, cpu.value(pid));
            }
            return snapshot;
        };
        probe.cpuTime = [this](qint32 pid) -> std::optional<quint64> {
            if (!alive.contains(pid) || !cpu.contains(pid))
                return std::nullopt;
            return cpu.value(pid);
        };
        probe.alive = [this](qint32 pid) { return alive.contains(pid); };
        probe.path = [this](qint32 pid) -> std::optional<QString> {
            return paths.contains(pid) ? std::optional<QString>(paths.value(pid)) : std::nullopt;
        };
        probe.parent = [](qint32) { return std::optional<qint32>(); };
        return probe;
    }
};

class FakeLidHolder final : public LidHolding
{
public:
    void want(const std::optional<LidLease> &lease) override { wanted.append(lease); }
    QList<std::optional<LidLease>> wanted;
};

// Sockets the test scripts, answered at once.
class FakeSocketReader final : public SocketReader
{
public:
    void read(const QList<qint32> &pids, QObject *, Done done) override
    {
        asked.append(pids);
        done(fails ? Result<QList<SocketDestination>>::failure(QStringLiteral("no"))
                   : Result<QList<SocketDestination>>(sockets));
    }
    QList<SocketDestination> sockets;
    bool fails = false;
    QList<QList<qint32>> asked;
};

// A session store over fakes in a temporary folder, on a manual clock.
struct SessionRig
{
    TemporaryFolder folder;
    UserDefaults defaults{folder.file(QStringLiteral("defaults.ini"))};
    ManualClock clock;
    FakePowerAssertions assertions;
    FakePowerSources power;
    FakeNotifier notifier;
    FakeProcesses processes;
    FakeSocketReader sockets;
    FakeHostLookup lookup;
    FakeLidHolder lid;
    QList<WebhookRequest> webhooks;
    std::unique_ptr<SessionStore> store;

    SessionRig() { power.state = PowerState{80, false, QStringLiteral("nominal"), false}; }

    SessionStore &make(bool withFolder = true)
    {
        store = std::make_unique<SessionStore>(dependencies(withFolder));
        return *store;
    }

    SessionStore::Dependencies dependencies(bool withFolder = true)
    {
        return SessionStore::Dependencies{
                .directory = withFolder ? folder.path() : QString(),
                .defaults = defaults,
                .bootTime = 0,
                .clock = clock,
                .assertions = assertions,
                .power = power,
                .probe = processes.probe(),
                .notifier = &notifier,
                .sendWebhook = [this](const WebhookRequest &r) { webhooks.append(r); },
                .sockets = &sockets,
                .hostLookup = &lookup,
        };
    }

    Date now() const { return clock.now(); }
    // Advances the clock by the period and ticks.
    void tick(const QList<AppTraffic> &apps = {}, double period = 2,
              const QList<AgentProcessTree::Root> &roots = {})
    {
        clock.advance(period);
        store->tick(apps, roots, clock.now(), period);
    }
    QStringList titles() const
    {
        QStringList list;
        for (const NotificationRequest &request : notifier.posted)
            list.append(request.title);
        return list;
    }
};

inline AppTraffic row(const QString &id, const QString &name, QList<qint32> pids, double rate)
{
    AppTraffic traffic;
    traffic.id = id;
    traffic.name = name;
    traffic.processIDs = std::move(pids);
    traffic.downloadRate = rate;
    return traffic;
}

inline AgentEvent event(AgentEvent::Kind kind, const QString &agent, Date time,
                        std::optional<QString> session = QStringLiteral("s1"),
                        std::optional<qint32> pid = std::nullopt,
                        std::optional<QString> message = std::nullopt)
{
    AgentEvent e;
    e.kind = kind;
    e.agent = agent;
    e.session = std::move(session);
    e.pid = pid;
    e.message = std::move(message);
    e.time = time;
    return e;
}

} // namespace zoradur::test
