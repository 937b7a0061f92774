#include "TrafficStore.h"

#include "Traffic/AppDisplayNames.h"
#include "Platform/AppBundles.h"
#include "ProcessOwnership.h"
#include "Profiles/RuleBackup.h"
#include "TrafficStoreWrites.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr double passInterval = 15.0;
constexpr double moveForward = 60.0;
constexpr double secondsPerDay = 86400.0;
constexpr qint64 defaultHistoryDays = 365;
const Date distantPast = Date::fromSecondsSince1970(-1e18);

} // namespace

void TrafficStore::recordRuleSightings(const QList<SeenApp> &events, const QList<SeenApp> &rows,
                                       Date now, bool force)
{
    if (!m_recordHistory)
        return;
    // A clock set back lets the pass run.
    if (!force && now >= m_lastSightingWrite
        && now.secondsSince(m_lastSightingWrite) < passInterval)
        return;
    m_lastSightingWrite = now;
    const Date cutoff = now.addingSeconds(
            -double(m_preferences.historyDays.value_or(defaultHistoryDays)) * secondsPerDay);

    QMap<QString, ProfileRuleCandidate> record;
    for (auto it = m_ruleSightings.cbegin(); it != m_ruleSightings.cend(); ++it) {
        if (it->lastSeen.value_or(distantPast) >= cutoff)
            record.insert(it.key(), *it);
    }
    const auto note = [&record, cutoff](const QString &key, const QString &name, Date seen) {
        if (seen < cutoff || !RuleBackup::isValidRuleKey(key))
            return;
        const auto earlier = record.constFind(key);
        const Date before = earlier != record.cend() ? earlier->lastSeen.value_or(distantPast)
                                                     : distantPast;
        if (seen.secondsSince(before) < moveForward)
            return;
        record.insert(key, {key, name, key, seen});
    };
    const auto knownName = [&record](const QString &key, const QString &fallback) {
        const auto found = record.constFind(key);
        return found != record.cend() ? found->name : fallback;
    };

    for (const ProfileRuleCandidate &pending : std::as_const(m_pendingSightings)) {
        if (pending.lastSeen)
            note(pending.id, pending.name, *pending.lastSeen);
    }
    m_pendingSightings.clear();

    for (const AppTraffic &row : std::as_const(m_apps)) {
        if (row.processIDs.isEmpty())
            continue;
        note(row.agentKey(m_deps.agents), row.name, now);
        std::optional<QString> ownerPath = row.ownerPath;
        if (!ownerPath && row.bundlePath)
            ownerPath = ProcessOwnership::containingAppPath(*row.bundlePath);
        if (!ownerPath)
            continue;
        const std::optional<QString> bundleID = m_deps.bundles.bundleIdentifier(*ownerPath);
        if (!bundleID)
            continue;
        note(u"owner:"_s + *bundleID, m_deps.displayNames.appDisplayName(*ownerPath), now);
    }
    for (const SeenApp &event : events) {
        const QString fallback = event.app.startsWith("process:"_L1) ? event.app.mid(8)
                                                                      : event.app;
        note(event.app, knownName(event.app, fallback), event.seen);
    }
    for (const SeenApp &row : rows)
        note(row.app, knownName(row.app, row.name), row.seen);

    if (record == m_ruleSightings)
        return;
    m_ruleSightings = std::move(record);
    Q_EMIT ruleSightingsChanged();
    writeStoreFile(m_ruleSightings, u"profile-rule-sightings.json"_s);
}

} // namespace zoradur
