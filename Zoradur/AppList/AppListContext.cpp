#include "AppListContext.h"

#include "Approvals/ApprovalCenter.h"
#include "FilterControl/FilterController.h"
#include "Platform/AppBundles.h"
#include "Traffic/AppDisplayNames.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

AppListContext::AppListContext(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{ }

bool AppListContext::filterActive() const
{
    return m_deps.filter && m_deps.filter->isActive();
}

void AppListContext::recordMeasurement(const QString &feature, const QString &result) const
{
    if (m_deps.recordMeasurement)
        m_deps.recordMeasurement(feature, result);
}

void AppListContext::recordBlocking() const
{
    recordMeasurement(u"blocking"_s, u"completed"_s);
}

QString AppListContext::appName(const QString &appKey)
{
    if (const auto kept = m_appNames.constFind(appKey); kept != m_appNames.cend())
        return *kept;
    QString name = appKey;
    if (appKey.startsWith("process:"_L1))
        name = appKey.sliced(8);
    else if (const std::optional<QString> path = m_deps.bundles.applicationPath(appKey))
        name = m_deps.displayNames.appDisplayName(*path);
    if (m_appNames.size() > appNameCapacity)
        m_appNames.clear();
    m_appNames.insert(appKey, name);
    return name;
}

} // namespace zoradur
