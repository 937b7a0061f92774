#include "ProtectionHealthLineModel.h"

#include "Platform/Clock.h"
#include "Shell/WorkspaceNavigation.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

ProtectionHealthLineModel::ProtectionHealthLineModel(QObject *parent)
    : QObject(parent)
{ }

void ProtectionHealthLineModel::setServices(ProtectionViewServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    if (services)
        services->follow(this, [this] { Q_EMIT changed(); });
    Q_EMIT servicesChanged();
    Q_EMIT changed();
}

ProtectionHealthLineModel::Line
ProtectionHealthLineModel::make(const std::optional<ProtectionMonitor::HealthLine> &line,
                                bool filterOn, bool guardsThreats)
{
    if (!line)
        return {};
    if (!filterOn)
        return {Presentation::SetUp, line->text, {}, false};
    if (!line->good)
        return {Presentation::Note, line->text, u"exclamationmark.shield"_s, true};
    // With the threat lists fresh and confirmed all is said by silence; tracker blocking alone
    // still says how many hosts it blocks.
    if (guardsThreats)
        return {};
    return {Presentation::Note, line->text, u"checkmark.shield"_s, false};
}

ProtectionHealthLineModel::Line ProtectionHealthLineModel::line() const
{
    const ProtectionMonitor *monitor = m_services ? m_services->monitor() : nullptr;
    if (!monitor)
        return {};
    const bool filterOn = m_services->filterActive();
    return make(monitor->healthLines(filterOn, m_services->clock().now()), filterOn,
                monitor->guardsThreats());
}

void ProtectionHealthLineModel::setUpFilter()
{
    if (m_services)
        m_services->navigation().startFilterSetup();
}

} // namespace zoradur
