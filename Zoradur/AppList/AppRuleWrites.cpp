#include "AppRuleWrites.h"

#include "FilterModel/ProcessRuleKey.h"
#include "Profiles/NetworkProfile.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AppRuleWrites {

namespace {

using Source = TrafficStore::RuleInForce::Source;

QString text(const char *source)
{
    return QCoreApplication::translate("AppListView", source);
}

// Which rule decides, as the end of a sentence.
QString decidingRule(Source source)
{
    switch (source) {
    case Source::organisation:
        return text(QT_TRANSLATE_NOOP("AppListView", "your organisation’s block list decides."));
    case Source::networks:
        return text(QT_TRANSLATE_NOOP("AppListView", "its network limit decides on this network."));
    case Source::unrestricted:
        return text(QT_TRANSLATE_NOOP("AppListView", "the Unrestricted profile decides."));
    case Source::owner:
        return text(
            QT_TRANSLATE_NOOP("AppListView", "the rule for the app it belongs to decides."));
    case Source::agent:
        return text(QT_TRANSLATE_NOOP("AppListView", "the rule for its AI agent decides."));
    case Source::temporary:
        return text(QT_TRANSLATE_NOOP("AppListView", "a temporary rule decides."));
    case Source::own:
        return text(QT_TRANSLATE_NOOP("AppListView", "its own rule decides."));
    case Source::profile:
        break;
    }
    return text(QT_TRANSLATE_NOOP("AppListView", "the profile’s choice for new apps decides."));
}

// Rules that decide before an app's own temporary rule.
bool outranksTemporary(const TrafficStore::RuleInForce &rule)
{
    switch (rule.source) {
    case Source::organisation:
    case Source::networks:
        return true;
    case Source::owner:
    case Source::agent:
        return !rule.allowed;
    default:
        return false;
    }
}

} // namespace

Outranking outrankingAllow(const TrafficStore &store, const AppTraffic &row)
{
    Outranking outranking;
    if (const std::optional<TemporaryRule> temporary = store.temporaryRule(row.id);
        temporary && !temporary->allowed)
        outranking.temporary.append(row.id);
    const QMap<QString, bool> rules =
        store.preferences().rules.value(store.preferences().profile.rawValue);
    // The key itself, then its process prefix key; the first present one decides.
    for (const QString &key : ProcessRuleKey::keys(row.id)) {
        const auto found = rules.constFind(key);
        if (found == rules.cend())
            continue;
        if (!*found)
            outranking.rules.append(key);
        break;
    }
    return outranking;
}

void flip(TrafficStore &store, const AppTraffic &row, const AgentIdentification &agents)
{
    const bool allow = !store.effectiveRule(row);
    const QString key = row.agentKey(agents);
    if (!allow || key == row.id) {
        store.setRule(key, allow);
        return;
    }
    const Outranking outranking = outrankingAllow(store, row);
    store.setRules({{key, true}}, outranking.rules, outranking.temporary);
}

void toggleGroup(TrafficStore &store, const AppTrafficGroup &group, qsizetype allowedCount,
                 const std::optional<QString> &ownerKey, const AgentIdentification &agents)
{
    const qsizetype members = group.members.size();
    const bool allowUnlessAll = allowedCount != members;
    QList<std::pair<QString, bool>> rules;
    Outranking outranking;
    const auto outrankedBy = [&](const AppTraffic &member) {
        const Outranking own = outrankingAllow(store, member);
        outranking.rules.append(own.rules);
        outranking.temporary.append(own.temporary);
    };
    if (ownerKey) {
        const QMap<QString, bool> table =
            store.preferences().rules.value(store.preferences().profile.rawValue);
        const auto stored = table.constFind(*ownerKey);
        const bool allow = stored != table.cend() ? !*stored : allowUnlessAll;
        rules.append({*ownerKey, allow});
        if (allow) {
            for (const AppTraffic &member : group.members)
                outrankedBy(member);
        }
    } else {
        for (const AppTraffic &member : group.members) {
            const QString key = member.agentKey(agents);
            rules.append({key, allowUnlessAll});
            if (allowUnlessAll && key != member.id)
                outrankedBy(member);
        }
    }
    store.setRules(rules, outranking.rules, outranking.temporary);
}

TemporaryChoice temporaryChoice(const TrafficStore &store, const AppTraffic &row, bool allow)
{
    const QString name = row.name;
    TemporaryChoice choice;
    choice.tip = allow
        ? text(QT_TRANSLATE_NOOP("AppListView", "Allow %1 for 15 minutes")).arg(name)
        : text(QT_TRANSLATE_NOOP("AppListView", "Block %1 for 15 minutes")).arg(name);
    if (store.preferences().profile == NetworkProfile::unrestricted) {
        choice.enabled = false;
        return choice;
    }
    const TrafficStore::RuleInForce now = store.ruleInForce(row);
    const bool after = outranksTemporary(now) ? now.allowed : allow;
    if (after != now.allowed || store.needsDecision(row))
        return choice;
    choice.enabled = false;
    choice.tip = (now.allowed ? text(QT_TRANSLATE_NOOP("AppListView", "Already allowed: %1"))
                              : text(QT_TRANSLATE_NOOP("AppListView", "Already blocked: %1")))
                     .arg(decidingRule(now.source));
    return choice;
}

} // namespace zoradur::AppRuleWrites
