// The flow decision: one evaluation that walks the policy's steps in a fixed order, behind
// decide(), trace(), closes() and sniffedBlock().
#include "FilterPolicy.h"

#include "AddressRange.h"
#include "CloudSyncClients.h"
#include "HostName.h"
#include "ProcessRuleKey.h"
#include "ProfileRuleIdentity.h"
#include "ProtectionCheck.h"
#include "UpdaterHelpers.h"

#include <QVarLengthArray>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using Verdict = FilterVerdict;
using Reason = FilterReason;
using Decision = FilterPolicy::Decision;
using Keys = QVarLengthArray<QString, 8>;

// A key that may view an evaluation's own buffer must be copied before it outlives it.
QString owned(const QString &key)
{
    return QString(key.constData(), key.size());
}

const std::function<bool()> &orFalse(const std::function<bool()> &function)
{
    static const std::function<bool()> no = [] { return false; };
    return function ? function : no;
}

const KillSwitchPolicy::TunnelTest &orDown(const KillSwitchPolicy::TunnelTest &tunnelUp)
{
    static const KillSwitchPolicy::TunnelTest down = [](const QString &) { return false; };
    return tunnelUp ? tunnelUp : down;
}

// The working state of one evaluation: the result, the trace, and the key lists and the
// normalised destination, each worked out once and only by the step that needs it.
class Evaluation
{
public:
    Evaluation(const FilterPolicy &policy, const FilterFlow &flow,
               const FilterPolicy::DecisionInputs &inputs, DecisionTrace::Builder *trace)
        : m_policy(policy)
        , m_flow(flow)
        , m_inputs(inputs)
        , m_trace(trace)
    { }
    Evaluation(const Evaluation &) = delete;
    Evaluation &operator=(const Evaluation &) = delete;

    Decision run();

private:
    // Records the conclusion, which becomes the result unless an earlier one did; says whether
    // the evaluation stops here, which it does unless a trace wants every rule.
    bool conclude(Verdict verdict, Reason reason)
    {
        if (!m_result)
            m_result = Decision{verdict, reason};
        if (!m_trace)
            return true;
        m_trace->decide(verdict, std::move(reason));
        return false;
    }
    void consider(Verdict verdict, Reason reason)
    {
        if (m_trace)
            m_trace->consider(verdict, std::move(reason));
    }
    Decision result() const { return m_result.value_or(Decision{}); }

    bool allowOrAskDestination(Reason allowing);
    bool destinationQuestion();
    bool protectionApplies();
    bool destinationRules();

    const Keys &processKeys();
    const Keys &appKeys();
    const QStringList &domainKeys();
    Keys restrictionKeys();
    Keys scopedKeys();

    const FilterPolicy &m_policy;
    const FilterFlow &m_flow;
    const FilterPolicy::DecisionInputs &m_inputs;
    DecisionTrace::Builder *m_trace;
    std::optional<Decision> m_result;

    // "process:" and the process name, in a buffer of the evaluation's own, so that looking
    // it up builds no string on the heap.
    QVarLengthArray<QChar, 64> m_processKeyCharacters;
    std::optional<Keys> m_processKeys;
    std::optional<Keys> m_appKeys;
    std::optional<QStringList> m_domainKeys;
    std::optional<bool> m_destinationQuestion;
    std::optional<bool> m_protectionApplies;
    std::optional<QString> m_protectedHost;
    std::optional<QString> m_protectedAddress;
};

const Keys &Evaluation::processKeys()
{
    if (m_processKeys)
        return *m_processKeys;
    constexpr QStringView prefix = u"process:";
    m_processKeyCharacters.append(prefix.data(), prefix.size());
    m_processKeyCharacters.append(m_flow.process.constData(), m_flow.process.size());
    const QString key =
        QString::fromRawData(m_processKeyCharacters.constData(), m_processKeyCharacters.size());
    m_processKeys.emplace();
    m_processKeys->append(key);
    // Only a key longer than the shortened form has one; finding where it ends takes a text
    // boundary search for names beyond ASCII.
    if (key.size() > ProcessRuleKey::shortKeyLength) {
        const QStringList keys = ProcessRuleKey::keys(owned(key));
        if (keys.size() > 1)
            m_processKeys->append(keys.at(1));
    }
    return *m_processKeys;
}

