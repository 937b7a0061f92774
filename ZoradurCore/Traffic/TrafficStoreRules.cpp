#include "TrafficStore.h"

#include "FilterModel/ProcessRuleKey.h"
#include "Models/TextMatch.h"
#include "Platform/Clock.h"
#include "Profiles/RuleBackup.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString temporaryKey(const QString &profile, const QString &appKey)
{
    return profile + u'|' + appKey;
}

// The key a rule for a long process name is kept under, when the key has one.
std::optional<QString> prefixKey(const QString &appKey)
{
    // A key no longer than the prefix has none; most keys are that short, and the verdicts of
    // every app are read at every sample.
    if (appKey.size() <= ProcessRuleKey::shortKeyLength || !appKey.startsWith("process:"_L1))
        return std::nullopt;
    const QStringList keys = ProcessRuleKey::keys(appKey);
    return keys.size() > 1 ? std::optional(keys.at(1)) : std::nullopt;
}

} // namespace

bool TrafficStore::organisationBlocks(const QString &appKey) const
{
    return m_deps.organisationBlocked && m_deps.organisationBlocked().contains(appKey);
}

const QMap<QString, bool> &TrafficStore::activeTable() const
{
    static const QMap<QString, bool> empty;
    const auto table = m_preferences.rules.constFind(m_preferences.profile.rawValue);
    return table != m_preferences.rules.cend() ? *table : empty;
}

bool TrafficStore::ruleOutOfScope(const QString &appKey) const
{
    if (!m_preferences.allowedRuleNetworks)
        return false;
    const auto entry = m_preferences.allowedRuleNetworks->constFind(appKey);
    if (entry == m_preferences.allowedRuleNetworks->cend())
        return false;
    return !m_networkIdentified || !entry->contains(m_networkKey);
}

std::optional<TemporaryRule> TrafficStore::temporaryRule(const QString &appKey) const
{
    if (!m_preferences.temporaryRules)
        return std::nullopt;
    const auto found = m_preferences.temporaryRules->constFind(
            temporaryKey(m_preferences.profile.rawValue, appKey));
    if (found == m_preferences.temporaryRules->cend() || !(found->expires > m_deps.clock.now()))
        return std::nullopt;
    return *found;
}

std::optional<TrafficStore::RuleInForce>
TrafficStore::overridingRule(const AppTraffic &row) const
{
    using Source = RuleInForce::Source;
    if (organisationBlocks(row.id))
        return RuleInForce{Source::organisation, row.id, false};
    const bool scoped = m_preferences.allowedRuleNetworks
            && !m_preferences.allowedRuleNetworks->isEmpty();
    const bool unrestricted = m_preferences.profile == NetworkProfile::unrestricted;
    std::optional<QString> ownerKey;
    std::optional<QString> agentKey;
    if (scoped || (!unrestricted && m_activeRulesHaveScoped)) {
        ownerKey = row.ownerKey(m_deps.bundles);
        if (const QString agent = row.agentKey(m_deps.agents); agent.startsWith("agent:"_L1))
            agentKey = agent;
    }
    const std::optional<QString> prefix = prefixKey(row.id);
    if (scoped) {
        for (const std::optional<QString> &key : {ownerKey, agentKey, std::optional(row.id), prefix}) {
            if (key && ruleOutOfScope(*key))
                return RuleInForce{Source::networks, *key, false};
        }
    }
    if (unrestricted)
        return RuleInForce{Source::unrestricted, {}, true};
    const QMap<QString, bool> &table = activeTable();
    const auto says = [&table](const std::optional<QString> &key) -> std::optional<bool> {
        if (!key || !table.contains(*key))
            return std::nullopt;
        return table.value(*key);
    };
    // Blocks of the owner and the agent go before everything the row says itself; their
    // allows only after it.
    if (says(ownerKey) == false)
        return RuleInForce{Source::owner, *ownerKey, false};
    if (says(agentKey) == false)
        return RuleInForce{Source::agent, *agentKey, false};
    if (const std::optional<TemporaryRule> temporary = temporaryRule(row.id))
        return RuleInForce{Source::temporary, row.id, temporary->allowed};
    if (const std::optional<bool> own = says(row.id))
        return RuleInForce{Source::own, row.id, *own};
    if (const std::optional<bool> own = says(prefix))
        return RuleInForce{Source::own, *prefix, *own};
    if (says(ownerKey) == true)
        return RuleInForce{Source::owner, *ownerKey, true};
    if (says(agentKey) == true)
        return RuleInForce{Source::agent, *agentKey, true};
    return std::nullopt;
}

