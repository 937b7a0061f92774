#include "AddBlocklistModel.h"

#include "Platform/Clock.h"
#include "Protection/BlocklistStatus.h"
#include "Protection/BlocklistSubscription.h"
#include "Protection/ProtectionMonitor.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>
#include <QLocale>

namespace zoradur {

AddBlocklistModel::AddBlocklistModel(QObject *parent)
    : QObject(parent)
{ }

void AddBlocklistModel::setServices(ProtectionViewServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
}

void AddBlocklistModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void AddBlocklistModel::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
}

void AddBlocklistModel::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

bool AddBlocklistModel::canSubscribe() const
{
    return BlocklistSubscription::checkedURL(m_url).has_value();
}

QString AddBlocklistModel::limits() const
{
    const BlocklistStatus limits;
    return QCoreApplication::translate(
               "AddBlocklistSheet",
               "Up to %1 entries and %2 MB per list. Adblock rules other than ||domain^ are "
               "skipped.")
        .arg(QLocale().toString(limits.maximumEntriesPerList),
             QString::number(limits.maximumMegabytes));
}

bool AddBlocklistModel::subscribe()
{
    TrafficStore *traffic = m_services ? m_services->traffic() : nullptr;
    if (!traffic)
        return false;
    // Worked on a copy: a refusal leaves the settings as they were, untouched and unsaved.
    SavedPreferences preferences = traffic->preferences();
    const Result<BlocklistSubscription> added =
        BlocklistSubscription::add(m_url, m_name, preferences, m_services->clock().now());
    if (!added) {
        setError(added.message());
        return false;
    }
    traffic->setPreferences(std::move(preferences));
    // The new list counts as on, so it is among the lists in force and downloads now rather
    // than at the monitor's next round.
    if (ProtectionMonitor *monitor = m_services->monitor()) {
        if (const QList<ProtectionList> lists = monitor->wantedLists(); !lists.isEmpty())
            monitor->updateNow(lists);
    }
    Q_EMIT subscribed();
    return true;
}

} // namespace zoradur
