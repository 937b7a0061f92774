#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

namespace zoradur {

class AgentIconPaths;
class AgentNetworkLogStore;
class AgentProcessTree;
class AppIconCache;
class ApprovalCenter;
class Clock;
class FilterController;
class HostLookup;
class ProcessSource;
class ProcessTable;
class TrafficStore;

// The app's one agent network log with what it reads the system through (the process table
// under /proc, the system resolver, no fork watching), and its start: the filter's host names
// become the log's, every traffic snapshot goes to it, and every 15 seconds, while the filter
// is on and an agent runs, the filter's host names are fetched again. AppServices owns one and
// makes the log on first use.
class AgentLogServices : public QObject
{
    Q_OBJECT

public:
    static constexpr int refreshInterval = 15'000;

    // `folder` holds the log's files. The clock must outlive the services.
    AgentLogServices(const QString &folder, const QString &home, const Clock &clock,
                     AppIconCache &icons, QObject *parent = nullptr);
    ~AgentLogServices() override;

    AgentNetworkLogStore &store() { return *m_store; }
    AgentIconPaths &iconPaths() { return *m_iconPaths; }

    // Once; a second call changes nothing. The filter and its approval center may be absent
    // (no filter on this system) and are held weakly.
    void start(TrafficStore &traffic, FilterController *filter, ApprovalCenter *approvals);
    bool isStarted() const { return m_refresh.isActive(); }
    // One tick of the 15-second refresh.
    void refreshHostNames();

private:
    std::unique_ptr<ProcessTable> m_processes;
    std::unique_ptr<ProcessSource> m_source;
    std::shared_ptr<AgentProcessTree> m_tree;
    std::unique_ptr<HostLookup> m_lookup;
    std::unique_ptr<AgentNetworkLogStore> m_store;
    std::unique_ptr<AgentIconPaths> m_iconPaths;
    QPointer<FilterController> m_filter;
    QPointer<ApprovalCenter> m_approvals;
    QTimer m_refresh;
};

} // namespace zoradur
