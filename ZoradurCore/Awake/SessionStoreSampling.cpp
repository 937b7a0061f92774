#include "SessionStore.h"

#include "AgentCatalog.h"
#include "Models/Saturating.h"
#include "Platform/PowerSources.h"
#include "Traffic/AppTraffic.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// An agent moving this much (bytes per second) is active; a waiting one this much is working.
constexpr double activeRate = 1500;
constexpr double workingAgainRate = 16000;
// CPU use (seconds per second) that counts as activity.
constexpr double activeCPU = 0.05;
// Shorter periods would blow a CPU reading up.
constexpr double shortestPeriod = 0.5;
// A hooked run quiet this long is over, whatever its last hook said.
constexpr double longestQuiet = 43200;
// A run reported done ends once nothing ran for this long.
constexpr double finishGrace = 10;

// Keeps the first of each pid, in order.
void removeDuplicatePids(QList<qint32> &pids)
{
    QSet<qint32> seen;
    pids.removeIf([&](qint32 pid) {
        if (seen.contains(pid))
            return true;
        seen.insert(pid);
        return false;
    });
}

bool isProcessRow(const AppTraffic &row)
{
    return row.id.startsWith("process:"_L1);
}

double rateOf(const QList<AppTraffic> &rows)
{
    double rate = 0;
    for (const AppTraffic &row : rows)
        rate += row.totalRate();
    return rate;
}

int rank(const std::optional<AgentState> &state)
{
    if (state == AgentState::working)
        return 2;
    if (state == AgentState::networkFailed)
        return 1;
    return 0;
}

Date latestActivity(const WorkSession &session)
{
    return std::max(session.lastEvent.value_or(session.start), session.lastActive);
}

} // namespace

// CPU use per process over one tick: each process's time is read once per tick and compared
// with the reading the tick before kept.
class SessionStore::CpuMeter
{
public:
    CpuMeter(const SessionStore &store, const QHash<qint32, quint64> &earlier, double period)
        : m_store(store)
        , m_earlier(earlier)
        , m_period(std::max(period, shortestPeriod))
    {
    }

    // None for a process without a reading, or one that has no earlier reading to compare.
    std::optional<double> use(qint32 pid)
    {
        const std::optional<quint64> now = reading(pid);
        const auto before = m_earlier.constFind(pid);
        if (!now || before == m_earlier.cend() || *before > *now)
            return std::nullopt;
        return double(*now - *before) / 1e9 / m_period;
    }

    // A process seen for the first time this tick.
    bool appeared(qint32 pid) { return reading(pid) && !use(pid); }

    double use(const QSet<qint32> &pids)
    {
        double total = 0;
        for (const qint32 pid : pids)
            total += use(pid).value_or(0);
        return total;
    }

    const QHash<qint32, quint64> &readings() const { return m_readings; }

private:
    std::optional<quint64> reading(qint32 pid)
    {
        if (const auto found = m_readings.constFind(pid); found != m_readings.cend())
            return *found;
        if (m_unreadable.contains(pid))
            return std::nullopt;
        const std::optional<quint64> value = m_store.cpuTimeOf(pid);
        if (value)
            m_readings.insert(pid, *value);
        else
            m_unreadable.insert(pid);
        return value;
    }

    const SessionStore &m_store;
    const QHash<qint32, quint64> &m_earlier;
    const double m_period;
    QHash<qint32, quint64> m_readings;
    QSet<qint32> m_unreadable;
};

std::optional<QString> SessionStore::agentName(const AppTraffic &row)
{
    return AgentCatalog::agent(row);
}

std::optional<QString> SessionStore::rowAgent(const AppTraffic &row) const
{
    // Rows come and go with the processes; the cache starts over rather than grow for good.
    constexpr qsizetype cacheLimit = 4096;
    const QString key = row.id + u'\n' + row.name + u'\n' + row.executablePath.value_or(QString())
        + u'\n' + row.ownerPath.value_or(QString());
    if (const auto found = m_rowAgents.constFind(key); found != m_rowAgents.cend())
        return *found;
    if (m_rowAgents.size() >= cacheLimit)
        m_rowAgents.clear();
    const std::optional<QString> agent = agentName(row);
    m_rowAgents.insert(key, agent);
    return agent;
}

