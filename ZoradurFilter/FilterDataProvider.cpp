#include "FilterDataProvider.h"

#include "FlowEndpoint.h"

#include "FilterModel/AuditToken.h"
#include "FilterModel/KillSwitchPolicy.h"
#include "FilterModel/ProfileNetworkPath.h"
#include "FilterModel/StateLease.h"
#include "FilterModel/SystemExecutable.h"
#include "Platform/BootSession.h"
#include "Platform/Clock.h"

#include <QLoggingCategory>
#include <QSet>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur {

Q_LOGGING_CATEGORY(openFlowsLog, "zoradur.filter.open-flows")

FilterDataProvider::FilterDataProvider(FlowSource &source, FilterPlatform platform,
                                       std::function<std::optional<QVariantMap>()> configuration,
                                       const QString &protectionFile, bool timers)
    : m_source(source)
    , m_platform(platform)
    , m_configuration(std::move(configuration))
    , m_timers(timers)
    , m_eventServer(platform.clock, timers)
    , m_protection(protectionFile)
    , m_policies(platform.boot)
    , m_identities(platform.signing, platform.clock)
    , m_tunnel(platform.routes, platform.kinds, platform.clock)
    , m_processLookup(AgentLineage::Lookup::live(platform.processes))
    , m_lineage(m_processLookup)
    , m_bundleIDs(platform.bundles)
{
    m_eventServer.setProtection({[this] { return m_protection.digest(); },
                                 [this](QByteArrayView data) { return m_protection.install(data); }});
}

FilterDataProvider::~FilterDataProvider()
{
    // Nothing the timers run may reach a provider on its way out.
    m_sweepTimer.reset();
    m_eventServer.approvals.stopTimer();
    m_alive.reset();
}

void FilterDataProvider::start(FlowSource::Completion done)
{
    const std::weak_ptr<bool> alive = m_alive;
    m_eventServer.approvals.setResume([this, alive](const FlowPointer &flow, bool allowed) {
        if (!alive.lock())
            return;
        m_source.resume(flow, allowed ? verdict(flow, true, false) : NewFlowVerdict::drop());
    });
    if (m_timers)
        m_sweepTimer = std::make_unique<RepeatingTimer>(1000ms, [this] { sweepOpenFlows(); });
    m_source.applySettings(*this, FilterSettings{}, std::move(done));
}

double FilterDataProvider::uptime() const
{
    return m_platform.clock.monotonicSeconds();
}

FilterPolicy FilterDataProvider::currentPolicy(const QVariantMap &configuration)
{
    FilterPolicy policy;
    if (configuration.contains(u"networkPolicies"_s)
        || configuration.contains(u"allowedRuleNetworks"_s)) {
        const std::optional<QString> network =
            ProfileNetworkPath::current(ProfileNetworkPath::confirmedRoutes(configuration),
                                        m_platform.currentRoute, m_platform.kinds);
        policy = m_policies.onNetwork(network, configuration);
    } else {
        policy = m_policies.policy(configuration, StateLease::currentBoot(m_platform.boot),
                                   m_platform.boot.uptimeSeconds().value_or(0));
    }
    policy.resolveRequiredVPN(
        std::nullopt, [this] { return KillSwitchPolicy::ipv4CarrierName(m_platform.routes); },
        [this] { return KillSwitchPolicy::ipv6Covered(m_platform.routes, m_platform.kinds); },
        m_platform.kinds);
    return policy;
}

quint64 FilterDataProvider::policyGeneration()
{
    const std::optional<QVariantMap> configuration = m_configuration();
    if (!configuration)
        return 0;
    // The cache decodes each dictionary that differs from the last one once, so its count of
    // decodes moves exactly when the policy in force does.
    [[maybe_unused]] const FilterPolicy policy = currentPolicy(*configuration);
    return quint64(m_policies.builds());
}

DataVerdict FilterDataProvider::openFlowVerdict(const SocketFlow &flow) const
{
    if (m_openFlows.contains(flow.identifier))
        return DataVerdict::passPeek(trackedPassPeek, trackedPassPeek);
    return DataVerdict::allow();
}

bool FilterDataProvider::hasInspection(const QUuid &id)
{
    const std::lock_guard guard(m_inspectionLock);
    return m_inspections.lookup(id).kind == decltype(m_inspections)::Lookup::Kind::active;
}

bool FilterDataProvider::hasQuicInspection(const QUuid &id)
{
    const std::lock_guard guard(m_inspectionLock);
    return m_quicInspections.lookup(id).kind == decltype(m_quicInspections)::Lookup::Kind::active;
}

std::shared_ptr<const ProtectionIndex> FilterDataProvider::indexFor(const FilterPolicy &policy) const
{
    const ProtectionSettings &protection = policy.protection;
    if (!protection.threats && !protection.trackers && !protection.agentGuard
        && !protection.blocklists)
        return nullptr;
    return m_protection.index();
}

ProtectionCheck::AgentProvider FilterDataProvider::ownerOf(const SocketFlow &flow)
{
    const QByteArray &token = AuditToken::isValid(flow.sourceProcessAuditToken)
        ? flow.sourceProcessAuditToken
        : flow.sourceAppAuditToken;
    const std::optional<qint32> pid = AuditToken::processID(token);
    // One lookup per flow, shared by the decision and the inspections that follow it.
    struct Box
    {
        std::mutex lock;
        std::optional<std::optional<AgentOwner>> value;
    };
    auto box = std::make_shared<Box>();
    return [this, box, pid]() -> std::optional<AgentOwner> {
        const std::lock_guard guard(box->lock);
        if (!box->value)
            box->value = pid ? m_lineage.owner(*pid) : std::nullopt;
        return *box->value;
    };
}