std::optional<bool> TrafficStore::overrideRule(const AppTraffic &row) const
{
    const std::optional<RuleInForce> rule = overridingRule(row);
    return rule ? std::optional(rule->allowed) : std::nullopt;
}

std::optional<std::pair<QString, TemporaryRule>>
TrafficStore::liveTemporaryRule(const QString &appKey) const
{
    if (!m_preferences.temporaryRules || m_preferences.temporaryRules->isEmpty())
        return std::nullopt;
    const Date now = m_deps.clock.now();
    for (const std::optional<QString> &key : {std::optional(appKey), prefixKey(appKey)}) {
        if (!key)
            continue;
        const auto found = m_preferences.temporaryRules->constFind(
                temporaryKey(m_preferences.profile.rawValue, *key));
        if (found != m_preferences.temporaryRules->cend() && found->expires > now)
            return std::pair(*key, *found);
    }
    return std::nullopt;
}

TrafficStore::RuleInForce TrafficStore::storedRuleInForce(const QString &appKey) const
{
    using Source = RuleInForce::Source;
    if (organisationBlocks(appKey))
        return {Source::organisation, appKey, false};
    if (m_preferences.profile == NetworkProfile::unrestricted)
        return {Source::unrestricted, {}, true};
    if (const auto temporary = liveTemporaryRule(appKey))
        return {Source::temporary, temporary->first, temporary->second.allowed};
    const QMap<QString, bool> &table = activeTable();
    if (table.contains(appKey))
        return {Source::own, appKey, table.value(appKey)};
    if (const std::optional<QString> prefix = prefixKey(appKey); prefix && table.contains(*prefix))
        return {Source::own, *prefix, table.value(*prefix)};
    return {Source::profile, {},
            m_preferences.newAppMode(m_preferences.profile.rawValue) != NewAppPolicy::Mode::block};
}

bool TrafficStore::storedRule(const QString &appKey) const
{
    return storedRuleInForce(appKey).allowed;
}

TrafficStore::RuleInForce TrafficStore::ruleInForce(const AppTraffic &row) const
{
    if (std::optional<RuleInForce> rule = overridingRule(row))
        return *std::move(rule);
    return storedRuleInForce(row.id);
}

bool TrafficStore::effectiveRule(const AppTraffic &row) const
{
    return ruleInForce(row).allowed;
}

bool TrafficStore::awaitsDecision(const QString &appKey) const
{
    if (m_preferences.profile == NetworkProfile::unrestricted
        || m_preferences.newAppMode(m_preferences.profile.rawValue) != NewAppPolicy::Mode::ask
        || organisationBlocks(appKey))
        return false;
    std::optional<bool> apple = m_preferences.allowApple;
    if (m_preferences.profileOptions
        && m_preferences.profileOptions->contains(m_preferences.profile.rawValue)) {
        if (const auto choice
            = m_preferences.profileOptions->value(m_preferences.profile.rawValue).apple)
            apple = choice;
    }
    if (apple == true && appKey.startsWith("com.apple."_L1))
        return false;
    const std::optional<QString> prefix = prefixKey(appKey);
    const QMap<QString, bool> &table = activeTable();
    if (table.contains(appKey) || (prefix && table.contains(*prefix)))
        return false;
    return !liveTemporaryRule(appKey).has_value();
}

bool TrafficStore::needsDecision(const AppTraffic &row) const
{
    return overrideRule(row) ? false : awaitsDecision(row.id);
}

bool TrafficStore::passesListFilter(const AppTraffic &row) const
{
    if (!m_search.isEmpty() && !row.name.contains(m_search, Qt::CaseInsensitive))
        return false;
    if (m_filter == "Allowed"_L1)
        return effectiveRule(row);
    if (m_filter == "Blocked"_L1)
        return !effectiveRule(row);
    if (m_filter == "Active"_L1)
        return row.totalRate() > 0;
    return true;
}

