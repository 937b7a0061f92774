#include "TrafficStore.h"

#include "Budgets/DataPacks.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr double defaultLimitGB = 5.0;

bool isUnknown(const QString &key)
{
    return key == QLatin1String(TrafficStore::unknownNetwork);
}

} // namespace

NetworkBudgetMode TrafficStore::budgetModeFor(const QString &networkKey) const
{
    return m_preferences.budgetMode(networkKey);
}

double TrafficStore::limitGBFor(const QString &networkKey) const
{
    if (networkKey == m_networkKey)
        return m_preferences.limitGB;
    if (m_preferences.networkLimits && m_preferences.networkLimits->contains(networkKey))
        return m_preferences.networkLimits->value(networkKey);
    return defaultLimitGB;
}

void TrafficStore::setBudgetModeFor(NetworkBudgetMode mode, const QString &networkKey)
{
    if (isUnknown(networkKey))
        return;
    if (networkKey == m_networkKey) {
        setCurrentBudgetMode(mode);
        return;
    }
    SavedPreferences copy = m_preferences;
    copy.setBudgetMode(mode, networkKey);
    setPreferences(std::move(copy));
}

void TrafficStore::setLimitGBFor(double limitGB, const QString &networkKey)
{
    if (isUnknown(networkKey))
        return;
    SavedPreferences copy = m_preferences;
    if (networkKey == m_networkKey) {
        copy.limitGB = limitGB;
    } else {
        if (!copy.networkLimits)
            copy.networkLimits.emplace();
        copy.networkLimits->insert(networkKey, limitGB);
    }
    setPreferences(std::move(copy));
}

void TrafficStore::setCycleFor(const std::optional<BudgetCycle> &cycle, const QString &networkKey)
{
    if (isUnknown(networkKey))
        return;
    // A plain session cycle is no cycle at all.
    const std::optional<BudgetCycle> stored
            = cycle && cycle->period == BudgetPeriod::session && !cycle->anchor && !cycle->alerts
            ? std::nullopt
            : cycle;
    SavedPreferences copy = m_preferences;
    if (networkKey == m_networkKey) {
        copy.budgetCycle = stored;
    } else {
        copy.networkCycles = mirrorNetworkCycle(copy.networkCycles, stored, networkKey);
        if (copy.networkCycles && copy.networkCycles->isEmpty())
            copy.networkCycles.reset();
    }
    setPreferences(std::move(copy));
}

std::optional<DataPack> TrafficStore::activePackFor(const QString &networkKey, Date at) const
{
    if (networkKey == m_networkKey)
        return activePack();
    if (isUnknown(networkKey) || !m_preferences.dataPacks)
        return std::nullopt;
    const auto session = m_networkSessions.constFind(networkKey);
    const std::optional<QString> name = session != m_networkSessions.cend()
            ? std::optional(session->name)
            : std::nullopt;
    return DataPacks::active(*m_preferences.dataPacks, networkKey, name, at);
}

TrafficStore::NetworkDates TrafficStore::networkDates() const
{
    if (m_cachedNetworkDates)
        return *m_cachedNetworkDates;
    NetworkDates dates;
    for (const UsageEntry &row : m_usage) {
        if (!row.networkKey)
            continue;
        const QString &key = *row.networkKey;
        if (!dates.last.contains(key) || dates.last.value(key) < row.date)
            dates.last.insert(key, row.date);
        if (!dates.first.contains(key) || row.date < dates.first.value(key))
            dates.first.insert(key, row.date);
    }
    m_cachedNetworkDates = dates;
    return dates;
}

QList<TrafficStore::NetworkListing> TrafficStore::knownNetworks(const NetworkFacts &facts,
                                                                Date now) const
{
    QMap<QString, QString> names = identifiedNetworkNames();
    QStringList candidates(facts.home.cbegin(), facts.home.cend());
    std::sort(candidates.begin(), candidates.end());
    const auto addKeys = [&candidates](const auto &map) {
        if (map)
            candidates.append(map->keys());
    };
    addKeys(m_preferences.networkCost);
    addKeys(m_preferences.networkBudgetModes);
    addKeys(m_preferences.networkProfiles);
    addKeys(m_preferences.networkFastestDNS);
    for (const QString &key : std::as_const(candidates)) {
        if (names.contains(key) || isUnknown(key))
            continue;
        const auto session = m_networkSessions.constFind(key);
        if (session != m_networkSessions.cend() && session->identified == false)
            continue;
        QString name;
        if (key == m_networkKey)
            name = m_networkName;
        else if (facts.names.contains(key))
            name = facts.names.value(key);
        else
            name = QCoreApplication::translate("TrafficStore", "Network not seen lately");
        names.insert(key, name);
    }

    const NetworkDates dates = networkDates();
    QList<DataPack> active;
    for (const DataPack &pack : dataPacks()) {
        if (pack.start <= now && now < pack.finish())
            active.append(pack);
    }
    std::stable_sort(active.begin(), active.end(),
                     [](const DataPack &a, const DataPack &b) { return b.start < a.start; });
    const std::optional<DataPack> currentPack = activePack();

    QList<NetworkListing> rows;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const QString &key = it.key();
        NetworkListing row;
        row.id = key;
        row.name = it.value();
        row.current = key == m_networkKey;
        std::optional<DataPack> pack;
        const auto session = m_networkSessions.constFind(key);
        const std::optional<QString> sessionName = session != m_networkSessions.cend()
                ? std::optional(session->name)
                : std::nullopt;
        if (row.current) {
            pack = currentPack;
        } else {
            for (const DataPack &candidate : std::as_const(active)) {
                if (candidate.networks.matches(key, sessionName)) {
                    pack = candidate;
                    break;
                }
            }
        }
        const bool hotspot = facts.hotspots.contains(key)
                || (!row.current && sessionName && m_hotspotNames.contains(*sessionName));
        if (row.current) {
            row.metered = isMetered();
        } else {
            switch (m_preferences.cost(key)) {
            case NetworkCost::metered:
                row.metered = true;
                break;
            case NetworkCost::unmetered:
                row.metered = false;
                break;
            case NetworkCost::automatic:
                row.metered = hotspot || pack.has_value();
                break;
            }
        }
        if (pack)
            row.role = NetworkListing::Role::pack;
        else if (hotspot)
            row.role = NetworkListing::Role::hotspot;
        else if (facts.home.contains(key))
            row.role = NetworkListing::Role::home;
        else if (row.metered)
            row.role = NetworkListing::Role::metered;
        else if (facts.signIn.contains(key))
            row.role = NetworkListing::Role::signIn;
        if (!pack && budgetModeFor(key) != NetworkBudgetMode::off)
            row.budgetGB = limitGBFor(key);
        if (pack)
            row.packName = pack->name;
        if (!row.current && dates.last.contains(key))
            row.lastSeen = dates.last.value(key);
        rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const NetworkListing &a, const NetworkListing &b) {
                         if (a.current != b.current)
                             return a.current;
                         if (a.lastSeen.has_value() != b.lastSeen.has_value())
                             return a.lastSeen.has_value();
                         if (a.lastSeen && *a.lastSeen != *b.lastSeen)
                             return *b.lastSeen < *a.lastSeen;
                         return QString::localeAwareCompare(a.name.toCaseFolded(),
                                                            b.name.toCaseFolded())
                                 < 0;
                     });
    return rows;
}

} // namespace zoradur
