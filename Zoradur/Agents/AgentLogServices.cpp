#include "AgentLogServices.h"

#include "AgentIconPaths.h"
#include "Agents/AgentNetworkLogStore.h"
#include "Approvals/ApprovalCenter.h"
#include "FilterControl/FilterController.h"
#include "Platform/Linux/LinuxHostLookup.h"
#include "Platform/Linux/LinuxProcessSource.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Platform/Linux/UnavailableForkWatcher.h"
#include "Traffic/TrafficStore.h"

namespace zoradur {

AgentLogServices::AgentLogServices(const QString &folder, const QString &home,
                                   const Clock &clock, AppIconCache &icons, QObject *parent)
    : QObject(parent)
    , m_processes(std::make_unique<LinuxProcessTable>())
    , m_source(std::make_unique<LinuxProcessSource>(*m_processes))
    , m_tree(std::make_shared<AgentProcessTree>(*m_source, clock,
                                                std::make_unique<UnavailableForkWatcher>()))
    , m_lookup(std::make_unique<LinuxHostLookup>())
    , m_store(std::make_unique<AgentNetworkLogStore>(folder, m_tree, *m_lookup, clock, home))
    , m_iconPaths(std::make_unique<AgentIconPaths>(icons, home))
{
    m_refresh.setInterval(refreshInterval);
    connect(&m_refresh, &QTimer::timeout, this, &AgentLogServices::refreshHostNames);
}

// The store goes first: its queued tree work and writes end while the tree and the process
// table still exist.
AgentLogServices::~AgentLogServices()
{
    m_store.reset();
}

void AgentLogServices::start(TrafficStore &traffic, FilterController *filter,
                             ApprovalCenter *approvals)
{
    if (m_refresh.isActive())
        return;
    m_filter = filter;
    m_approvals = approvals;
    m_store->setFilterNames([approvals = m_approvals] {
        return approvals ? approvals->hostnames() : QMap<QString, QString>();
    });
    m_store->startTimer();
    traffic.addSnapshotObserver(
        [store = QPointer<AgentNetworkLogStore>(m_store.get())](const TrafficSnapshot &snapshot) {
            if (store)
                store->ingest(snapshot);
        });
    m_refresh.start();
}

void AgentLogServices::refreshHostNames()
{
    if (!m_filter || !m_approvals)
        return;
    if (!m_filter->isActive())
        return;
    if (m_tree->currentRoots().isEmpty())
        return;
    m_approvals->fetchHostnames();
}

} // namespace zoradur
