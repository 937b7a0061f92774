#include "SavedPreferences.h"

#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The default limit: a network whose own limit is exactly this has not been given a budget.
constexpr double defaultLimitGB = 5.0;

template<typename T>
bool holds(const std::optional<QMap<QString, T>> &map, const QString &key)
{
    return map && !map->isEmpty() && map->contains(key);
}

} // namespace

NetworkBudgetMode SavedPreferences::budgetMode(const QString &networkKey) const
{
    if (holds(networkBudgetModes, networkKey))
        return networkBudgetModes->value(networkKey);
    if (holds(networkCycles, networkKey))
        return NetworkBudgetMode::block;
    // A limit that is not a number also differs from the default.
    if (holds(networkLimits, networkKey) && !(networkLimits->value(networkKey) == defaultLimitGB))
        return NetworkBudgetMode::block;
    return NetworkBudgetMode::off;
}

void SavedPreferences::setBudgetMode(NetworkBudgetMode mode, const QString &networkKey)
{
    const NetworkBudgetMode before = budgetMode(networkKey);
    if (!networkBudgetModes)
        networkBudgetModes.emplace();
    networkBudgetModes->insert(networkKey, mode);
    if (mode != NetworkBudgetMode::alert || before == NetworkBudgetMode::alert)
        return;
    // A network switched to alerting always ends up with thresholds to alert at.
    const BudgetCycle cycle = holds(networkCycles, networkKey)
            ? networkCycles->value(networkKey)
            : BudgetCycle{BudgetPeriod::session, std::nullopt, std::nullopt};
    if (!cycle.alertThresholds().isEmpty())
        return;
    if (!networkCycles)
        networkCycles.emplace();
    networkCycles->insert(networkKey, BudgetCycle{cycle.period, cycle.anchor, QList<qint64>{80, 100}});
}

NetworkCost SavedPreferences::cost(const QString &networkKey) const
{
    if (!networkCost)
        return NetworkCost::automatic;
    const auto found = networkCost->constFind(networkKey);
    if (found == networkCost->cend())
        return NetworkCost::automatic;
    return fromRawValue<NetworkCost>(*found).value_or(NetworkCost::automatic);
}

void SavedPreferences::setCost(NetworkCost newCost, const QString &networkKey)
{
    if (newCost == NetworkCost::automatic) {
        if (networkCost) {
            networkCost->remove(networkKey);
            // An emptied map is stored as absent, never as {}.
            if (networkCost->isEmpty())
                networkCost.reset();
        }
        return;
    }
    if (!networkCost)
        networkCost.emplace();
    networkCost->insert(networkKey, rawValue(newCost));
}

std::optional<QString> SavedPreferences::existingProfile(const QString &id) const
{
    if (NetworkProfile{id}.isBuiltIn())
        return id;
    if (profileDefinitions) {
        for (const ProfileDefinition &definition : *profileDefinitions) {
            if (definition.id == id)
                return id;
        }
    }
    return std::nullopt;
}

void SavedPreferences::repairProfileReferences()
{
    schema.reset();
    QSet<QString> known{NetworkProfile::essentials.rawValue, NetworkProfile::work.rawValue,
                        NetworkProfile::unrestricted.rawValue};
    if (profileDefinitions) {
        for (const ProfileDefinition &definition : *profileDefinitions)
            known.insert(definition.id);
    }
    const QString work = NetworkProfile::work.rawValue;
    if (customProfile) {
        if (known.contains(*customProfile) && profile.rawValue == work)
            profile = NetworkProfile{*customProfile};
        customProfile.reset();
    }
    if (fallbackProfile && !known.contains(*fallbackProfile))
        fallbackProfile.reset();
    if (!known.contains(profile.rawValue))
        profile = NetworkProfile::work;
    if (autoProfileFrom && !known.contains(*autoProfileFrom))
        autoProfileFrom = work;
    if (networkProfiles) {
        // The map stays present even when every entry goes: an empty binding table is a
        // different record from one that never had bindings.
        for (auto it = networkProfiles->begin(); it != networkProfiles->end();) {
            if (known.contains(*it))
                ++it;
            else
                it = networkProfiles->erase(it);
        }
    }
}

SavedPreferences SavedPreferences::storedForm() const
{
    SavedPreferences stored = *this;
    stored.schema = currentSchema;
    if (profile.isBuiltIn()) {
        stored.customProfile.reset();
    } else {
        stored.customProfile = profile.rawValue;
        stored.profile = NetworkProfile::work;
    }
    return stored;
}

Result<QByteArray> SavedPreferences::fileData(const QJsonObject &foreignMembers) const
{
    const Result<QJsonValue> encoded
            = json::encode(storedForm(), {DateCoding::secondsSinceReference});
    if (!encoded)
        return Result<QByteArray>::failure(encoded.message());
    QJsonObject object = encoded->toObject();
    for (auto it = foreignMembers.constBegin(); it != foreignMembers.constEnd(); ++it) {
        if (isForeignKey(it.key()))
            object.insert(it.key(), it.value());
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Result<SavedPreferences> SavedPreferences::fromFileData(const QByteArray &bytes)
{
    return json::decodeBytes<SavedPreferences>(bytes, {DateCoding::secondsSinceReference});
}

const QStringList &SavedPreferences::knownKeys()
{
    static const QStringList keys = json::fieldNames<SavedPreferences>();
    return keys;
}

bool SavedPreferences::isForeignKey(const QString &key)
{
    static const QSet<QString> known(knownKeys().cbegin(), knownKeys().cend());
    return !known.contains(key);
}

QJsonObject SavedPreferences::foreignMembers(const QJsonObject &file)
{
    QJsonObject foreign;
    for (auto it = file.constBegin(); it != file.constEnd(); ++it) {
        if (isForeignKey(it.key()))
            foreign.insert(it.key(), it.value());
    }
    return foreign;
}

} // namespace zoradur
