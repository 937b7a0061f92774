#pragma once

#include "AgentCommandPath.h"
#include "Agents/AgentConnection.h"
#include "Agents/AgentDetector.h"
#include "Agents/AgentEnvironment.h"
#include "Agents/AgentSkillBundle.h"
#include "Models/UserDefaults.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace zoradur {

// The one piece of state behind every place where the person connects AI coding agents: the
// agents found, how far each is connected, which are being connected or disconnected, the
// last failure of each, which were connected since launch, and (in the user defaults) which
// the person connected, whose skills each launch brings up to date. All file work runs away
// from the main thread through the connector; results come back to it.
class AgentConnectStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.agentConnect")
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool previewing READ previewing WRITE setPreviewing NOTIFY previewingChanged)
    Q_PROPERTY(int agentCount READ agentCount NOTIFY changed)
    Q_PROPERTY(int unconnectedCount READ unconnectedCount NOTIFY changed)
    Q_PROPERTY(bool anyBusy READ anyBusy NOTIFY changed)
    // The app's skills folder, which the setup prompt names; empty when the app has none.
    Q_PROPERTY(QString skillsFolder READ skillsFolder CONSTANT)

public:
    // Runs a job away from the main thread: at user-initiated priority, or lower for the
    // launch-time update.
    enum class Priority { userInitiated, utility };
    using Background = std::function<void(Priority, std::function<void()> job)>;
    // The command hooks call, found on the main thread.
    using CommandPath = std::function<void(QObject *context, AgentCommandPath::Done done)>;

    struct Dependencies
    {
        // Where agents are looked for (the person's home and the default folders).
        std::function<AgentEnvironment()> environment;
        QString skillsFolder;
        CommandPath commandPath;
        UserDefaults &defaults;
        // A thread pool's when none is given.
        Background background = {};
    };

    // The stored set of connected agents: raw values, sorted; foreign strings are kept.
    static inline const DefaultsKey<QStringList> connectedKey{"agents.connected", {}};

    explicit AgentConnectStore(Dependencies dependencies, QObject *parent = nullptr);
    ~AgentConnectStore() override;

    const QList<DetectedAgent> &agents() const { return m_agents; }
    const QHash<AgentKind, AgentConnection> &connections() const { return m_connections; }
    const QSet<AgentKind> &busy() const { return m_busy; }
    const QHash<AgentKind, QString> &errors() const { return m_errors; }
    const QSet<AgentKind> &justConnected() const { return m_justConnected; }
    bool loaded() const { return m_loaded; }
    bool previewing() const { return m_previewing; }
    void setPreviewing(bool previewing);
    QString skillsFolder() const { return m_skillsFolder; }

    std::optional<AgentConnection> connection(AgentKind kind) const;
    std::optional<DetectedAgent> agent(AgentKind kind) const;
    // The agents, in order, that are not fully connected (or whose state is unknown).
    QList<DetectedAgent> unconnected() const;
    int agentCount() const { return int(m_agents.size()); }
    int unconnectedCount() const { return int(unconnected().size()); }
    bool anyBusy() const { return !m_busy.isEmpty(); }

    // Detects the agents again and reads every connection; `done` runs once the results are in.
    void refresh(std::function<void()> done);
    // Connects or updates one agent; never fails, the outcome shows in the state.
    void connectAgent(const DetectedAgent &agent, std::function<void()> done = {});
    // One after the other, every agent not connected when it starts, skipping busy ones.
    void connectAll(std::function<void()> done);
    // Takes the app's skills, hooks and chat tools off one agent; the agent is forgotten
    // whether or not that worked.
    void disconnectAgent(const DetectedAgent &agent, std::function<void()> done = {});
    // At launch: brings the skills of the remembered agents up to date in the background,
    // leaving hooks, chat entries and this store alone. `done` runs on the worker.
    void updateConnectedAgents(std::function<void()> done = {}) const;

    Q_INVOKABLE void refresh() { refresh({}); }
    Q_INVOKABLE void connectAll() { connectAll({}); }
    Q_INVOKABLE void connectAgent(const QString &identity);
    Q_INVOKABLE void disconnectAgent(const QString &identity);

    // Fills the store by hand while previewing (a snapshot of the views).
    void preview(QList<DetectedAgent> agents, QHash<AgentKind, AgentConnection> connections,
                 QSet<AgentKind> busy = {}, QHash<AgentKind, QString> errors = {});

Q_SIGNALS:
    void loadedChanged();
    void previewingChanged();
    // Agents, connections, the busy set, errors or the connected-since-launch set changed.
    void changed();

private:
    struct ConnectAllRun;

    template<typename Value>
    void inBackground(Priority priority, std::function<Value()> job,
                      std::function<void(Value)> then);
    std::optional<AgentSkillBundle> skillBundle() const;
    void recheck(const DetectedAgent &agent, std::function<void()> done);
    void connectNext(const std::shared_ptr<ConnectAllRun> &run);
    void finishConnect(const DetectedAgent &agent, const std::optional<QString> &error,
                       std::function<void()> done);
    void remember(AgentKind kind, bool connected);
    void setBusy(AgentKind kind, bool busy);
    void setError(AgentKind kind, const std::optional<QString> &error);
    void setJustConnected(AgentKind kind, bool connected);
    void setConnection(AgentKind kind, const AgentConnection &connection);

    std::function<AgentEnvironment()> m_environment;
    QString m_skillsFolder;
    CommandPath m_commandPath;
    UserDefaults &m_defaults;
    Background m_background;

    QList<DetectedAgent> m_agents;
    QHash<AgentKind, AgentConnection> m_connections;
    QSet<AgentKind> m_busy;
    QHash<AgentKind, QString> m_errors;
    QSet<AgentKind> m_justConnected;
    bool m_loaded = false;
    bool m_previewing = false;
};

} // namespace zoradur