const Keys &Evaluation::appKeys()
{
    if (!m_appKeys) {
        m_appKeys.emplace();
        if (m_flow.app)
            m_appKeys->append(*m_flow.app);
        m_appKeys->append(processKeys().constData(), processKeys().size());
    }
    return *m_appKeys;
}

const QStringList &Evaluation::domainKeys()
{
    if (!m_domainKeys) {
        m_domainKeys.emplace();
        if (m_policy.hasDomainRules() || !m_policy.restrictedKeys.isEmpty())
            m_domainKeys = ProfileRuleIdentity::domainKeys(m_flow.host ? m_flow.host
                                                                       : m_flow.address);
    }
    return *m_domainKeys;
}

// The restriction keys name the agent before the owner; the scoped keys the other way round.
Keys Evaluation::restrictionKeys()
{
    Keys keys;
    if (m_flow.app)
        keys.append(*m_flow.app);
    if (m_flow.agentRule)
        keys.append(*m_flow.agentRule);
    if (m_flow.ownerRule)
        keys.append(*m_flow.ownerRule);
    if (m_flow.app)
        keys.append(ProfileRuleIdentity::owner(*m_flow.app));
    keys.append(processKeys().constData(), processKeys().size());
    keys.append(domainKeys().constData(), domainKeys().size());
    return keys;
}

Keys Evaluation::scopedKeys()
{
    Keys keys;
    if (m_flow.ownerRule)
        keys.append(*m_flow.ownerRule);
    if (m_flow.agentRule)
        keys.append(*m_flow.agentRule);
    if (m_policy.hasScopedRules() && m_flow.app)
        keys.append(ProfileRuleIdentity::owner(*m_flow.app));
    keys.append(domainKeys().constData(), domainKeys().size());
    return keys;
}

bool Evaluation::destinationQuestion()
{
    if (!m_destinationQuestion) {
        const QSet<QString> &asked = m_policy.askDestinations;
        m_destinationQuestion = !asked.isEmpty()
            && std::any_of(appKeys().cbegin(), appKeys().cend(),
                           [&asked](const QString &key) { return asked.contains(key); })
            && m_flow.direction == "outgoing"_L1 && (m_flow.host || m_flow.address)
            && !HostName::isLocal(m_flow.host, m_flow.address);
    }
    return *m_destinationQuestion;
}

bool Evaluation::allowOrAskDestination(Reason allowing)
{
    if (!destinationQuestion())
        return conclude(Verdict::allow, std::move(allowing));
    if (!m_inputs.destinationAnswer)
        return conclude(Verdict::ask, Reason::askNewDestination());
    const bool allowed = *m_inputs.destinationAnswer;
    return conclude(allowed ? Verdict::allow : Verdict::block, Reason::recentDecision(allowed));
}

bool Evaluation::protectionApplies()
{
    if (!m_protectionApplies) {
        if (m_flow.host)
            m_protectedHost = HostName::normalize(*m_flow.host);
        if (m_flow.address)
            m_protectedAddress = HostName::normalize(*m_flow.address);
        m_protectionApplies = (m_protectedHost || m_protectedAddress)
            && !ProtectionCheck::exempt(m_protectedHost, m_protectedAddress,
                                        m_policy.protection);
    }
    return *m_protectionApplies;
}

bool Evaluation::destinationRules()
{
    const FilterPolicy::RulesByApp &byApp = m_policy.compiledRulesByApp();
    const QString &app = *m_flow.app;
    QVarLengthArray<const QList<FilterPolicy::OrderedRule> *, 3> lists;
    if (const auto found = byApp.constFind(app); found != byApp.cend())
        lists.append(&found.value());
    for (const QString &key : processKeys()) {
        if (key == app)
            continue;
        if (const auto found = byApp.constFind(key); found != byApp.cend())
            lists.append(&found.value());
    }
    if (lists.isEmpty())
        return false;

    std::optional<QByteArray> addressBytes;
    if (m_policy.rulesHaveRanges()) {
        if (m_flow.address)
            addressBytes = AddressRange::addressBytes(*m_flow.address);
        if (!addressBytes && m_flow.host)
            addressBytes = AddressRange::addressBytes(*m_flow.host);
    }

    // Candidates meet in the order of the policy's rule list, whichever key holds them.
    QList<FilterPolicy::OrderedRule> merged;
    const QList<FilterPolicy::OrderedRule> *candidates = lists.front();
    if (lists.size() > 1) {
        for (const auto *list : lists)
            merged.append(*list);
        std::stable_sort(merged.begin(), merged.end(), [](const auto &a, const auto &b) {
            return a.order < b.order;
        });
        candidates = &merged;
    }
    for (const FilterPolicy::OrderedRule &candidate : *candidates) {
        if (!candidate.rule.matches(m_flow, app, addressBytes, m_inputs.now))
            continue;
        const ConnectionRule &rule = candidate.rule.rule;
        if (conclude(rule.allowed ? Verdict::allow : Verdict::block, Reason::connectionRule(rule)))
            return true;
    }
    return false;
}

