#pragma once

#include "CompiledConnectionRule.h"
#include "ConnectionRule.h"
#include "DecisionTrace.h"
#include "DomainPolicy.h"
#include "FilterFlow.h"
#include "FilterReason.h"
#include "FilterVerdict.h"
#include "KillSwitchPolicy.h"
#include "LeftOutRule.h"
#include "ProtectionCheck.h"
#include "ProtectionSettings.h"
#include "StateLease.h"
#include "TemporaryRule.h"

#include "Models/Date.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace zoradur {

class InterfaceKinds;
class ProtectionIndex;

// The decoded firewall policy of one network and the vocabulary of its decisions. The app
// writes it into the filter's configuration as a dictionary; the filter decodes it, and the
// app decodes its own copy the same way where it explains decisions.
//
// A policy is a value. Its rule tables are prepared once, when they are set, and shared
// between copies as immutable values, so a copy costs little and can be read from any thread.
class FilterPolicy
{
public:
    using Flow = FilterFlow;
    using Verdict = FilterVerdict;
    using Reason = FilterReason;

    // A compiled connection rule with its position in the policy's list.
    struct OrderedRule
    {
        qsizetype order = 0;
        CompiledConnectionRule rule;
        bool operator==(const OrderedRule &) const = default;
    };
    using RulesByApp = QHash<QString, QList<OrderedRule>>;

    // What one decision needs besides the policy and the flow. Whatever costs something to
    // find out is a function, called only by the step that needs it; an empty function gives
    // the narrow answer noted beside it.
    struct DecisionInputs
    {
        Date now;
        // Whether the flow's process is signed by the system's maker. Empty: false.
        std::function<bool()> appleSigned;
        // The person's recent answer for this app: true allowed, false blocked.
        std::optional<bool> recentDecision;
        // Whether the named tunnel interface is up. Empty: every tunnel counts as down, so an
        // armed kill switch blocks.
        KillSwitchPolicy::TunnelTest tunnelUp;
        // The Protection index in force, borrowed for the call; none skips the tracker and
        // subscribed-list steps and leaves agent guard alone to the threat step.
        const ProtectionIndex *index = nullptr;
        // The AI agent the flow's process descends from. Empty: no provider, so agent guard
        // cannot block.
        ProtectionCheck::AgentProvider agent;
        // The developer team of the process's code signature. Empty: none.
        std::function<std::optional<QString>()> team;
        // The person's answer for this destination of this app, when it is to be asked.
        std::optional<bool> destinationAnswer;
        // Whether the process runs an executable only root could have put where it is: the
        // kill switch trusts a process name or this product's identity only then. Empty:
        // false.
        std::function<bool()> systemExecutable;
    };

    struct Decision
    {
        Verdict verdict = Verdict::allow;
        Reason reason;
        bool operator==(const Decision &) const = default;
    };

    struct SniffedBlock
    {
        Reason reason;
        DecisionTrace trace;
        bool operator==(const SniffedBlock &) const = default;
    };

    // The firewall on, everything else empty or off.
    FilterPolicy();

    // Never fails: every key is optional, and a value of another type than expected leaves
    // its field at the default, as does everything missing. `enabled` is false unless the
    // dictionary says otherwise. Reads the policy keys only, not those that choose between
    // networks.
    [[nodiscard]] static FilterPolicy fromConfiguration(const QVariantMap &configuration);
    // The same with the state lease applied for this boot and uptime.
    [[nodiscard]] static FilterPolicy fromConfiguration(const QVariantMap &configuration,
                                                        const QString &boot, double uptime);
    // Every destination rule a whole configuration leaves out: those of the policy at the top
    // level, then those of each policy under "networkPolicies" (in key order) whose rules are
    // not the top level's own.
    [[nodiscard]] static QList<LeftOutRule> leftOutRules(const QVariantMap &configuration);

    // The policy with the state lease applied: when its lease no longer holds, the state only
    // the running app could vouch for (a spent budget, apps at their limit, paused updaters
    // and sync clients) is dropped. A policy without a lease keeps that state.
    [[nodiscard]] FilterPolicy leased(const QString &boot, double uptime) const;

    bool enabled = true;
    bool unrestricted = false;
    bool budgetReached = false; // bound to the lease
    QSet<QString> quotaReached; // bound to the lease: app keys whose limit is reached
    bool updatersPaused = false; // bound to the lease
    bool syncPaused = false; // bound to the lease
    std::optional<StateLease> stateLease;
    QSet<QString> teamsBlockedApps;
    // The answer for an app without a rule: true allows, false blocks.
    bool defaultAllow = false;
    bool askNewApps = false;
    // Open connections are judged again, and cut, when the policy changes; `cutOnly`, when
    // not empty, limits the cutting to those keys.
    bool cutsOpenConnections = false;
    QSet<QString> cutOnly;
    bool alertNewApps = false;
    QSet<QString> askDestinations;
    bool allowApple = false;
    QString profile;
    // Rule keys limited to certain networks, and those of them not allowed on this one.
    QSet<QString> guardedKeys;
    QSet<QString> restrictedKeys;
    bool requiresVPN = false;
    // Time-limited app rules by key.
    QMap<QString, TemporaryRule> temporary;
    KillSwitchPolicy killSwitch;
    ProtectionSettings protection;
    // Why connection rules the dictionary held were left out, one sentence each; the other
    // rules still apply.
    QStringList connectionRuleFailures;