bool TrafficStore::listOrder(const AppTraffic &a, const AppTraffic &b)
{
    if (a.totalRate() != b.totalRate())
        return a.totalRate() > b.totalRate();
    return a.totalBytes() > b.totalBytes();
}

QList<AppTraffic> TrafficStore::visibleApps() const
{
    QList<AppTraffic> rows;
    for (const AppTraffic &row : m_apps) {
        if (passesListFilter(row))
            rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(), &TrafficStore::listOrder);
    return rows;
}

QList<AppTraffic> TrafficStore::allowedApps() const
{
    QList<AppTraffic> rows;
    for (const AppTraffic &row : m_apps) {
        if (effectiveRule(row))
            rows.append(row);
    }
    return rows;
}

void TrafficStore::setSearch(const QString &search)
{
    m_search = search;
    Q_EMIT appsChanged();
}

void TrafficStore::setFilter(const QString &filter)
{
    m_filter = filter;
    Q_EMIT appsChanged();
}

void TrafficStore::setSelectedApp(const std::optional<QString> &app)
{
    if (app == m_selectedApp)
        return;
    m_selectedApp = app;
    Q_EMIT selectedAppChanged();
}

void TrafficStore::setRule(const QString &appKey, bool allowed,
                           const std::optional<QString> &profile)
{
    if (allowed && organisationBlocks(appKey))
        return;
    const QString id = profile.value_or(m_preferences.profile.rawValue);
    SavedPreferences copy = m_preferences;
    if (copy.temporaryRules)
        copy.temporaryRules->remove(temporaryKey(id, appKey));
    copy.rules[id][appKey] = allowed;
    setPreferences(std::move(copy));
}

void TrafficStore::setRules(const QList<std::pair<QString, bool>> &rules,
                            const QStringList &droppedRules, const QStringList &droppedTemporary)
{
    QList<std::pair<QString, bool>> accepted;
    for (const auto &rule : rules) {
        if (!(rule.second && organisationBlocks(rule.first)))
            accepted.append(rule);
    }
    // A write whose every rule is refused changes nothing, the drops included.
    if (!rules.isEmpty() && accepted.isEmpty())
        return;
    const QString profile = m_preferences.profile.rawValue;
    SavedPreferences copy = m_preferences;
    for (const QString &key : droppedTemporary) {
        if (copy.temporaryRules)
            copy.temporaryRules->remove(temporaryKey(profile, key));
    }
    for (const QString &key : droppedRules) {
        if (copy.rules.contains(profile))
            copy.rules[profile].remove(key);
    }
    for (const auto &[key, allowed] : std::as_const(accepted)) {
        if (copy.temporaryRules)
            copy.temporaryRules->remove(temporaryKey(profile, key));
        copy.rules[profile][key] = allowed;
    }
    setPreferences(std::move(copy));
}

void TrafficStore::setTemporaryRule(const QString &appKey, bool allowed, int minutes,
                                    const std::optional<QString> &profile)
{
    const QString id = profile.value_or(m_preferences.profile.rawValue);
    if (allowed && organisationBlocks(appKey))
        return;
    SavedPreferences copy = m_preferences;
    if (!copy.temporaryRules)
        copy.temporaryRules.emplace();
    TemporaryRule rule;
    rule.allowed = allowed;
    rule.expires = m_deps.clock.now().addingSeconds(minutes * 60.0);
    copy.temporaryRules->insert(temporaryKey(id, appKey), rule);
    setPreferences(std::move(copy));
}

void TrafficStore::setProcessRule(const QString &appKey, bool allowed, qint32 pid,
                                  const std::optional<QString> &profile)
{
    if (pid <= 0 || (allowed && organisationBlocks(appKey)))
        return;
    const QString id = profile.value_or(m_preferences.profile.rawValue);
    SavedPreferences copy = m_preferences;
    if (!copy.temporaryRules)
        copy.temporaryRules.emplace();
    TemporaryRule rule;
    rule.allowed = allowed;
    rule.expires = m_deps.clock.now().addingSeconds(TemporaryRule::untilQuitBackstop);
    rule.pid = pid;
    copy.temporaryRules->insert(temporaryKey(id, appKey), rule);
    setPreferences(std::move(copy));
}