Decision Evaluation::run()
{
    const FilterPolicy &policy = m_policy;
    const ProtectionSettings &protection = policy.protection;
    const ProtectionIndex *const index = m_inputs.index;

    // 1. An app the organisation blocks stays blocked even with the filter off.
    if (m_flow.app && policy.teamsBlockedApps.contains(*m_flow.app)) {
        conclude(Verdict::block, Reason::appRule(false));
        return result();
    }
    // 2. With the filter off everything else passes.
    if (!policy.enabled) {
        conclude(Verdict::allow, Reason::filterOff());
        return result();
    }
    // 3. Network restriction: only the first key that is restricted is named.
    if (!policy.restrictedKeys.isEmpty()) {
        for (const QString &key : restrictionKeys()) {
            if (!policy.restrictedKeys.contains(key))
                continue;
            if (conclude(Verdict::block, Reason::networkRestriction(owned(key))))
                return result();
            break;
        }
    }
    // 4. Kill switch.
    const KillSwitchPolicy::TunnelTest &tunnelUp = orDown(m_inputs.tunnelUp);
    if (policy.killSwitch.blocks(m_inputs.now, tunnelUp)) {
        const std::optional<KillSwitchPolicy::Exemption> exemption = policy.killSwitch.exemption(
            m_flow, orFalse(m_inputs.appleSigned), orFalse(m_inputs.systemExecutable));
        if (!exemption) {
            if (conclude(Verdict::block, Reason::killSwitch()))
                return result();
        } else if (exemption->kind == KillSwitchPolicy::Exemption::Kind::localNetwork) {
            // The flow goes on to be judged as if the kill switch did not block.
            consider(Verdict::allow, Reason::killSwitchExempt(*exemption));
        } else if (conclude(Verdict::allow, Reason::killSwitchExempt(*exemption))) {
            return result();
        }
    } else if (m_trace) {
        if (const std::optional<Date> until = policy.killSwitch.pausedUntil(m_inputs.now, tunnelUp))
            consider(Verdict::allow, Reason::killSwitchPaused(*until));
    }
    // 5. Threats and agent guard.
    {
        std::optional<ProtectionDetail> threat;
        if ((protection.threats || protection.agentGuard) && protectionApplies()) {
            threat = ProtectionCheck::threat(m_protectedHost, m_protectedAddress, protection,
                                             index, m_inputs.agent);
            if (threat && conclude(Verdict::block, Reason::protection(*threat)))
                return result();
        }
        if (!threat && m_trace && protection.active() && (index || protection.agentGuard)) {
            if (const std::optional<QString> allowed =
                    ProtectionCheck::allowedSite(m_flow, protection, index))
                consider(Verdict::allow, Reason::siteAllowed(*allowed));
        }
    }
    // 6. The unrestricted profile allows what no threat blocked.
    if (policy.unrestricted && conclude(Verdict::allow, Reason::unrestricted()))
        return result();
    // 7. Inherited block: a rule of the owning app, the agent or a domain.
    const QMap<QString, bool> &rules = policy.rules();
    const Keys scoped = scopedKeys();
    for (const QString &key : scoped) {
        const auto rule = rules.constFind(key);
        if (rule == rules.cend() || rule.value())
            continue;
        if (conclude(Verdict::block, Reason::inheritedRule(key, false)))
            return result();
        break;
    }
    // 8. Destination rules.
    if (m_flow.app && !policy.compiledRulesByApp().isEmpty() && destinationRules())
        return result();
    // 9. The person's block list, read with the flow's texts as they came.
    const QString &app = m_flow.app ? *m_flow.app : QString();
    if (const std::optional<QString> entry =
            policy.compiledBlocklist().first(m_flow.host, m_flow.address, app)) {
        if (conclude(Verdict::block, Reason::blocklist(*entry)))
            return result();
    }
    // 10. Subscribed lists, unless the app's block-list exceptions cover the destination.
    if (index && protection.blocklists && protectionApplies()) {
        if (const auto listed = ProtectionCheck::subscribed(m_protectedHost, m_protectedAddress,
                                                            protection, index);
            listed && !policy.compiledBlocklist().excepts(m_flow.host, m_flow.address, app)) {
            if (conclude(Verdict::block, Reason::subscribedList(listed->entry, listed->list)))
                return result();
        }
    }
    // 11. Trackers.
    if (index && protection.trackers && protectionApplies()) {
        if (const std::optional<ProtectionDetail> tracker = ProtectionCheck::tracker(
                m_protectedHost, m_protectedAddress, protection, index)) {
            if (conclude(Verdict::block, Reason::protection(*tracker)))
                return result();
        }
    }
    // 12. A flow without an app ends here.
    if (!m_flow.app) {
        if (policy.budgetReached && conclude(Verdict::block, Reason::budget()))
            return result();
        if (!m_result)
            conclude(Verdict::allow, Reason::noAppRule());
        return result();
    }
    // 13. Temporary rule: the first that applies; one that exists but does not apply, for
    // another process or expired, lets the next key be tried.
    if (!policy.temporary.isEmpty()) {
        for (const QString &key : appKeys()) {
            const auto rule = policy.temporary.constFind(key);
            if (rule == policy.temporary.cend()
                || !rule->applies(m_flow.pid, m_flow.pidStarted, m_inputs.now))
                continue;
            if (conclude(rule->allowed ? Verdict::allow : Verdict::block,
                         Reason::temporaryRule(*rule)))
                return result();
            break;
        }
    }
    // 14. The data budget is spent.
    if (policy.budgetReached && conclude(Verdict::block, Reason::budget()))
        return result();
    // 15. App limit.
    if (!policy.quotaReached.isEmpty()) {
        for (const QString &key : appKeys()) {
            if (!policy.quotaReached.contains(key))
                continue;
            if (conclude(Verdict::block, Reason::quota(owned(key))))
                return result();
            break;
        }
    }
    // 16. Paused updaters: the flow's app, else the app the system says it acts for.
    if (policy.updatersPaused) {
        std::optional<UpdaterHelpers::Helper> helper =
            UpdaterHelpers::helper(m_flow.app, m_flow.process);
        if (!helper)
            helper = UpdaterHelpers::helper(m_flow.via, std::nullopt);
        if (helper && conclude(Verdict::block, Reason::updaterPaused(helper->name)))
            return result();
    }
    // 17. Paused sync.
    if (policy.syncPaused) {
        if (const auto client = CloudSyncClients::client(*m_flow.app, m_flow.process);
            client && conclude(Verdict::block, Reason::syncPaused(client->name)))
            return result();
    }
    // 18. The destination question is worked out where an allowing rule needs it.
    // 19. The app's own rule: the app key first, then the process keys.
    bool foundAppRule = false;
    for (const QString &key : appKeys()) {
        const auto rule = rules.constFind(key);
        if (rule == rules.cend())
            continue;
        foundAppRule = true;
        const bool stop = rule.value() ? allowOrAskDestination(Reason::appRule(true))
                                       : conclude(Verdict::block, Reason::appRule(false));
        if (stop)
            return result();
        break;
    }
    // 20. Inherited allow: counts only after the app's own rule.
    for (const QString &key : scoped) {
        const auto rule = rules.constFind(key);
        if (rule == rules.cend() || !rule.value())
            continue;
        if (allowOrAskDestination(Reason::inheritedRule(key, true)))
            return result();
        break;
    }
    // 21. A recent answer, then the developer team's rule.
    if (!foundAppRule) {
        if (m_inputs.recentDecision) {
            const bool allowed = *m_inputs.recentDecision;
            if (conclude(allowed ? Verdict::allow : Verdict::block,
                         Reason::recentDecision(allowed)))
                return result();
        } else if (!policy.developerRules().isEmpty() && m_inputs.team) {
            const std::optional<QString> team = m_inputs.team();
            const auto rule = team ? policy.developerRules().constFind(*team)
                                   : policy.developerRules().cend();
            if (rule != policy.developerRules().cend()) {
                const bool stop = rule.value()
                    ? allowOrAskDestination(Reason::teamRule(*team, true))
                    : conclude(Verdict::block, Reason::teamRule(*team, false));
                if (stop)
                    return result();
            }
        }
    }
    // 22. The profile's default.
    if (!m_result) {
        if (policy.askNewApps || !policy.defaultAllow) {
            if (policy.allowApple && orFalse(m_inputs.appleSigned)())
                conclude(Verdict::allow, Reason::appleSoftware());
            else if (policy.askNewApps)
                conclude(Verdict::ask, Reason::askNewApps());
            else
                conclude(Verdict::block, Reason::newAppDefault(false));
        } else {
            allowOrAskDestination(Reason::newAppDefault(true));
        }
    }
    return result();
}

