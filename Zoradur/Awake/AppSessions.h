#pragma once

#include "Agents/AgentProcessTree.h"
#include "Awake/SessionStore.h"
#include "Platform/FrontmostApps.h"
#include "Shell/RelayKeepAwake.h"
#include "Traffic/AppTraffic.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace zoradur {

class TrafficStore;

// The running applications the open-app picker offers, read again whenever asked.
class FrontApps : public QObject
{
    Q_OBJECT

public:
    explicit FrontApps(FrontmostApps *apps, QObject *parent = nullptr);

    const QList<RunningApp> &list() const { return m_list; }
    // The desktop tells which app is in front; without that no front-app hold can start.
    bool isAvailable() const { return m_apps && m_apps->knowsFrontmost(); }
    void refresh();

Q_SIGNALS:
    void listChanged();

private:
    FrontmostApps *m_apps;
    QList<RunningApp> m_list;
};

// Drives the app's one work-session store: every two seconds it hands it the agents' hook
// events from the spool, the live traffic rows, the agent root processes of the last rescan
// and the network's changes. It also answers the command relay's keep-awake questions through
// the store.
class AppSessions : public QObject, public RelaySessions
{
    Q_OBJECT

public:
    static constexpr int tickInterval = 2'000;
    static constexpr double period = 2.0;
    // Agent process rescans are this far apart at least.
    static constexpr double rescanSpacing = 5.0;

    // What the coordinator reads of the traffic store at each tick.
    struct Readings
    {
        QList<AppTraffic> apps;
        QString networkKey;
        QString networkName;
        bool connected = false;
    };

    // The agent process tree: a rescan queued off the main thread, and the roots the last
    // rescan found.
    struct AgentTree
    {
        std::function<void()> queueRescan;
        std::function<QList<AgentProcessTree::Root>()> roots;
    };

    // `spool` is the agent-event spool file; empty reads none.
    AppSessions(SessionStore::Dependencies store, AgentTree tree, QString spool,
                FrontmostApps *frontmostApps, QObject *parent = nullptr);
    ~AppSessions() override;

    SessionStore &store() { return *m_store; }
    FrontApps &frontApps() { return *m_frontApps; }

    // Once: later calls do nothing. Ticks read the traffic store while it lives.
    void start(TrafficStore &traffic);
    // The start's steps, over the readings the traffic store gives now.
    void start(const Readings &readings, Date now);
    bool isStarted() const { return m_started; }
    // One tick.
    void tick(const Readings &readings, Date now);

    // RelaySessions
    std::optional<QString> modeDescription() const override;
    bool awakeByPower() const override;
    QStringList agentSessionTitles() const override;
    bool allowLidClosed() const override;
    std::optional<LidLease> addLidOwner(qint32 owner, Date until, const QString &reason,
                                        Date now) override;
    void removeLidOwner(qint32 owner, Date now) override;
    bool awakeOnPower() const override;
    bool keepDisplayOn() const override;
    void setAwakeOnPower(bool on) override;
    void setKeepDisplayOn(bool on) override;
    void handleAgentEvent(const AgentEvent &event) override;
    Result<QString> startHold(const AwakeRelayRequest &request, Date now) override;

private:
    // The open app of that desktop id, else of that name (case aside).
    std::optional<RunningApp> openApp(const QString &nameOrID);
    void queueRescan(Date now);

    std::unique_ptr<SessionStore> m_store;
    std::unique_ptr<FrontApps> m_frontApps;
    AgentTree m_tree;
    QString m_spool;
    const Clock &m_clock;
    bool m_started = false;
    std::optional<Date> m_lastTreeScan;
    QString m_lastNetworkKey;
    QTimer m_timer;
    QPointer<TrafficStore> m_traffic;
};

} // namespace zoradur
