#include "Services.h"

#include "AppServices.h"

#include <QLoggingCategory>
#include <QQmlEngine>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

namespace zoradur {

Services *Services::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    AppServices *services = AppServices::of(qmlEngine);
    if (!services) {
        qCCritical(lcShell) << "The engine was not built over the application's services";
        return nullptr;
    }
    return new Services(*services);
}

Services::Services(AppServices &services)
    : m_services(services)
    , m_started(services.isStarted())
{ }

WorkspaceNavigation *Services::navigation() const
{
    return &m_services.navigation();
}

AppUpdates *Services::updates() const
{
    return &m_services.updates();
}

AppIconSetting *Services::appIcon() const
{
    return &m_services.appIconSetting();
}

bool Services::filterActive() const
{
    return m_services.isFilterActive();
}

void Services::exportUsage()
{
    m_services.exportUsage();
}

} // namespace zoradur
