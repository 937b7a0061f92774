// The new-flow verdict: identify the flow's owner, let the policy decide, record what the app
// wants to know, hold flows that wait for the person, and admit the rest.

#include "FilterDataProvider.h"

#include "FlowEndpoint.h"

#include "FilterModel/AuditToken.h"
#include "FilterModel/HostName.h"
#include "FilterModel/ProtectionCheck.h"
#include "Platform/Clock.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Not translated: the app reads these texts in stored events.
const QString defaultDenyText = u"Default-deny rule; app identity unavailable"_s;
const QString notRetainedText = u"Network guard could not retain this connection"_s;

QString verdictName(FilterVerdict verdict)
{
    switch (verdict) {
    case FilterVerdict::allow:
        return u"allow"_s;
    case FilterVerdict::block:
        return u"block"_s;
    case FilterVerdict::ask:
        return u"ask"_s;
    }
    return {};
}

bool isTcpOrUdp(const SocketFlow &flow)
{
    return flow.isSocket && (flow.socketProtocol == 6 || flow.socketProtocol == 17);
}

std::optional<ProtectionDetail> detailOf(const FilterReason &reason)
{
    if (reason.kind() != FilterReason::Kind::protection)
        return std::nullopt;
    return reason.get<ProtectionDetail>();
}

} // namespace

// What one judgement found out about its flow.
struct FilterDataProvider::Facts
{
    FilterFlow flow;
    QByteArray appToken;
    std::optional<CodeIdentity> identity;
    quint32 uid = 0;
    std::optional<std::pair<QString, QString>> delegation;
    ProtectionCheck::AgentProvider agent;
    std::shared_ptr<const ProtectionIndex> index;

    PendingApproval::Destination destination() const
    {
        return PendingApproval::Destination{flow.host, flow.address, flow.port};
    }
};

NewFlowVerdict FilterDataProvider::handleNewFlow(const FlowPointer &flow)
{
    return verdict(flow, false, false);
}

