// The smaller questions the runtime asks a policy about one flow, around the full decision.
#include "FilterPolicy.h"

#include "DeveloperRule.h"
#include "ProcessRuleKey.h"
#include "ProfileRuleIdentity.h"
#include "RuleHitKey.h"

#include "Platform/InterfaceKinds.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QStringList FilterPolicy::candidateKeys(const Flow &flow)
{
    QStringList keys;
    if (flow.app)
        keys.append(*flow.app);
    keys.append(ProcessRuleKey::keys(u"process:"_s + flow.process));
    return keys;
}

std::optional<QString> FilterPolicy::ruleHitKey(const Flow &flow, const Reason &reason) const
{
    // The first of the flow's own keys that holds an entry names the rule; the rule carried
    // by the reason is not compared with it.
    const auto firstKeyIn = [&flow](const auto &table) -> std::optional<QString> {
        if (!flow.app)
            return std::nullopt;
        for (const QString &key : candidateKeys(flow)) {
            if (table.contains(key))
                return key;
        }
        return std::nullopt;
    };

    switch (reason.kind()) {
    case Reason::Kind::connectionRule:
        return RuleHitKey::destination(reason.get<ConnectionRule>().id);
    case Reason::Kind::blocklist:
        return RuleHitKey::blocked(reason.get<QString>());
    case Reason::Kind::subscribedList:
        return RuleHitKey::subscription(reason.get<Reason::ListEntry>().list);
    case Reason::Kind::temporaryRule:
        if (const std::optional<QString> key = firstKeyIn(temporary))
            return RuleHitKey::timed(profile, *key);
        return std::nullopt;
    case Reason::Kind::appRule:
        if (const std::optional<QString> key = firstKeyIn(m_rules))
            return RuleHitKey::app(profile, *key);
        return std::nullopt;
    case Reason::Kind::inheritedRule:
        return RuleHitKey::app(profile, reason.get<Reason::KeyDecision>().key);
    case Reason::Kind::teamRule:
        return RuleHitKey::app(profile,
                               DeveloperRule::key(reason.get<Reason::TeamDecision>().team));
    default:
        return std::nullopt;
    }
}

bool FilterPolicy::watches(const Flow &flow) const
{
    if (!enabled || !flow.app)
        return false;
    if (guarded(flow))
        return true;
    if (!cutsOpenConnections)
        return false;
    if (cutOnly.isEmpty())
        return true;
    // The process's full key only: a shortened one names more processes than the person chose.
    return cutOnly.contains(*flow.app) || cutOnly.contains(u"process:"_s + flow.process)
        || (flow.ownerRule && cutOnly.contains(*flow.ownerRule))
        || (flow.agentRule && cutOnly.contains(*flow.agentRule));
}

bool FilterPolicy::guarded(const Flow &flow) const
{
    if (guardedKeys.isEmpty())
        return false;
    QStringList keys;
    if (flow.app)
        keys.append(*flow.app);
    if (flow.agentRule)
        keys.append(*flow.agentRule);
    if (flow.ownerRule)
        keys.append(*flow.ownerRule);
    if (flow.app)
        keys.append(u"owner:"_s + *flow.app);
    keys.append(ProcessRuleKey::keys(u"process:"_s + flow.process));
    keys.append(ProfileRuleIdentity::domainKeys(flow.host ? flow.host : flow.address));
    return std::any_of(keys.cbegin(), keys.cend(),
                       [this](const QString &key) { return guardedKeys.contains(key); });
}

bool FilterPolicy::inspectsHostnames() const
{
    const auto hasDomainKey = [](const QSet<QString> &keys) {
        return std::any_of(keys.cbegin(), keys.cend(),
                           [](const QString &key) { return key.startsWith("domain:"_L1); });
    };
    if (hasDomainKey(guardedKeys) || hasDomainKey(restrictedKeys))
        return true;
    if (m_hasDomainRules)
        return true;
    if (protection.threats || protection.trackers || protection.agentGuard || protection.blocklists)
        return true;
    if (unrestricted)
        return false;
    if (!m_blockedEntries.isEmpty())
        return true;
    // Only a blocking destination rule can turn a flow away by its name.
    return std::any_of(m_connectionRules.cbegin(), m_connectionRules.cend(),
                       [](const ConnectionRule &rule) { return !rule.allowed; });
}

bool FilterPolicy::usesScopedIdentity() const
{
    return cutsOpenConnections || !guardedKeys.isEmpty() || !restrictedKeys.isEmpty()
        || m_hasScopedRules;
}

std::optional<Date> FilterPolicy::nextTimedChange(Date after) const
{
    std::optional<Date> next;
    for (const TemporaryRule &rule : temporary) {
        if (rule.expires > after && (!next || rule.expires < *next))
            next = rule.expires;
    }
    return next;
}

void FilterPolicy::resolveRequiredVPN(const std::optional<KillSwitchPolicy> &live,
                                      const std::function<std::optional<QString>()> &carrier,
                                      const std::function<bool()> &ipv6Covered,
                                      const InterfaceKinds &kinds)
{
    if (!requiresVPN)
        return;
    if (live && live->armed) {
        killSwitch.vpnDown = live->vpnDown;
        killSwitch.tunnel = live->tunnel;
        return;
    }
    const std::optional<QString> name = carrier();
    if (name && KillSwitchPolicy::isTunnelInterfaceName(*name, kinds) && ipv6Covered()) {
        killSwitch.vpnDown = false;
        killSwitch.tunnel = name;
    } else {
        killSwitch.vpnDown = true;
        killSwitch.tunnel.reset();
    }
}

} // namespace zoradur