    // App rules: key to allowed. Keys are app keys, "team:", "owner:", "agent:" or "domain:"
    // forms.
    const QMap<QString, bool> &rules() const { return m_rules; }
    void setRules(QMap<QString, bool> rules);
    const QList<ConnectionRule> &connectionRules() const { return m_connectionRules; }
    void setConnectionRules(QList<ConnectionRule> rules);
    // The person's block list: host names, addresses and ranges.
    const QStringList &blockedEntries() const { return m_blockedEntries; }
    void setBlockedEntries(QStringList entries);
    const DomainPolicy::Exceptions &domainExceptions() const { return m_domainExceptions; }
    void setDomainExceptions(DomainPolicy::Exceptions exceptions);

    // Prepared from the rules above whenever they are set.
    // The "team:" rules with a valid team, by team.
    const QMap<QString, bool> &developerRules() const { return m_developerRules; }
    bool hasScopedRules() const { return m_hasScopedRules; }
    bool hasDomainRules() const { return m_hasDomainRules; }
    const QList<CompiledConnectionRule> &compiledRules() const { return m_ruleIndex->compiled; }
    // Each list in the order of the policy's rules.
    const RulesByApp &compiledRulesByApp() const { return m_ruleIndex->byApp; }
    bool rulesHaveRanges() const { return m_ruleIndex->hasRanges; }
    const DomainPolicy::Compiled &compiledBlocklist() const { return *m_blocklist; }

    // The flow decision: allow, block or ask, and why. A pure function of the policy, the
    // flow and the inputs; any thread may run it for many flows at once.
    [[nodiscard]] Decision decide(const Flow &flow, const DecisionInputs &inputs) const;
    // The same evaluation recording every rule it met, in order, with the deciding one marked.
    [[nodiscard]] DecisionTrace trace(const Flow &flow, const DecisionInputs &inputs) const;
    // The one evaluation behind decide() and trace(). Without a trace it stops at the first
    // rule that concludes; with one it goes on to record the rest, and still returns the
    // first conclusion.
    [[nodiscard]] Decision evaluate(const Flow &flow, const DecisionInputs &inputs,
                                    DecisionTrace::Builder *trace) const;
    // Why an open flow must now be cut, or none when it may stay open. Judged without the
    // Protection index, an agent or a destination answer: Protection never cuts open flows,
    // and neither does a temporary block held for an approval.
    [[nodiscard]] std::optional<Reason> closes(const Flow &flow,
                                               const DecisionInputs &inputs) const;
    // Judges a flow again once its host name was read from its first bytes, on
    // sniffedRules(); a block that depends on the destination comes back with its trace.
    // Uses `now`, `index`, `agent` and `systemExecutable` of the inputs; the tunnel counts as
    // up, and there is no recent answer, destination answer, signature or team.
    [[nodiscard]] std::optional<SniffedBlock> sniffedBlock(const Flow &flow, bool isExplicit,
                                                           bool guessed,
                                                           const DecisionInputs &inputs) const;
    // This policy, with tracker blocking off when either of the runtime's flags about how it
    // came by the host name is set.
    [[nodiscard]] FilterPolicy sniffedRules(bool isExplicit, bool guessed) const;
    // Whether open flows of the app or the process are cut when the policy changes.
    [[nodiscard]] bool watches(const QString &app, const QString &process) const;

    // Questions about one flow, asked around the full decision.

    // The key under which the rule behind the reason is counted; none for reasons that name
    // no countable rule.
    [[nodiscard]] std::optional<QString> ruleHitKey(const Flow &flow, const Reason &reason) const;
    // Whether the flow is kept among the open flows, to be judged again and cut when the
    // policy changes.
    [[nodiscard]] bool watches(const Flow &flow) const;
    // Whether a rule limited to certain networks covers the flow.
    [[nodiscard]] bool guarded(const Flow &flow) const;
    // Whether any part of the policy depends on host names, so that they must be read from
    // flows' first bytes.
    [[nodiscard]] bool inspectsHostnames() const;
    // Whether flows need their owner and agent keys.
    [[nodiscard]] bool usesScopedIdentity() const;
    // The first end of a temporary rule strictly after `after`.
    [[nodiscard]] std::optional<Date> nextTimedChange(Date after) const;
    // Settles the kill switch's VPN state for a profile that requires a VPN: from `live`
    // when that is armed, else from the interface that carries traffic, which must be a
    // tunnel that also covers IPv6. `carrier` and `ipv6Covered` are each asked at most once.
    void resolveRequiredVPN(const std::optional<KillSwitchPolicy> &live,
                            const std::function<std::optional<QString>()> &carrier,
                            const std::function<bool()> &ipv6Covered, const InterfaceKinds &kinds);

    // The prepared tables follow from the rules, so equal rules make equal policies.
    bool operator==(const FilterPolicy &other) const;

private:
    struct RuleIndex
    {
        QList<CompiledConnectionRule> compiled;
        RulesByApp byApp;
        bool hasRanges = false;
    };

    // The keys a flow's own rules may be stored under: its app, then its process.
    static QStringList candidateKeys(const Flow &flow);

    QMap<QString, bool> m_rules;
    QList<ConnectionRule> m_connectionRules;
    QStringList m_blockedEntries;
    DomainPolicy::Exceptions m_domainExceptions;

    QMap<QString, bool> m_developerRules;
    bool m_hasScopedRules = false;
    bool m_hasDomainRules = false;
    std::shared_ptr<const RuleIndex> m_ruleIndex;
    std::shared_ptr<const DomainPolicy::Compiled> m_blocklist;
};

} // namespace zoradur