NewFlowVerdict FilterDataProvider::verdict(const FlowPointer &flowPointer, bool approved,
                                           bool retry)
{
    const SocketFlow &flow = *flowPointer;
    const std::optional<QVariantMap> configuration = m_configuration();
    if (!configuration)
        return NewFlowVerdict::allow();
    const FilterPolicy policy = currentPolicy(*configuration);

    Facts facts;
    facts.appToken = flow.sourceAppAuditToken;
    facts.delegation = m_identities.delegation(flow);
    const auto recordDelegated = [&](bool blocked) {
        if (facts.delegation)
            m_eventServer.recordDelegation(facts.delegation->first, facts.delegation->second,
                                           blocked, facts.appToken);
    };

    const ProtectionSettings &protection = policy.protection;
    const bool protects = protection.threats || protection.trackers || protection.agentGuard
        || protection.blocklists;
    if (!policy.enabled
        || (policy.unrestricted && !policy.killSwitch.armed && !protects
            && !policy.cutsOpenConnections && policy.guardedKeys.isEmpty()
            && policy.teamsBlockedApps.isEmpty())) {
        recordDelegated(false);
        return NewFlowVerdict::allow();
    }

    facts.index = indexFor(policy);
    facts.agent = ownerOf(flow);
    const std::optional<QString> host =
        flow.isSocket && flow.remoteHostname ? flow.remoteHostname : flow.urlHost;
    const FlowEndpoint::Texts endpoint = FlowEndpoint::remote(&flow);
    const QString direction =
        flow.direction == SocketFlow::Direction::inbound ? u"incoming"_s : u"outgoing"_s;
    std::optional<QString> transport;
    if (flow.isSocket && flow.socketProtocol == 6)
        transport = u"tcp"_s;
    else if (flow.isSocket && flow.socketProtocol == 17)
        transport = u"udp"_s;

    if (AuditToken::isValid(facts.appToken))
        facts.identity = m_identities.cached(facts.appToken);
    if (!facts.identity) {
        facts.flow = FilterFlow::make(std::nullopt, QString(), host, endpoint.host, endpoint.port,
                                      direction, std::nullopt, std::nullopt, transport);
        return judgeUnidentified(flowPointer, policy, facts);
    }
    const CodeIdentity &identity = *facts.identity;
    if (m_identities.isExempt(identity, facts.appToken))
        return NewFlowVerdict::allow();

    facts.uid = AuditToken::effectiveUserID(facts.appToken).value_or(0);
    const std::optional<qint32> pid = AuditToken::processID(facts.appToken);
    facts.flow = FilterFlow::make(identity.identifier, identity.process, host, endpoint.host,
                                  endpoint.port, direction,
                                  facts.delegation ? std::optional(facts.delegation->first)
                                                   : std::nullopt,
                                  pid, transport);
    if (const std::optional<quint64> start = AuditToken::startMicroseconds(facts.appToken))
        facts.flow.pidStarted = Date::fromSecondsSince1970(double(*start) / 1e6);

    if (host && endpoint.host)
        m_eventServer.recordHostname(*host, *endpoint.host, facts.appToken);

    if (policy.usesScopedIdentity()) {
        if (pid) {
            if (const std::optional<QString> bundle =
                    ProfileRuleIdentity::owningBundle(*pid, m_processLookup, m_bundleIDs))
                facts.flow.ownerRule = u"owner:"_s + *bundle;
        }
        if (const std::optional<AgentOwner> owner = facts.agent())
            facts.flow.agentRule = u"agent:"_s + owner->agent.id;
        if (identity.identifier == "com.anthropic.claude-code"_L1)
            facts.flow.agentRule = u"agent:claude"_s;
    }

    FilterPolicy::DecisionInputs inputs =
        inputsFor(facts.flow, facts.appToken, identity.team, facts.index.get(), facts.agent);
    inputs.recentDecision = approved ? std::optional(true)
                                     : m_eventServer.approvals.recentDecision(
                                           {facts.uid, identity.identifier, std::nullopt});
    if (approved) {
        inputs.destinationAnswer = true;
    } else if (policy.askDestinations.contains(identity.identifier)
               || policy.askDestinations.contains(u"process:"_s + identity.process)) {
        inputs.destinationAnswer = m_eventServer.approvals.recentAnswer(
            facts.uid, identity.identifier, facts.destination());
    }

    const FilterPolicy::Decision decision = policy.decide(facts.flow, inputs);
    if (const std::optional<QString> key = policy.ruleHitKey(facts.flow, decision.reason))
        m_eventServer.log.countHit(facts.uid, *key);
    if (const std::optional<QString> destination = host ? host : endpoint.host) {
        m_eventServer.log.record(facts.uid,
                                 {identity.identifier, *destination, endpoint.port, transport,
                                  direction, verdictName(decision.verdict)},
                                 identity.process, decision.reason.summary(),
                                 m_platform.clock.now(), uptime());
    } else {
        (void)m_eventServer.log.isRecording(facts.uid, uptime());
    }

    switch (decision.verdict) {
    case FilterVerdict::block: {
        inputs.now = m_platform.clock.now();
        recordBlock(flow, identity.identifier, decision.reason.summary(), facts.flow.via,
                    detailOf(decision.reason), policy.trace(facts.flow, inputs));
        return NewFlowVerdict::drop();
    }
    case FilterVerdict::ask: {
        std::optional<QString> site;
        if (decision.reason.kind() == FilterReason::Kind::askNewDestination)
            site = PendingApproval::siteFor(facts.destination());
        ApprovalQueue<FlowPointer> &approvals = m_eventServer.approvals;
        if (!approved && approvals.isWatched(facts.uid)
            && approvals.hasRoom({facts.uid, identity.identifier, site})) {
            if (approvals.hold(flowPointer, makeApproval(facts, site), !retry))
                return NewFlowVerdict::pause();
            // An answer arrived meanwhile: judge again once, with that answer.
            return verdict(flowPointer, false, true);
        }
        return admit(flowPointer, policy, facts, decision.reason);
    }
    case FilterVerdict::allow:
        recordDelegated(false);
        if (policy.alertNewApps && decision.reason.kind() == FilterReason::Kind::newAppDefault
            && decision.reason.get<bool>()) {
            std::optional<QString> destination = host ? host : endpoint.host;
            if (destination && endpoint.port)
                *destination += u':' + *endpoint.port;
            const QByteArray token = facts.appToken;
            m_eventServer.newApps.record(facts.uid, identity.identifier, identity.process,
                                         destination, m_platform.clock.now(), [this, token] {
                                             return m_identities.isAppleSigned(token);
                                         });
        }
        return admit(flowPointer, policy, facts, decision.reason);
    }
    return NewFlowVerdict::drop();
}

