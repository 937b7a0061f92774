// The profile editor's rule candidates, merged from the store's sources.

#include "TrafficStore.h"

#include "FilterModel/AgentIdentifier.h"

#include <QCoreApplication>
#include <QPointer>

namespace zoradur {

QList<ProfileRuleCandidate> TrafficStore::ruleCandidates() const
{
    const auto &cache = m_ruleCandidateCache;
    if (cache && cache->sightings == m_ruleSightings && cache->rules == m_preferences.rules
        && cache->allowedRuleNetworks == m_preferences.allowedRuleNetworks
        && cache->installed == m_installedRuleApps)
        return cache->candidates;

    const QList<ProfileRuleCandidate> builtIn = ProfileRuleCandidate::catalogue(
        AgentIdentifier::nameTable(),
        m_deps.watchedServices ? m_deps.watchedServices()
                               : QList<ProfileRuleCandidate::WatchedService>{});
    m_ruleCandidateCache = RuleCandidateCache{
        m_ruleSightings, m_preferences.rules, m_preferences.allowedRuleNetworks,
        m_installedRuleApps,
        ProfileRuleCandidate::merged(m_ruleSightings, m_preferences, builtIn, m_installedRuleApps)};
    return m_ruleCandidateCache->candidates;
}

void TrafficStore::setInstalledRuleApps(QList<ProfileRuleCandidate> apps)
{
    if (apps == m_installedRuleApps)
        return;
    m_installedRuleApps = std::move(apps);
    Q_EMIT installedRuleAppsChanged();
}

void TrafficStore::refreshInstalledRuleApps(const QString &homePath)
{
    const QStringList folders = ProfileRuleCandidate::applicationFolders(homePath);
    const AppBundles &bundles = m_deps.bundles;
    AppDisplayNames &displayNames = m_deps.displayNames;
    const QPointer<TrafficStore> store(this);
    // Opening every bundle is slow: the scan runs on the store's own pool and touches only
    // the bundle and name readers, which any thread may use.
    m_scanPool.start([folders, &bundles, &displayNames, store] {
        QList<ProfileRuleCandidate> apps =
            ProfileRuleCandidate::installedApps(folders, bundles, displayNames);
        // The store is looked at only on the main thread, where it may have gone meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [store, apps = std::move(apps)]() mutable {
                if (store)
                    store->setInstalledRuleApps(std::move(apps));
            },
            Qt::QueuedConnection);
    });
}

} // namespace zoradur