FilterPolicy::DecisionInputs
FilterDataProvider::inputsFor(const FilterFlow &facts, const QByteArray &token,
                              const std::optional<QString> &claimedTeam,
                              const ProtectionIndex *index, ProtectionCheck::AgentProvider agent)
{
    FilterPolicy::DecisionInputs inputs;
    inputs.now = m_platform.clock.now();
    inputs.tunnelUp = [this](const QString &name) { return m_tunnel.isUp(name); };
    inputs.index = index;
    inputs.agent = std::move(agent);
    const std::optional<qint32> pid = facts.pid;
    inputs.systemExecutable = [this, pid] {
        return runsSystemExecutable(m_platform.processes, pid);
    };
    if (AuditToken::isValid(token)) {
        inputs.appleSigned = [this, token] { return m_identities.isAppleSigned(token); };
        inputs.team = [this, token, claimedTeam] {
            return m_identities.verifiedTeam(claimedTeam, token);
        };
    }
    return inputs;
}

QString FilterDataProvider::appNameOf(const SocketFlow &flow, const std::optional<QString> &known)
{
    if (known)
        return *known;
    if (AuditToken::isValid(flow.sourceAppAuditToken)) {
        if (std::optional<QString> name = m_identities.appName(flow.sourceAppAuditToken))
            return *name;
    }
    // Not translated: the app reads this text in stored events.
    return u"Unknown app"_s;
}

void FilterDataProvider::recordBlock(const SocketFlow &flow, const QString &app,
                                     const QString &reason, const std::optional<QString> &via,
                                     const std::optional<ProtectionDetail> &protection,
                                     const std::optional<DecisionTrace> &trace,
                                     const std::optional<QString> &ownHost)
{
    const FilterEvent event{flow.identifier,
                            m_platform.clock.now(),
                            app,
                            FlowEndpoint::eventText(flow, ownHost),
                            flow.direction == SocketFlow::Direction::inbound ? u"incoming"_s
                                                                             : u"outgoing"_s,
                            reason,
                            via,
                            protection,
                            trace};
    m_eventServer.recordEvent(event, flow.sourceAppAuditToken);
    if (via)
        m_eventServer.recordDelegation(*via, app, true, flow.sourceAppAuditToken);
}

void FilterDataProvider::sweepOpenFlows()
{
    ++m_sweepTicks;
    if (m_openFlows.count() == 0)
        return;
    const std::optional<QVariantMap> configuration = m_configuration();
    if (!configuration)
        return;
    const FilterPolicy policy = currentPolicy(*configuration);
    if (!policy.cutsOpenConnections && policy.guardedKeys.isEmpty())
        return;
    if (m_sweepTicks % 300 == 0)
        qCInfo(openFlowsLog, "holding %lld open connections",
               static_cast<long long>(m_openFlows.open().size()));
    const Date now = m_platform.clock.now();
    const auto tunnelUp = [this](const QString &name) { return m_tunnel.isUp(name); };
    if (!m_sweepTrigger.due(*configuration, policy, tunnelUp, now))
        return;

    QSet<QString> closedKeys;
    qint64 closed = 0;
    FilterPolicy::DecisionInputs inputs;
    inputs.now = now;
    inputs.tunnelUp = tunnelUp;
    // Pointed at the entry being judged, so the questions need no copies of its facts.
    const OpenFlowTable<SocketFlow>::Entry *judged = nullptr;
    inputs.appleSigned = [this, &judged] { return m_identities.isAppleSigned(judged->token); };
    inputs.team = [this, &judged] { return m_identities.verifiedTeam(judged->team, judged->token); };
    inputs.systemExecutable = [this, &judged] {
        return runsSystemExecutable(m_platform.processes, judged->info.pid);
    };
    for (const OpenFlowTable<SocketFlow>::EntryPointer &entry : m_openFlows.open()) {
        const FlowPointer flow = entry->flow.lock();
        if (!flow || !entry->info.app || !policy.watches(entry->info))
            continue;
        judged = entry.get();
        const quint32 uid = AuditToken::effectiveUserID(entry->token).value_or(0);
        inputs.recentDecision = m_eventServer.approvals.recentDecision(
            ApprovalQueue<FlowPointer>::Key{uid, *entry->info.app, std::nullopt});
        const std::optional<FilterReason> reason = policy.closes(entry->info, inputs);
        if (!reason)
            continue;
        m_source.cut(flow);
        m_openFlows.remove(entry->id);
        ++closed;
        // One event per app, destination and port, however many of its flows were cut.
        const QString key = *entry->info.app + u'|'
            + entry->info.host.value_or(entry->info.address.value_or(QString())) + u':'
            + entry->info.port.value_or(QString());
        if (closedKeys.contains(key))
            continue;
        closedKeys.insert(key);
        recordBlock(*flow, *entry->info.app, reason->summary(), entry->info.via, std::nullopt,
                    DecisionTrace(FilterVerdict::block, *reason), entry->info.host);
    }
    if (closed > 0)
        qCInfo(openFlowsLog, "closed %lld open connections the policy now blocks",
               static_cast<long long>(closed));
}

} // namespace zoradur