void SessionStore::addTraffic(WorkSession &session, const QList<AppTraffic> &rows,
                              const QString &thermal, double period)
{
    for (const AppTraffic &row : rows) {
        if (!(row.totalRate() > 0))
            continue;
        const quint64 down = saturatingU64(row.downloadRate * period);
        const quint64 up = saturatingU64(row.uploadRate * period);
        session.received = saturatingAdd(session.received, down);
        session.sent = saturatingAdd(session.sent, up);
        session.apps[row.name] = saturatingAdd(session.apps.value(row.name), saturatingAdd(down, up));
    }
    if (PowerState::thermalRank(thermal) > PowerState::thermalRank(session.peakThermal))
        session.peakThermal = thermal;
}

void SessionStore::tick(const QList<AppTraffic> &apps, const QList<AgentProcessTree::Root> &roots,
                        Date now, double period)
{
    // Many processes' children and times are asked for below: the table is read once.
    m_ticking = true;
    const PowerState power = m_dependencies.power.current();
    checkFrontmost(now, power);
    sampleAgents(apps, roots, power, now, period);

    if (m_awake && m_mode) {
        QList<AppTraffic> watched = apps;
        if (const AwakeMode::UntilQuiet *quiet = m_mode->asUntilQuiet(); quiet && quiet->app) {
            const QString prefix = quiet->name + u' ';
            watched.removeIf([&](const AppTraffic &row) {
                const bool named = !quiet->name.isEmpty()
                    && (row.name == quiet->name || row.name.startsWith(prefix));
                return row.id != *quiet->app && !named;
            });
        }
        WorkSession session = *m_awake;
        addTraffic(session, watched, power.thermal, period);
        const qsizetype window =
                std::max<qsizetype>(1, qsizetype(30.0 / std::max(period, shortestPeriod)));
        m_samples.append(rateOf(watched));
        if (m_samples.size() > window)
            m_samples.remove(0, m_samples.size() - window);
        double mean = 0;
        for (const double sample : std::as_const(m_samples))
            mean += sample;
        mean /= double(m_samples.size());
        std::optional<Date> quietSince = m_quietSince;
        if (mean >= workingAgainRate) {
            quietSince.reset();
            session.lastActive = now;
        } else if (!quietSince) {
            quietSince = now;
        }
        setWatched(mean, quietSince);
        setAwakeSession(session);

        if (const AwakeMode::Timer *timer = m_mode->asTimer(); timer && now >= timer->until) {
            finishAwake(timerEndedNote(), now);
        } else if (m_mode->asUntilQuiet() && now.secondsSince(session.start) > 60 && m_quietSince
                   && now.secondsSince(*m_quietSince) >= m_quietMinutes * 60.0) {
            finishAwake(wentQuietNote(), now);
        }
    }

    updateAssertion(now);

    if (now.secondsSince(m_lastDestinationSample) >= 30 && !m_agents.isEmpty()) {
        m_lastDestinationSample = now;
        sampleDestinations(apps);
    }
    m_tickSnapshot.reset();
    m_ticking = false;
}

