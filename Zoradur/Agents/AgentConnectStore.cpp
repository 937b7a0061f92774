#include "AgentConnectStore.h"

#include "Agents/AgentConnector.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString skillsMissing()
{
    return QCoreApplication::translate(
        "AgentConnectStore",
        "Zoradur’s skills are missing from the app. Reinstall Zoradur, then try again.");
}

// Work the person started goes ahead of the launch-time update.
AgentConnectStore::Background poolBackground()
{
    return [](AgentConnectStore::Priority priority, std::function<void()> job) {
        QThreadPool::globalInstance()->start(
            std::move(job), priority == AgentConnectStore::Priority::userInitiated ? 1 : 0);
    };
}

struct Detection
{
    QList<DetectedAgent> agents;
    QHash<AgentKind, AgentConnection> connections;
};

// Puts the kind in the set or takes it out; whether that changed the set.
bool setMembership(QSet<AgentKind> &set, AgentKind kind, bool member)
{
    if (set.contains(kind) == member)
        return false;
    if (member)
        set.insert(kind);
    else
        set.remove(kind);
    return true;
}

struct Outcome
{
    bool hadBundle = false;
    std::optional<QString> error;
    std::optional<AgentConnection> connection;
};

} // namespace

AgentConnectStore::AgentConnectStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(dependencies.environment))
    , m_skillsFolder(std::move(dependencies.skillsFolder))
    , m_commandPath(std::move(dependencies.commandPath))
    , m_defaults(dependencies.defaults)
    , m_background(dependencies.background ? std::move(dependencies.background)
                                           : poolBackground())
{ }

AgentConnectStore::~AgentConnectStore() = default;

template<typename Value>
void AgentConnectStore::inBackground(Priority priority, std::function<Value()> job,
                                     std::function<void(Value)> then)
{
    // The result is handed to the main thread, where the store may be gone by then.
    m_background(priority, [self = QPointer(this), job = std::move(job),
                            then = std::move(then)]() mutable {
        auto value = std::make_shared<Value>(job());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, then = std::move(then), value] {
                if (self)
                    then(std::move(*value));
            },
            Qt::QueuedConnection);
    });
}

std::optional<AgentSkillBundle> AgentConnectStore::skillBundle() const
{
    if (m_skillsFolder.isEmpty())
        return std::nullopt;
    return AgentSkillBundle::fromRoot(m_skillsFolder);
}

void AgentConnectStore::setPreviewing(bool previewing)
{
    if (m_previewing == previewing)
        return;
    m_previewing = previewing;
    Q_EMIT previewingChanged();
}

std::optional<AgentConnection> AgentConnectStore::connection(AgentKind kind) const
{
    const auto found = m_connections.constFind(kind);
    if (found == m_connections.cend())
        return std::nullopt;
    return *found;
}

std::optional<DetectedAgent> AgentConnectStore::agent(AgentKind kind) const
{
    const auto found = std::ranges::find(m_agents, kind, &DetectedAgent::kind);
    if (found == m_agents.cend())
        return std::nullopt;
    return *found;
}

QList<DetectedAgent> AgentConnectStore::unconnected() const
{
    QList<DetectedAgent> list;
    for (const DetectedAgent &agent : m_agents) {
        const std::optional<AgentConnection> state = connection(agent.kind);
        if (!state || state->overall() != AgentConnection::Overall::connected)
            list.append(agent);
    }
    return list;
}

void AgentConnectStore::refresh(std::function<void()> done)
{
    if (m_previewing) {
        if (done)
            done();
        return;
    }
    const auto environment = m_environment;
    const QString skills = m_skillsFolder;
    inBackground<Detection>(
        Priority::userInitiated,
        [environment, skills] {
            const AgentEnvironment where = environment();
            Detection detection{AgentDetector::detect(where), {}};
            if (const std::optional<AgentSkillBundle> bundle = AgentSkillBundle::fromRoot(skills)) {
                for (const DetectedAgent &agent : std::as_const(detection.agents))
                    detection.connections.insert(
                        agent.kind, AgentConnector::connection(agent, *bundle, where.home));
            }
            return detection;
        },
        [this, done = std::move(done)](Detection detection) {
            const bool differs = m_agents != detection.agents
                || m_connections != detection.connections;
            m_agents = std::move(detection.agents);
            m_connections = std::move(detection.connections);
            if (differs)
                Q_EMIT changed();
            if (!std::exchange(m_loaded, true))
                Q_EMIT loadedChanged();
            if (done)
                done();
        });
}