NewFlowVerdict FilterDataProvider::judgeUnidentified(const FlowPointer &flowPointer,
                                                     const FilterPolicy &policy,
                                                     const Facts &facts)
{
    const SocketFlow &flow = *flowPointer;
    FilterPolicy::DecisionInputs inputs =
        inputsFor(facts.flow, QByteArray(), std::nullopt, facts.index.get(), facts.agent);
    const FilterPolicy::Decision decision = policy.decide(facts.flow, inputs);
    if (decision.verdict == FilterVerdict::block) {
        inputs.now = m_platform.clock.now();
        recordBlock(flow, appNameOf(flow, std::nullopt), decision.reason.summary(), std::nullopt,
                    detailOf(decision.reason), policy.trace(facts.flow, inputs));
        return NewFlowVerdict::drop();
    }
    if (!policy.defaultAllow && decision.reason.kind() != FilterReason::Kind::unrestricted) {
        recordBlock(flow, appNameOf(flow, std::nullopt), defaultDenyText, std::nullopt,
                    std::nullopt,
                    DecisionTrace(FilterVerdict::block, FilterReason::newAppDefault(false)));
        return NewFlowVerdict::drop();
    }
    if (policy.inspectsHostnames()) {
        if (const std::optional<NewFlowVerdict> peek =
                inspectionVerdict(flowPointer, policy, facts, decision.reason))
            return *peek;
    }
    return NewFlowVerdict::allow();
}

NewFlowVerdict FilterDataProvider::admit(const FlowPointer &flowPointer,
                                         const FilterPolicy &policy, const Facts &facts,
                                         const FilterReason &reason)
{
    const SocketFlow &flow = *flowPointer;
    bool tracked = false;
    if (policy.watches(facts.flow) && isTcpOrUdp(flow))
        tracked = m_openFlows.insert(flowPointer, flow.identifier, facts.flow, facts.appToken,
                                     facts.identity ? facts.identity->team : std::nullopt);
    if (!tracked && policy.guarded(facts.flow)) {
        recordBlock(flow, appNameOf(flow, facts.flow.app), notRetainedText, facts.flow.via,
                    std::nullopt, std::nullopt);
        return NewFlowVerdict::drop();
    }
    if (const std::optional<NewFlowVerdict> peek =
            inspectionVerdict(flowPointer, policy, facts, reason))
        return *peek;
    // A tracked flow's first data comes back as the after-inspection verdict, which keeps it
    // under the filter.
    return tracked ? NewFlowVerdict::peek(sniffPeek) : NewFlowVerdict::allow();
}

std::optional<NewFlowVerdict>
FilterDataProvider::inspectionVerdict(const FlowPointer &flowPointer, const FilterPolicy &policy,
                                      const Facts &facts, const FilterReason &reason)
{
    const SocketFlow &flow = *flowPointer;
    if (!policy.inspectsHostnames() || flow.direction != SocketFlow::Direction::outbound
        || !isTcpOrUdp(flow) || HostName::isLocal(facts.flow.host, facts.flow.address))
        return std::nullopt;
    bool isExplicit = false;
    if (reason.kind() == FilterReason::Kind::connectionRule)
        isExplicit = reason.get<ConnectionRule>().allowed;
    else if (reason.kind() == FilterReason::Kind::unrestricted)
        isExplicit = true;

    const bool udp = flow.socketProtocol == 17;
    if (udp && QuicFlowSniff::applies(facts.flow.port, facts.flow.host)) {
        auto record = std::make_shared<QuicInspection>();
        record->flow = facts.flow;
        record->isExplicit = isExplicit;
        record->agent = facts.agent;
        const std::lock_guard guard(m_inspectionLock);
        m_quicInspections.insert(record, flow.identifier, uptime());
        return NewFlowVerdict::peek(QuicFlowSniff::peek);
    }
    const auto inspect = [&](bool sniffing) {
        auto record = std::make_shared<Inspection>();
        record->flow = facts.flow;
        record->sniffing = sniffing;
        record->isExplicit = isExplicit;
        record->agent = facts.agent;
        const std::lock_guard guard(m_inspectionLock);
        m_inspections.insert(record, flow.identifier, uptime());
    };
    if (facts.flow.host) {
        if (!ProtectionCheck::uploadLimit(facts.flow, policy.protection, facts.index.get(),
                                          facts.agent))
            return std::nullopt;
        inspect(false);
        return NewFlowVerdict::peek(countingPeek);
    }
    if (!udp) {
        inspect(true);
        return NewFlowVerdict::peek(sniffPeek);
    }
    return std::nullopt;
}

PendingApproval FilterDataProvider::makeApproval(const Facts &facts,
                                                 const std::optional<QString> &site)
{
    const CodeIdentityCache::SigningDetails details = m_identities.signingDetails(facts.appToken);
    const Date now = m_platform.clock.now();
    return PendingApproval{facts.identity->identifier,
                           facts.identity->process,
                           details.path,
                           details.signer,
                           details.valid,
                           AuditToken::processID(facts.appToken).value_or(0),
                           facts.uid,
                           1,
                           1,
                           {facts.destination()},
                           now,
                           now,
                           m_identities.verifiedTeam(facts.identity->team, facts.appToken),
                           site,
                           QUuid::createUuid()};
}

} // namespace zoradur