bool closesFor(const Reason &reason)
{
    switch (reason.kind()) {
    case Reason::Kind::connectionRule:
    case Reason::Kind::blocklist:
    case Reason::Kind::quota:
    case Reason::Kind::updaterPaused:
    case Reason::Kind::syncPaused:
    case Reason::Kind::networkRestriction:
    case Reason::Kind::inheritedRule:
    case Reason::Kind::appRule:
    case Reason::Kind::recentDecision:
    case Reason::Kind::newAppDefault:
    case Reason::Kind::subscribedList:
    case Reason::Kind::teamRule:
    case Reason::Kind::killSwitch:
    case Reason::Kind::budget:
        return true;
    case Reason::Kind::temporaryRule:
        // A temporary block held for an approval never cuts an open flow.
        return !reason.get<TemporaryRule>().ownership;
    default:
        return false;
    }
}

// The blocks a host name read from the flow's bytes can bring about.
bool dependsOnDestination(Reason::Kind kind)
{
    switch (kind) {
    case Reason::Kind::connectionRule:
    case Reason::Kind::protection:
    case Reason::Kind::blocklist:
    case Reason::Kind::networkRestriction:
    case Reason::Kind::inheritedRule:
    case Reason::Kind::subscribedList:
        return true;
    default:
        return false;
    }
}

} // namespace

