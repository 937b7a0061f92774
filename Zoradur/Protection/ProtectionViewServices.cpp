#include "ProtectionViewServices.h"

#include "FilterControl/FilterController.h"
#include "Protection/ProtectionMonitor.h"
#include "Protection/ProtectionStore.h"
#include "Traffic/TrafficStore.h"

namespace zoradur {

ProtectionViewServices::ProtectionViewServices(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{ }

void ProtectionViewServices::setMonitor(ProtectionMonitor *monitor)
{
    if (m_monitor == monitor)
        return;
    m_monitor = monitor;
    Q_EMIT monitorChanged();
}

Calendar ProtectionViewServices::calendar() const
{
    return m_deps.calendar ? m_deps.calendar() : Calendar::current();
}

bool ProtectionViewServices::filterActive() const
{
    return m_deps.filter && m_deps.filter->isActive();
}

void ProtectionViewServices::follow(QObject *context, const std::function<void()> &changed)
{
    const auto followMonitor = [context, changed](ProtectionMonitor *monitor) {
        if (!monitor)
            return;
        connect(monitor, &ProtectionMonitor::recentChanged, context, changed);
        connect(monitor, &ProtectionMonitor::deliveredChanged, context, changed);
        const ProtectionStore *store = &monitor->store();
        connect(store, &ProtectionStore::stateChanged, context, changed);
        connect(store, &ProtectionStore::indexChanged, context, changed);
        connect(store, &ProtectionStore::updatingChanged, context, changed);
    };
    followMonitor(m_monitor);
    connect(this, &ProtectionViewServices::monitorChanged, context, [this, followMonitor, changed] {
        followMonitor(m_monitor);
        changed();
    });
    if (m_deps.traffic)
        connect(m_deps.traffic, &TrafficStore::preferencesChanged, context, changed);
    if (m_deps.filter)
        connect(m_deps.filter, &FilterController::activeChanged, context, changed);
}

} // namespace zoradur
