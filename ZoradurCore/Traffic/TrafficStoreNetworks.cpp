#include "TrafficStore.h"

#include "Diagnostics/DiagnosticSnapshot.h"
#include "Platform/Clock.h"
#include "Platform/WiFiClient.h"
#include "TrafficStoreWrites.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr qsizetype hotspotLimit = 50;
constexpr double defaultLimitGB = 5.0;

bool bindsNetworks(const SavedPreferences &preferences)
{
    return preferences.fallbackProfile
            || (preferences.networkProfiles && !preferences.networkProfiles->isEmpty())
            || (preferences.allowedRuleNetworks && !preferences.allowedRuleNetworks->isEmpty());
}

// The network's limit and cycle as the settings hold them for the current network.
void stashBudget(SavedPreferences &copy, const QString &key)
{
    if (!copy.networkLimits)
        copy.networkLimits.emplace();
    copy.networkLimits->insert(key, copy.limitGB);
    copy.networkCycles = TrafficStore::mirrorNetworkCycle(copy.networkCycles, copy.budgetCycle, key);
}

} // namespace

void TrafficStore::setNetworkKey(const QString &key)
{
    if (key == m_networkKey)
        return;
    m_networkKey = key;
    ++m_networkRevision;
    m_cachedTodayHereBase.reset();
    m_cachedPackBase.clear();
    Q_EMIT networkKeyChanged();
}

void TrafficStore::setNetworkName(const QString &name)
{
    if (name == m_networkName)
        return;
    m_networkName = name;
    m_cachedPackBase.clear();
    Q_EMIT networkNameChanged();
}

void TrafficStore::setNetworkIdentified(bool identified)
{
    if (identified == m_networkIdentified)
        return;
    m_networkIdentified = identified;
    Q_EMIT networkIdentifiedChanged();
}

void TrafficStore::flushNow()
{
    flushPending(m_deps.clock.now());
}

void TrafficStore::networkChanged(const DiagnosticSnapshot &sample)
{
    if (bindsNetworks(m_preferences))
        confirmRouteSignature(sample);
    saveHotspotNames(sample);
    const QString newKey = sample.networkKey();
    const bool identified = sample.canIdentifyNetwork();
    if (newKey == m_networkKey) {
        setNetworkName(sample.networkName());
        setNetworkIdentified(identified);
        refreshMetered();
        return;
    }

    flushNow();
    SavedPreferences copy = m_preferences;
    const QString oldKey = m_networkKey;
    if (oldKey != QLatin1String(unknownNetwork)) {
        storeCurrentSession();
        stashBudget(copy, oldKey);
    } else if (m_recordHistory && identified && !m_usage.isEmpty()
               && m_usage.constLast().networkKey == newKey) {
        // Back on the network last counted on: the settings' limit and cycle are its own.
        stashBudget(copy, newKey);
    }

    setNetworkKey(newKey);
    setNetworkName(sample.networkName());
    setNetworkIdentified(identified);

    const std::optional<NetworkSession> session = identified && m_networkSessions.contains(newKey)
            ? std::optional(m_networkSessions.value(newKey))
            : std::nullopt;
    const std::optional<QUuid> budgetSession = session ? session->budgetSession : std::nullopt;
    if (budgetSession != m_budgetSession) {
        m_budgetSession = budgetSession;
        Q_EMIT budgetSessionChanged();
    }
    m_received = session ? session->received : 0;
    m_sent = session ? session->sent : 0;
    m_local = session ? session->local.value_or(0) : 0;
    m_unattributed = session ? session->unattributed.value_or(0) : 0;
    m_tunnel = 0;
    Q_EMIT totalsChanged();
    m_countStart = session ? session->since
                           : (identified ? std::optional(m_deps.clock.now()) : std::nullopt);
    m_apps.clear();
    Q_EMIT appsChanged();
    if (m_deps.counters && m_deps.wifi)
        m_wifiNames = m_deps.wifi->interfaceNames();
    resetBaselines();

    copy.limitGB = identified && copy.networkLimits && copy.networkLimits->contains(newKey)
            ? copy.networkLimits->value(newKey)
            : defaultLimitGB;
    copy.budgetCycle = identified && copy.networkCycles && copy.networkCycles->contains(newKey)
            ? std::optional(copy.networkCycles->value(newKey))
            : std::nullopt;
    std::optional<QString> candidate;
    if (identified && copy.networkProfiles && copy.networkProfiles->contains(newKey))
        candidate = copy.networkProfiles->value(newKey);
    else if (copy.fallbackProfile)
        candidate = copy.fallbackProfile;
    if (candidate && copy.existingProfile(*candidate))
        copy.profile = NetworkProfile{*candidate};
    setPreferences(std::move(copy));
    writeSessions();
    refreshMetered();
}