void SessionStore::sampleAgents(const QList<AppTraffic> &apps,
                                const QList<AgentProcessTree::Root> &roots,
                                const PowerState &power, Date now, double period)
{
    const ProcessProbe &probe = m_dependencies.probe;
    const auto alive = [&](qint32 pid) { return probe.alive && probe.alive(pid); };
    CpuMeter cpu(*this, m_cpuTimes, period);

    // Phase 1: rows that are agents, and the pids of their bare processes.
    QMap<QString, QList<AppTraffic>> agentRows;
    QMap<QString, QList<qint32>> candidates;
    QList<const AppTraffic *> otherRows;
    for (const AppTraffic &row : apps) {
        if (const std::optional<QString> name = rowAgent(row)) {
            agentRows[*name].append(row);
            if (isProcessRow(row))
                candidates[*name].append(row.processIDs);
        } else {
            otherRows.append(&row);
        }
    }
    // Phase 2: the agents' root processes.
    QHash<qint32, AgentProcessTree::Root> rootsByPid;
    for (const AgentProcessTree::Root &root : roots) {
        if (root.agent.app || !alive(root.pid))
            continue;
        candidates[root.agent.name].append(root.pid);
        rootsByPid.insert(root.pid, root);
    }
    // Phase 3.
    for (QList<qint32> &pids : candidates)
        removeDuplicatePids(pids);
    // Phase 4: the traffic of other rows' processes that run inside an agent's tree.
    QStringList names = agentRows.keys() + candidates.keys();
    names.removeDuplicates();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        QList<qint32> seeds = candidates.value(name);
        for (const AppTraffic &row : agentRows.value(name))
            seeds.append(row.processIDs);
        const QSet<qint32> tree = descendants(seeds);
        for (const AppTraffic *row : std::as_const(otherRows)) {
            const bool shares = std::any_of(row->processIDs.cbegin(), row->processIDs.cend(),
                                            [&](qint32 pid) { return tree.contains(pid); });
            if (shares)
                agentRows[name].append(row->restricted(tree));
        }
    }

    // Phase 5: each row's processes to one session of its agent, or a new sampled session.
    QMap<QString, QList<AppTraffic>> attributed;
    QSet<QString> opened;
    const double quietSeconds = m_quietMinutes * 60.0;
    for (const QString &name : std::as_const(names)) {
        const QList<AppTraffic> rows = agentRows.value(name);
        const QList<qint32> candidatePids = candidates.value(name);
        QStringList keys;
        for (auto it = m_agents.cbegin(); it != m_agents.cend(); ++it) {
            if (it->title == name)
                keys.append(it.key());
        }
        if (!keys.isEmpty()) {
            QHash<QString, QSet<qint32>> trees;
            for (const QString &key : std::as_const(keys)) {
                if (m_agents[key].hasHooks() && m_pids.contains(key))
                    trees.insert(key, descendants({m_pids[key]}));
            }
            for (const AppTraffic &row : rows) {
                QHash<QString, QSet<qint32>> assigned;
                for (const qint32 pid : row.processIDs) {
                    QStringList choices;
                    for (const QString &key : std::as_const(keys)) {
                        if (trees.value(key).contains(pid))
                            choices.append(key);
                    }
                    if (choices.isEmpty())
                        choices = keys;
                    QString best = choices.first();
                    for (const QString &key : std::as_const(choices)) {
                        const WorkSession &a = m_agents[key];
                        const WorkSession &b = m_agents[best];
                        if (rank(a.state) > rank(b.state)
                            || (rank(a.state) == rank(b.state)
                                && latestActivity(a) > latestActivity(b)))
                            best = key;
                    }
                    const auto rate = row.rates.constFind(pid);
                    const double traffic = rate != row.rates.cend() ? rate->down + rate->up
                                                                     : row.totalRate();
                    if (choices.size() > 1 && traffic > 0)
                        m_agents[best].sharedTraffic = true;
                    assigned[best].insert(pid);
                }
                for (auto it = assigned.cbegin(); it != assigned.cend(); ++it)
                    attributed[it.key()].append(row.restricted(it.value()));
            }
            continue;
        }

        QList<qint32> rowPids;
        for (const AppTraffic &row : rows)
            rowPids.append(row.processIDs);
        const bool isAlive = std::any_of(candidatePids.cbegin(), candidatePids.cend(), alive)
            || std::any_of(rowPids.cbegin(), rowPids.cend(), alive);
        if (!isAlive)
            continue;
        const double rate = rateOf(rows);
        const double use = candidatePids.isEmpty() ? 0 : cpu.use(descendants(candidatePids));
        if (rate < activeRate && use < activeCPU)
            continue;
        WorkSession session = newAgentSession(name, now);
        session.batteryStart = power.batteryPercent;
        session.peakThermal = power.thermal;
        if (use >= activeCPU) {
            session.lastCPU = now;
            m_cpuWindows[name] = {CpuWindowEntry{now, use * period}};
        }
        std::optional<qint32> agentPid;
        if (use >= activeCPU && !candidatePids.isEmpty()) {
            double most = -1;
            for (const qint32 pid : candidatePids) {
                const double pidUse = cpu.use(descendants({pid}));
                if (pidUse > most) {
                    most = pidUse;
                    agentPid = pid;
                }
            }
        } else if (const auto row = std::find_if(rows.cbegin(), rows.cend(), isProcessRow);
                   row != rows.cend() && !row->processIDs.isEmpty()) {
            agentPid = row->processIDs.first();
        } else if (!candidatePids.isEmpty()) {
            agentPid = candidatePids.first();
        }
        if (agentPid) {
            const auto root = rootsByPid.constFind(*agentPid);
            std::optional<QString> path = root != rootsByPid.cend() ? root->path : std::nullopt;
            if (!path && probe.path)
                path = probe.path(*agentPid);
            if (path)
                inspectInstall(session, *path);
            session.hostApp = root != rootsByPid.cend() ? root->hostApp : std::nullopt;
            if (!session.hostApp && probe.parent)
                session.hostApp = probe.hostApp(*agentPid, name);
        }
        m_agents.insert(name, session);
        opened.insert(name);
        askForAlerts();
    }

    // Phase 6: the running sessions' traffic, CPU, recovery and ends.
    const QStringList keys = m_agents.keys();
    for (const QString &key : keys) {
        if (opened.contains(key) || !m_agents.contains(key))
            continue;
        WorkSession session = m_agents[key];
        const QList<AppTraffic> rows = attributed.value(key);
        const double rate = rateOf(rows);
        addTraffic(session, rows, power.thermal, period);
        if (rate >= activeRate)
            session.lastActive = now;

        QList<qint32> pids;
        if (session.hasHooks()) {
            if (m_pids.contains(key))
                pids.append(m_pids[key]);
        } else {
            for (const AppTraffic &row : rows) {
                if (isProcessRow(row) && rowAgent(row))
                    pids.append(row.processIDs);
            }
            pids.append(candidates.value(session.title));
            removeDuplicatePids(pids);
        }
        const double use = cpu.use(descendants(pids));
        if (use >= activeCPU)
            session.lastCPU = now;

        QList<CpuWindowEntry> &window = m_cpuWindows[key];
        window.append({now, use * period});
        window.removeIf([&](const CpuWindowEntry &entry) {
            return !(now.secondsSince(entry.at) < quietSeconds);
        });
        double windowCPU = 0;
        for (const CpuWindowEntry &entry : std::as_const(window))
            windowCPU += entry.seconds;
        const double averageCPU = quietSeconds > 0 ? windowCPU / quietSeconds : 0;

        const std::optional<qint32> agentPid =
                m_pids.contains(key) ? std::optional<qint32>(m_pids[key]) : std::nullopt;
        if (agentPid) {
            qint64 busy = 0;
            const QList<qint32> children = childrenOf(*agentPid);
            for (const qint32 child : children) {
                const QSet<qint32> tree = descendants({child});
                const bool usesCPU = std::any_of(tree.cbegin(), tree.cend(), [&](qint32 pid) {
                    return cpu.use(pid).value_or(0) >= activeCPU;
                });
                const bool moves = std::any_of(rows.cbegin(), rows.cend(), [&](const AppTraffic &row) {
                    return row.totalRate() >= activeRate
                        && std::any_of(row.processIDs.cbegin(), row.processIDs.cend(),
                                       [&](qint32 pid) { return tree.contains(pid); });
                });
                if (usesCPU || moves)
                    ++busy;
            }
            m_busyTasks.insert(key, busy);
        }

        if (session.state == AgentState::networkFailed && rate >= activeRate)
            session.state = AgentState::working;
        else if (session.state == AgentState::stalled && (rate >= activeRate || use >= activeCPU))
            session.state = AgentState::working;
        else if (session.state == AgentState::waitingForYou && rate >= workingAgainRate)
            session.state = AgentState::working;
        m_agents.insert(key, session);

        if (session.hasHooks()) {
            decideHooked(key, session, agentRows.value(session.title), averageCPU, cpu, now);
            continue;
        }
        QList<qint32> rowPids;
        for (const AppTraffic &row : rows)
            rowPids.append(row.processIDs);
        const bool isAlive = std::any_of(pids.cbegin(), pids.cend(), alive)
            || std::any_of(rowPids.cbegin(), rowPids.cend(), alive);
        if (!isAlive) {
            endAgentSession(key, exitedNote(), now);
            continue;
        }
        const Date last = std::max(session.lastCPU.value_or(session.start), session.lastActive);
        if (now.secondsSince(last) >= quietSeconds && averageCPU < activeCPU)
            endAgentSession(key, wentQuietNote(), now);
    }
    m_cpuTimes = cpu.readings();
    Q_EMIT agentsChanged();
}

