#include "ProtectionSettingsModel.h"

#include "Platform/Clock.h"
#include "Protection/BlocklistStatus.h"
#include "Protection/BlocklistSubscription.h"
#include "Protection/ProtectCommand.h"
#include "Protection/ProtectionMonitor.h"
#include "Protection/ProtectionPreferences.h"
#include "Protection/ProtectionStore.h"
#include "Shell/WorkspaceNavigation.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>
#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("ProtectionSettingsGroup", source);
}

} // namespace

ProtectionSettingsModel::ProtectionSettingsModel(QObject *parent)
    : QObject(parent)
    , m_subscriptions(new BlocklistRowsModel(this))
{
    m_minute.setInterval(60'000);
    connect(&m_minute, &QTimer::timeout, this, &ProtectionSettingsModel::refresh);
    m_minute.start();
}

void ProtectionSettingsModel::setServices(ProtectionViewServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    if (services)
        services->follow(this, [this] { refresh(); });
    Q_EMIT servicesChanged();
    refresh();
}

void ProtectionSettingsModel::refresh()
{
    const ProtectionMonitor *monitor = m_services ? m_services->monitor() : nullptr;
    const BlocklistStatus status(preferences(),
                                 monitor ? monitor->store().state() : ProtectionState{},
                                 m_services && m_services->filterActive());
    m_subscriptions->setRows(status.lists, now());
    Q_EMIT changed();
}

Date ProtectionSettingsModel::now() const
{
    return m_services ? m_services->clock().now() : Date();
}

SavedPreferences ProtectionSettingsModel::preferences() const
{
    const TrafficStore *traffic = m_services ? m_services->traffic() : nullptr;
    return traffic ? traffic->preferences() : SavedPreferences{};
}

QList<ProtectionList> ProtectionSettingsModel::listsInForce() const
{
    return ProtectionLists::active(preferences());
}

void ProtectionSettingsModel::modify(const std::function<void(SavedPreferences &)> &change)
{
    if (TrafficStore *traffic = m_services ? m_services->traffic() : nullptr)
        traffic->modifyPreferences(change);
}

bool ProtectionSettingsModel::threatsOn() const
{
    return ProtectionPreferences::threats(preferences());
}

bool ProtectionSettingsModel::agentGuardOn() const
{
    return ProtectionPreferences::agentGuard(preferences());
}

bool ProtectionSettingsModel::trackersOn() const
{
    return ProtectionPreferences::trackers(preferences());
}

bool ProtectionSettingsModel::showsSetUpFilter() const
{
    return threatsOn() && !(m_services && m_services->filterActive());
}

QString ProtectionSettingsModel::threatsDetail() const
{
    if (!threatsOn())
        return text("Malware, phishing and scam hosts, in every app");
    if (!m_services || !m_services->filterActive())
        return text("Needs the network filter, which is off, to block anything");
    const ProtectionMonitor *monitor = m_services->monitor();
    const ProtectionStore::Summary summary = monitor
        ? monitor->store().summary(ProtectionLists::threats())
        : ProtectionStore::Summary{};
    if (summary.entries < 1 || !summary.oldest)
        return text("Downloading the lists…");
    return ProtectionMonitor::listDetail(summary.entries, *summary.oldest, now());
}

QString ProtectionSettingsModel::uploadDetail() const
{
    const qint64 megabytes =
        preferences().agentGuardUploadMB.value_or(ProtectionPreferences::defaultUploadLimitMB);
    return text("%1 MB per connection to a new host · set under Uploads")
        .arg(QString::number(megabytes));
}

QString ProtectionSettingsModel::trackersDetail() const
{
    if (!trackersOn())
        return text("Tracker and ad hosts in every app. Off by default; allow a site if something "
                  "breaks");
    const ProtectionList &list = ProtectionLists::tracker(preferences().trackerList);
    const ProtectionMonitor *monitor = m_services ? m_services->monitor() : nullptr;
    const qint64 entries = monitor ? monitor->store().summary({list}).entries : 0;
    if (entries < 1)
        return text("Downloading the list…");
    return text("%1 hosts from %2").arg(ProtectionMonitor::roundedCount(entries), list.name);
}

QVariantList ProtectionSettingsModel::trackerOptions() const
{
    QVariantList options;
    for (const ProtectionList &list : ProtectionLists::trackers())
        options.append(QVariantMap{{u"value"_s, list.id}, {u"title"_s, list.name}});
    return options;
}

QString ProtectionSettingsModel::trackerSelection() const
{
    return ProtectionLists::tracker(preferences().trackerList).id;
}

QString ProtectionSettingsModel::listsDetail() const
{
    const QList<ProtectionList> lists = listsInForce();
    if (lists.isEmpty())
        return text("Nothing to download while Protection is off");
    const ProtectionMonitor *monitor = m_services ? m_services->monitor() : nullptr;
    if (monitor) {
        const QStringList problems = monitor->store().summary(lists).problems;
        if (!problems.isEmpty())
            return text("Kept the last good copy. ") + problems.first();
    }
    QStringList names;
    for (const ProtectionList &list : lists)
        names.append(list.name);
    return QLocale().createSeparatedList(names);
}

QString ProtectionSettingsModel::listsTip() const
{
    QStringList lines;
    for (const ProtectionList &list : listsInForce())
        lines.append(list.name + u" · "_s + list.licence);
    return lines.join(u'\n');
}

bool ProtectionSettingsModel::updating() const
{
    const ProtectionMonitor *monitor = m_services ? m_services->monitor() : nullptr;
    return monitor && monitor->store().updating();
}

bool ProtectionSettingsModel::canUpdate() const
{
    return !updating() && !listsInForce().isEmpty();
}

QString ProtectionSettingsModel::subscriptionsDetail() const
{
    if (preferences().blocklistSubscriptions.value_or(QList<BlocklistSubscription>{}).isEmpty())
        return text("None. Add a hosts file or domain list by URL; it blocks in every app");
    if (m_services && m_services->filterActive())
        return text("Checked daily, blocked in every app");
    return text("Needs the network filter, which is off, to block anything");
}

bool ProtectionSettingsModel::canAddList() const
{
    // Lists switched off count: they keep their place.
    return preferences().blocklistSubscriptions.value_or(QList<BlocklistSubscription>{}).size()
        < BlocklistSubscription::maximumLists;
}

QStringList ProtectionSettingsModel::allowedSites() const
{
    return preferences().allowedSites.value_or(QStringList{});
}

void ProtectionSettingsModel::setNewSite(const QString &site)
{
    if (m_newSite == site)
        return;
    m_newSite = site;
    Q_EMIT newSiteChanged();
}

bool ProtectionSettingsModel::canAllowSite() const
{
    // The same reading the settings' change makes: a leading "*." is dropped first.
    SavedPreferences scratch;
    return zoradur::allowSite(m_newSite, scratch).has_value();
}

void ProtectionSettingsModel::setThreats(bool on)
{
    modify([on](SavedPreferences &p) { p.protectThreats = on ? std::nullopt : std::optional(false); });
}

void ProtectionSettingsModel::setAgentGuard(bool on)
{
    modify([on](SavedPreferences &p) { p.agentGuard = on ? std::optional(true) : std::nullopt; });
}

void ProtectionSettingsModel::setTrackers(bool on)
{
    modify([on](SavedPreferences &p) {
        p.protectTrackers = on ? std::optional(true) : std::nullopt;
    });
}

void ProtectionSettingsModel::chooseTrackerList(const QString &id)
{
    modify([id](SavedPreferences &p) {
        p.trackerList = id == ProtectionLists::defaultTrackerID ? std::nullopt
                                                               : std::optional<QString>(id);
    });
}

void ProtectionSettingsModel::updateNow()
{
    ProtectionMonitor *monitor = m_services ? m_services->monitor() : nullptr;
    const QList<ProtectionList> lists = listsInForce();
    if (monitor && !lists.isEmpty())
        monitor->updateNow(lists);
}

void ProtectionSettingsModel::setSubscriptionEnabled(const QString &id, bool on)
{
    modify([id, on](SavedPreferences &p) { BlocklistSubscription::setEnabled(on, id, p); });
}

void ProtectionSettingsModel::removeSubscription(const QString &id)
{
    modify([id](SavedPreferences &p) { BlocklistSubscription::remove(id, p); });
    if (ProtectionMonitor *monitor = m_services ? m_services->monitor() : nullptr)
        monitor->store().forget(id);
}

void ProtectionSettingsModel::allowSite()
{
    if (!canAllowSite())
        return;
    modify([site = m_newSite](SavedPreferences &p) { (void)zoradur::allowSite(site, p); });
    setNewSite(QString());
}

void ProtectionSettingsModel::removeAllowedSite(const QString &site)
{
    modify([site](SavedPreferences &p) { unallowSite(site, p); });
}

void ProtectionSettingsModel::openUploads()
{
    if (m_services)
        m_services->navigation().openSettings(u"uploads"_s);
}

void ProtectionSettingsModel::setUpFilter()
{
    if (m_services)
        m_services->navigation().startFilterSetup();
}

} // namespace zoradur