void AgentConnectStore::connectAgent(const DetectedAgent &agent, std::function<void()> done)
{
    const AgentKind kind = agent.kind;
    if (m_busy.contains(kind)) {
        if (done)
            done();
        return;
    }
    setBusy(kind, true);
    setError(kind, std::nullopt);
    const QString skills = m_skillsFolder;
    inBackground<bool>(
        Priority::userInitiated, [skills] { return AgentSkillBundle::fromRoot(skills).has_value(); },
        [this, agent, done = std::move(done)](bool hasBundle) mutable {
            if (!hasBundle)
                return finishConnect(agent, skillsMissing(), std::move(done));
            m_commandPath(this, [this, agent, done = std::move(done)](Result<QString> path) mutable {
                if (!path)
                    return finishConnect(agent, path.message(), std::move(done));
                const auto environment = m_environment;
                const QString skills = m_skillsFolder;
                inBackground<std::optional<QString>>(
                    Priority::userInitiated,
                    [environment, skills, agent, tool = *path]() -> std::optional<QString> {
                        const std::optional<AgentSkillBundle> bundle =
                            AgentSkillBundle::fromRoot(skills);
                        if (!bundle)
                            return skillsMissing();
                        const Result<void> installed =
                            AgentConnector::install(agent, *bundle, tool, environment().home);
                        if (!installed)
                            return installed.message();
                        return std::nullopt;
                    },
                    [this, agent, done = std::move(done)](std::optional<QString> error) mutable {
                        finishConnect(agent, error, std::move(done));
                    });
            });
        });
}

void AgentConnectStore::finishConnect(const DetectedAgent &agent,
                                      const std::optional<QString> &error,
                                      std::function<void()> done)
{
    if (error) {
        setError(agent.kind, error);
    } else {
        remember(agent.kind, true);
        setJustConnected(agent.kind, true);
    }
    recheck(agent, [this, kind = agent.kind, done = std::move(done)] {
        setBusy(kind, false);
        if (done)
            done();
    });
}

struct AgentConnectStore::ConnectAllRun
{
    QList<DetectedAgent> queue;
    std::function<void()> done;
};

void AgentConnectStore::connectAll(std::function<void()> done)
{
    // The list is taken once, at the start.
    connectNext(std::make_shared<ConnectAllRun>(ConnectAllRun{unconnected(), std::move(done)}));
}

void AgentConnectStore::connectNext(const std::shared_ptr<ConnectAllRun> &run)
{
    while (!run->queue.isEmpty() && m_busy.contains(run->queue.constFirst().kind))
        run->queue.removeFirst();
    if (run->queue.isEmpty()) {
        if (run->done)
            run->done();
        return;
    }
    connectAgent(run->queue.takeFirst(), [this, run] { connectNext(run); });
}

void AgentConnectStore::disconnectAgent(const DetectedAgent &agent, std::function<void()> done)
{
    const AgentKind kind = agent.kind;
    if (m_skillsFolder.isEmpty() || m_busy.contains(kind)) {
        if (done)
            done();
        return;
    }
    setBusy(kind, true);
    setError(kind, std::nullopt);
    const auto environment = m_environment;
    const QString skills = m_skillsFolder;
    inBackground<Outcome>(
        Priority::userInitiated,
        [environment, skills, agent] {
            const std::optional<AgentSkillBundle> bundle = AgentSkillBundle::fromRoot(skills);
            if (!bundle)
                return Outcome{};
            const QString home = environment().home;
            const Result<void> removed = AgentConnector::remove(agent, *bundle, home);
            return Outcome{true, removed ? std::nullopt : std::optional(removed.message()),
                           AgentConnector::connection(agent, *bundle, home)};
        },
        [this, kind, done = std::move(done)](Outcome outcome) {
            // Without skills nothing was touched, so nothing changes.
            if (!outcome.hadBundle) {
                setBusy(kind, false);
                if (done)
                    done();
                return;
            }
            // Forgotten whether or not the removal worked: the person asked for it.
            if (outcome.error)
                setError(kind, outcome.error);
            remember(kind, false);
            setJustConnected(kind, false);
            if (outcome.connection)
                setConnection(kind, *outcome.connection);
            setBusy(kind, false);
            if (done)
                done();
        });
}

