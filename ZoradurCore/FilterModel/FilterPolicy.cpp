#include "FilterPolicy.h"

#include "DeveloperRule.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Most policies have no connection rules and no block list; they share one empty table each.
template<typename Table>
std::shared_ptr<const Table> emptyTable()
{
    static const std::shared_ptr<const Table> empty = std::make_shared<const Table>();
    return empty;
}

} // namespace

FilterPolicy::FilterPolicy()
    : m_ruleIndex(emptyTable<RuleIndex>())
    , m_blocklist(emptyTable<DomainPolicy::Compiled>())
{ }

FilterPolicy FilterPolicy::fromConfiguration(const QVariantMap &configuration, const QString &boot,
                                             double uptime)
{
    return fromConfiguration(configuration).leased(boot, uptime);
}

FilterPolicy FilterPolicy::leased(const QString &boot, double uptime) const
{
    if (!stateLease || stateLease->holds(boot, uptime))
        return *this;
    FilterPolicy lapsed = *this;
    lapsed.budgetReached = false;
    lapsed.quotaReached.clear();
    lapsed.updatersPaused = false;
    lapsed.syncPaused = false;
    return lapsed;
}

void FilterPolicy::setRules(QMap<QString, bool> rules)
{
    m_rules = std::move(rules);
    m_developerRules.clear();
    m_hasScopedRules = false;
    m_hasDomainRules = false;
    for (auto rule = m_rules.cbegin(); rule != m_rules.cend(); ++rule) {
        const QString &key = rule.key();
        if (key.startsWith("owner:"_L1) || key.startsWith("agent:"_L1))
            m_hasScopedRules = true;
        else if (key.startsWith("domain:"_L1))
            m_hasDomainRules = true;
        else if (const std::optional<QString> team = DeveloperRule::team(key))
            m_developerRules.insert(*team, rule.value());
    }
}

void FilterPolicy::setConnectionRules(QList<ConnectionRule> rules)
{
    m_connectionRules = std::move(rules);
    if (m_connectionRules.isEmpty()) {
        m_ruleIndex = emptyTable<RuleIndex>();
        return;
    }
    auto index = std::make_shared<RuleIndex>();
    index->compiled.reserve(m_connectionRules.size());
    for (qsizetype order = 0; order < m_connectionRules.size(); ++order) {
        CompiledConnectionRule compiled =
            CompiledConnectionRule::compile(m_connectionRules.at(order));
        index->hasRanges = index->hasRanges || compiled.range.has_value();
        index->byApp[compiled.rule.app].append(OrderedRule{order, compiled});
        index->compiled.append(std::move(compiled));
    }
    m_ruleIndex = std::move(index);
}

void FilterPolicy::setBlockedEntries(QStringList entries)
{
    m_blockedEntries = std::move(entries);
    m_blocklist =
        std::make_shared<const DomainPolicy::Compiled>(m_blockedEntries, m_domainExceptions);
}

void FilterPolicy::setDomainExceptions(DomainPolicy::Exceptions exceptions)
{
    m_domainExceptions = std::move(exceptions);
    m_blocklist =
        std::make_shared<const DomainPolicy::Compiled>(m_blockedEntries, m_domainExceptions);
}

bool FilterPolicy::operator==(const FilterPolicy &other) const
{
    return enabled == other.enabled && unrestricted == other.unrestricted
        && budgetReached == other.budgetReached && quotaReached == other.quotaReached
        && updatersPaused == other.updatersPaused && syncPaused == other.syncPaused
        && stateLease == other.stateLease && teamsBlockedApps == other.teamsBlockedApps
        && defaultAllow == other.defaultAllow && askNewApps == other.askNewApps
        && cutsOpenConnections == other.cutsOpenConnections && cutOnly == other.cutOnly
        && alertNewApps == other.alertNewApps && askDestinations == other.askDestinations
        && allowApple == other.allowApple && profile == other.profile
        && guardedKeys == other.guardedKeys && restrictedKeys == other.restrictedKeys
        && requiresVPN == other.requiresVPN && temporary == other.temporary
        && killSwitch == other.killSwitch && protection == other.protection
        && connectionRuleFailures == other.connectionRuleFailures && m_rules == other.m_rules
        && m_connectionRules == other.m_connectionRules
        && m_blockedEntries == other.m_blockedEntries
        && m_domainExceptions == other.m_domainExceptions;
}

} // namespace zoradur