void TrafficStore::confirmRouteSignature(const DiagnosticSnapshot &sample)
{
    if (!sample.canIdentifyNetwork() || !m_deps.liveRoute)
        return;
    const std::optional<ProfileNetworkPath::Route> route = m_deps.liveRoute();
    if (!route || !route->signature)
        return;
    const std::optional<QString> &gateway = sample.physicalGateway ? sample.physicalGateway
                                                                   : sample.gateway;
    if (!gateway || *gateway != route->gateway)
        return;
    if (sample.wiredInterface) {
        if (route->interface != *sample.wiredInterface || !route->wiredRouter
            || !sample.gatewayMAC)
            return;
        const std::optional<QString> mac = ProfileNetworkPath::paddedMAC(*sample.gatewayMAC);
        if (!mac || *mac != *route->wiredRouter)
            return;
    } else if (route->wiredRouter || !sample.radio.interface
               || *sample.radio.interface != route->interface) {
        return;
    }
    const QString key = sample.networkKey();
    const auto stored = m_networkSessions.constFind(key);
    if (stored != m_networkSessions.cend() && stored->routeSignature == route->signature)
        return;
    if (!sample.wiredInterface) {
        // The name and the route are read apart: both must still agree.
        if (!sample.radio.ssid || !m_deps.wifi
            || m_deps.wifi->networkName(route->interface) != sample.radio.ssid)
            return;
        const std::optional<ProfileNetworkPath::Route> again = m_deps.liveRoute();
        if (!again || again->signature != route->signature)
            return;
    }
    QMap<QString, NetworkSession> sessions = m_networkSessions;
    if (!sessions.contains(key))
        sessions.insert(key, NetworkSession(sample.networkName(), 0, 0));
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
        if (it.key() != key && it->routeSignature == route->signature)
            it->routeSignature.reset();
    }
    sessions[key].routeSignature = route->signature;
    setNetworkSessions(std::move(sessions));
    m_cachedPackBase.clear();
    ++m_confirmedRouteRevision;
    writeSessions();
}

void TrafficStore::saveHotspotNames(const DiagnosticSnapshot &sample)
{
    if (!m_connected || sample.wiredInterface || !sample.radio.ssid)
        return;
    const QString &ssid = *sample.radio.ssid;
    if (m_hotspotNames.contains(ssid) == m_osExpensive)
        return;
    QStringList names = m_hotspotNames;
    names.removeAll(ssid);
    if (m_osExpensive)
        names.append(ssid);
    if (names.size() > hotspotLimit)
        names.remove(0, names.size() - hotspotLimit);
    m_hotspotNames = names;
    Q_EMIT hotspotNamesChanged();
    if (m_ownsFiles)
        writeStoreFile(m_hotspotNames, u"hotspot-names.json"_s);
}

bool TrafficStore::isMeteredNetwork(const std::optional<QString> &name, bool includeSystem) const
{
    if (!name)
        return false;
    if (*name == m_networkName)
        return isMetered();
    bool anySession = false;
    bool allUnmetered = true;
    for (auto it = m_networkSessions.cbegin(); it != m_networkSessions.cend(); ++it) {
        if (it->name != *name)
            continue;
        anySession = true;
        const NetworkCost cost = m_preferences.cost(it.key());
        if (cost == NetworkCost::metered)
            return true;
        allUnmetered = allUnmetered && cost == NetworkCost::unmetered;
    }
    if (anySession && allUnmetered)
        return false;
    if (m_hotspotNames.contains(*name))
        return true;
    return includeSystem && m_osExpensive;
}

void TrafficStore::setNetworkProfile(const std::optional<QString> &profile,
                                     const QString &networkKey)
{
    if (networkKey == QLatin1String(unknownNetwork))
        return;
    const bool current = networkKey == m_networkKey && m_networkIdentified;
    if (!current) {
        const auto stored = m_networkSessions.constFind(networkKey);
        if (stored == m_networkSessions.cend() || stored->identified == false)
            return;
    }
    SavedPreferences copy = m_preferences;
    if (profile) {
        if (!copy.networkProfiles)
            copy.networkProfiles.emplace();
        copy.networkProfiles->insert(networkKey, *profile);
    } else if (copy.networkProfiles) {
        copy.networkProfiles->remove(networkKey);
        if (copy.networkProfiles->isEmpty())
            copy.networkProfiles.reset();
    }
    if (networkKey == m_networkKey) {
        if (profile)
            copy.profile = NetworkProfile{*profile};
        else if (copy.fallbackProfile && copy.existingProfile(*copy.fallbackProfile))
            copy.profile = NetworkProfile{*copy.fallbackProfile};
    }
    setPreferences(std::move(copy));
}

QStringList TrafficStore::migrateHotspotNames(const QStringList &names)
{
    QMap<QString, NetworkSession> sessions = m_networkSessions;
    if (m_networkKey != QLatin1String(unknownNetwork))
        sessions.insert(m_networkKey, currentSession());
    SavedPreferences copy = m_preferences;
    QStringList unmatched;
    for (const QString &name : names) {
        bool matched = false;
        for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
            if (it->name != name || it->identified == false)
                continue;
            matched = true;
            if (!copy.networkCost)
                copy.networkCost.emplace();
            if (!copy.networkCost->contains(it.key()))
                copy.networkCost->insert(it.key(), rawValue(NetworkCost::metered));
        }
        if (!matched)
            unmatched.append(name);
    }
    setPreferences(std::move(copy));
    return unmatched;
}

void TrafficStore::rememberNetworkSettings()
{
    if (!m_networkIdentified)
        return;
    SavedPreferences copy = m_preferences;
    if (!copy.networkProfiles)
        copy.networkProfiles.emplace();
    copy.networkProfiles->insert(m_networkKey, copy.profile.rawValue);
    stashBudget(copy, m_networkKey);
    setPreferences(std::move(copy));
}

} // namespace zoradur