void AgentConnectStore::recheck(const DetectedAgent &agent, std::function<void()> done)
{
    const auto environment = m_environment;
    const QString skills = m_skillsFolder;
    inBackground<std::optional<AgentConnection>>(
        Priority::userInitiated,
        [environment, skills, agent]() -> std::optional<AgentConnection> {
            const std::optional<AgentSkillBundle> bundle = AgentSkillBundle::fromRoot(skills);
            if (!bundle)
                return std::nullopt;
            return AgentConnector::connection(agent, *bundle, environment().home);
        },
        [this, kind = agent.kind, done = std::move(done)](std::optional<AgentConnection> state) {
            if (state)
                setConnection(kind, *state);
            if (done)
                done();
        });
}

void AgentConnectStore::updateConnectedAgents(std::function<void()> done) const
{
    QSet<AgentKind> kinds;
    for (const QString &stored : m_defaults.value(connectedKey.key()).toStringList()) {
        if (const std::optional<AgentKind> kind = fromRawValue<AgentKind>(stored))
            kinds.insert(*kind);
    }
    if (kinds.isEmpty()) {
        if (done)
            done();
        return;
    }
    m_background(Priority::utility,
                 [environment = m_environment, skills = m_skillsFolder, kinds,
                  done = std::move(done)] {
                     // Errors are dropped: the rows show the state when they are next shown.
                     if (const std::optional<AgentSkillBundle> bundle =
                             AgentSkillBundle::fromRoot(skills)) {
                         const AgentEnvironment where = environment();
                         for (const DetectedAgent &agent : AgentDetector::detect(where)) {
                             if (kinds.contains(agent.kind))
                                 (void)AgentConnector::refreshSkills(agent, *bundle, where.home);
                         }
                     }
                     if (done)
                         done();
                 });
}

void AgentConnectStore::connectAgent(const QString &identity)
{
    if (const std::optional<AgentKind> kind = fromRawValue<AgentKind>(identity)) {
        if (const std::optional<DetectedAgent> found = agent(*kind))
            connectAgent(*found);
    }
}

void AgentConnectStore::disconnectAgent(const QString &identity)
{
    if (const std::optional<AgentKind> kind = fromRawValue<AgentKind>(identity)) {
        if (const std::optional<DetectedAgent> found = agent(*kind))
            disconnectAgent(*found);
    }
}

void AgentConnectStore::preview(QList<DetectedAgent> agents,
                                QHash<AgentKind, AgentConnection> connections,
                                QSet<AgentKind> busy, QHash<AgentKind, QString> errors)
{
    setPreviewing(true);
    m_agents = std::move(agents);
    m_connections = std::move(connections);
    m_busy = std::move(busy);
    m_errors = std::move(errors);
    Q_EMIT changed();
    if (!std::exchange(m_loaded, true))
        Q_EMIT loadedChanged();
}

void AgentConnectStore::remember(AgentKind kind, bool connected)
{
    QStringList stored = m_defaults.value(connectedKey.key()).toStringList();
    const QString raw = rawValue(kind);
    stored.removeAll(raw);
    if (connected)
        stored.append(raw);
    stored.removeDuplicates();
    std::ranges::sort(stored);
    m_defaults.setValue(connectedKey.key(), stored);
}

void AgentConnectStore::setBusy(AgentKind kind, bool busy)
{
    if (setMembership(m_busy, kind, busy))
        Q_EMIT changed();
}

void AgentConnectStore::setError(AgentKind kind, const std::optional<QString> &error)
{
    if (error ? m_errors.value(kind) == *error && m_errors.contains(kind)
              : !m_errors.contains(kind))
        return;
    if (error)
        m_errors.insert(kind, *error);
    else
        m_errors.remove(kind);
    Q_EMIT changed();
}

void AgentConnectStore::setJustConnected(AgentKind kind, bool connected)
{
    if (setMembership(m_justConnected, kind, connected))
        Q_EMIT changed();
}

void AgentConnectStore::setConnection(AgentKind kind, const AgentConnection &connection)
{
    if (m_connections.value(kind) == connection && m_connections.contains(kind))
        return;
    m_connections.insert(kind, connection);
    Q_EMIT changed();
}

} // namespace zoradur