FilterPolicy::Decision FilterPolicy::evaluate(const Flow &flow, const DecisionInputs &inputs,
                                              DecisionTrace::Builder *trace) const
{
    return Evaluation(*this, flow, inputs, trace).run();
}

FilterPolicy::Decision FilterPolicy::decide(const Flow &flow, const DecisionInputs &inputs) const
{
    return evaluate(flow, inputs, nullptr);
}

DecisionTrace FilterPolicy::trace(const Flow &flow, const DecisionInputs &inputs) const
{
    DecisionTrace::Builder builder;
    (void)evaluate(flow, inputs, &builder);
    return builder.finish();
}

std::optional<FilterPolicy::Reason> FilterPolicy::closes(const Flow &flow,
                                                         const DecisionInputs &inputs) const
{
    if (!enabled)
        return std::nullopt;
    DecisionInputs reduced = inputs;
    reduced.index = nullptr;
    reduced.agent = nullptr;
    reduced.destinationAnswer.reset();
    Decision decision = evaluate(flow, reduced, nullptr);
    if (decision.verdict != Verdict::block || !closesFor(decision.reason))
        return std::nullopt;
    return std::move(decision.reason);
}

std::optional<FilterPolicy::SniffedBlock>
FilterPolicy::sniffedBlock(const Flow &flow, bool isExplicit, bool guessed,
                           const DecisionInputs &inputs) const
{
    const FilterPolicy policy = sniffedRules(isExplicit, guessed);
    DecisionInputs fixed;
    fixed.now = inputs.now;
    fixed.index = inputs.index;
    fixed.agent = inputs.agent;
    fixed.systemExecutable = inputs.systemExecutable;
    fixed.tunnelUp = [](const QString &) { return true; };
    Decision decision = policy.evaluate(flow, fixed, nullptr);
    if (decision.verdict != Verdict::block || !dependsOnDestination(decision.reason.kind()))
        return std::nullopt;
    return SniffedBlock{std::move(decision.reason), policy.trace(flow, fixed)};
}

FilterPolicy FilterPolicy::sniffedRules(bool isExplicit, bool guessed) const
{
    FilterPolicy copy = *this;
    if (isExplicit || guessed)
        copy.protection.trackers = false;
    return copy;
}

bool FilterPolicy::watches(const QString &app, const QString &process) const
{
    if (!enabled || !cutsOpenConnections)
        return false;
    // The process's full key only: a shortened one names more processes than the person chose.
    return cutOnly.isEmpty() || cutOnly.contains(app) || cutOnly.contains(u"process:"_s + process);
}

} // namespace zoradur