TrafficStore::OwnedTemporary TrafficStore::holdTemporary(const QString &appKey, int minutes)
{
    const OwnedTemporary token{appKey, m_preferences.profile, QUuid::createUuid()};
    SavedPreferences copy = m_preferences;
    if (!copy.temporaryRules)
        copy.temporaryRules.emplace();
    TemporaryRule rule;
    rule.allowed = false;
    rule.expires = m_deps.clock.now().addingSeconds(minutes * 60.0);
    rule.ownership = token.ownership;
    copy.temporaryRules->insert(temporaryKey(token.profile.rawValue, appKey), rule);
    setPreferences(std::move(copy));
    return token;
}

void TrafficStore::releaseTemporary(const OwnedTemporary &token)
{
    const QString key = temporaryKey(token.profile.rawValue, token.id);
    if (!m_preferences.temporaryRules)
        return;
    const auto found = m_preferences.temporaryRules->constFind(key);
    if (found == m_preferences.temporaryRules->cend() || found->ownership != token.ownership)
        return;
    modifyPreferences([&key](SavedPreferences &p) { p.temporaryRules->remove(key); });
}

bool TrafficStore::removeRule(const QString &appKey, const std::optional<QString> &profile)
{
    const QString id = profile.value_or(m_preferences.profile.rawValue);
    SavedPreferences copy = m_preferences;
    bool removed = false;
    for (const QString &key : ProcessRuleKey::keys(appKey)) {
        if (copy.temporaryRules)
            removed = copy.temporaryRules->remove(temporaryKey(id, key)) > 0 || removed;
        if (copy.rules.contains(id))
            removed = copy.rules[id].remove(key) > 0 || removed;
    }
    if (removed)
        setPreferences(std::move(copy));
    return removed;
}

void TrafficStore::clearTemporaryRules(const QString &appKey)
{
    if (!m_preferences.temporaryRules || m_preferences.temporaryRules->isEmpty())
        return;
    const QString suffix = u'|' + appKey;
    QMap<QString, TemporaryRule> kept = *m_preferences.temporaryRules;
    const qsizetype before = kept.size();
    kept.removeIf([&suffix](const auto &entry) { return entry.key().endsWith(suffix); });
    if (kept.size() == before)
        return;
    modifyPreferences([&kept](SavedPreferences &p) { p.temporaryRules = kept; });
}

void TrafficStore::setRuleNetworks(const QString &appKey, const std::optional<QStringList> &networks)
{
    if (!RuleBackup::isValidRuleKey(appKey))
        return;
    modifyPreferences([&](SavedPreferences &p) {
        if (!networks) {
            if (p.allowedRuleNetworks)
                p.allowedRuleNetworks->remove(appKey);
        } else {
            QStringList keys;
            for (const QString &key : *networks) {
                if (!key.isEmpty() && key != QLatin1String(unknownNetwork) && !keys.contains(key))
                    keys.append(key);
            }
            std::sort(keys.begin(), keys.end());
            if (!p.allowedRuleNetworks)
                p.allowedRuleNetworks.emplace();
            p.allowedRuleNetworks->insert(appKey, keys);
        }
        if (p.allowedRuleNetworks && p.allowedRuleNetworks->isEmpty())
            p.allowedRuleNetworks.reset();
    });
}

void TrafficStore::setAllApps(bool allowed)
{
    if (m_apps.isEmpty())
        return;
    const QSet<QString> exempt = allowed && m_deps.organisationBlocked
            ? m_deps.organisationBlocked()
            : QSet<QString>{};
    SavedPreferences copy = m_preferences;
    const QString profile = copy.profile.rawValue;
    QMap<QString, bool> table = copy.rules.value(profile);
    for (const AppTraffic &row : std::as_const(m_apps)) {
        if (exempt.contains(row.id))
            continue;
        if (copy.temporaryRules)
            copy.temporaryRules->remove(temporaryKey(profile, row.id));
        table.insert(row.id, allowed);
    }
    if (table.isEmpty())
        return;
    copy.rules.insert(profile, table);
    setPreferences(std::move(copy));
}

} // namespace zoradur