void SessionStore::decideHooked(const QString &key, const WorkSession &session,
                                const QList<AppTraffic> &agentRows, double averageCPU,
                                CpuMeter &cpu, Date now)
{
    const ProcessProbe &probe = m_dependencies.probe;
    const auto alive = [&](qint32 pid) { return probe.alive && probe.alive(pid); };
    const std::optional<qint32> agentPid =
            m_pids.contains(key) ? std::optional<qint32>(m_pids[key]) : std::nullopt;

    if (const auto finishing = m_finishing.constFind(key); finishing != m_finishing.cend()) {
        const Date finishedAt = *finishing;
        if (const qint64 busy = m_busyTasks.value(key); busy >= 1) {
            m_finishing.insert(key, now);
            m_agents[key].note = backgroundTasksText(busy);
            return;
        }
        bool newProcess = false;
        if (agentPid) {
            for (const qint32 child : childrenOf(*agentPid)) {
                const QSet<qint32> tree = descendants({child});
                newProcess = newProcess
                    || std::any_of(tree.cbegin(), tree.cend(),
                                   [&](qint32 pid) { return cpu.appeared(pid); });
            }
        }
        if (newProcess)
            m_finishing.insert(key, now);
        else if (now.secondsSince(finishedAt) >= finishGrace)
            endAgentSession(key, finishedNote(), finishedAt);
        return;
    }

    const Date last = latestActivity(session);
    const bool quiet = averageCPU < activeCPU && now.secondsSince(last) >= m_quietMinutes * 60.0;
    if (!agentPid) {
        if (!quiet)
            return;
        bool anyRowPid = false;
        bool anyAlive = false;
        for (const AppTraffic &row : agentRows) {
            for (const qint32 pid : row.processIDs) {
                anyRowPid = true;
                anyAlive = anyAlive || alive(pid);
            }
        }
        if (!agentRows.isEmpty() && anyRowPid && !anyAlive) {
            endAgentSession(key, exitedNote(), now);
            return;
        }
    } else {
        if (!alive(*agentPid)) {
            endAgentSession(key, exitedNote(), now);
            return;
        }
        if (!quiet)
            return;
    }
    if (now.secondsSince(last) >= longestQuiet) {
        endAgentSession(key, wentQuietNote(), now);
        return;
    }
    if (session.state != AgentState::working && session.state != AgentState::networkFailed)
        return;
    if (m_lastKinds.value(key, AgentEvent::Kind::working) == AgentEvent::Kind::start
        && m_lastKinds.contains(key)) {
        m_agents[key].state = AgentState::waitingForYou;
        m_waitingSince.insert(key, now);
    } else {
        markAgent(key, AgentState::stalled, std::nullopt, now);
    }
}

} // namespace zoradur
