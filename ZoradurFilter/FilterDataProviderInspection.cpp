// The outbound-data paths: reading a flow's host name from its first bytes (HTTP, TLS, or
// QUIC Initial packets), judging it again with the host, and counting an AI agent's upload to
// a new host.

#include "FilterDataProvider.h"

#include "FilterModel/AuditToken.h"
#include "FilterModel/FlowSniffer.h"
#include "FilterModel/ProtectionCheck.h"
#include "Platform/Clock.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Not translated: the app reads these texts in stored events.
const QString waitedTooLongText = u"Waited too long for inspection"_s;
const QString tooLargeText = u"HTTP or TLS header exceeds the inspection limit"_s;
const QString notRetainedText = u"Network guard could not retain this connection"_s;
const QString largeUploadList = u"large upload to a new host"_s;

std::optional<ProtectionDetail> detailOf(const FilterReason &reason)
{
    if (reason.kind() != FilterReason::Kind::protection)
        return std::nullopt;
    return reason.get<ProtectionDetail>();
}

} // namespace

DataVerdict FilterDataProvider::handleOutboundDataComplete(const FlowPointer &flow)
{
    {
        const std::lock_guard guard(m_inspectionLock);
        m_inspections.remove(flow->identifier);
        m_quicInspections.remove(flow->identifier);
    }
    m_openFlows.remove(flow->identifier);
    return DataVerdict::allow();
}

DataVerdict FilterDataProvider::finishInspection(const SocketFlow &flow)
{
    {
        const std::lock_guard guard(m_inspectionLock);
        m_inspections.remove(flow.identifier);
    }
    return openFlowVerdict(flow);
}

DataVerdict FilterDataProvider::finishQuicInspection(const SocketFlow &flow)
{
    {
        const std::lock_guard guard(m_inspectionLock);
        m_quicInspections.remove(flow.identifier);
    }
    return openFlowVerdict(flow);
}

bool FilterDataProvider::retain(const FlowPointer &flow, const FilterPolicy &policy,
                                const FilterFlow &facts)
{
    const std::optional<CodeIdentity> identity = m_identities.cached(flow->sourceAppAuditToken);
    if (!policy.watches(facts) || !flow->isSocket
        || (flow->socketProtocol != 6 && flow->socketProtocol != 17))
        return false;
    return m_openFlows.insert(flow, flow->identifier, facts, flow->sourceAppAuditToken,
                              identity ? identity->team : std::nullopt);
}

DataVerdict FilterDataProvider::dropLargeUpload(const SocketFlow &flow, const FilterFlow &facts,
                                                const AgentOwner &owner)
{
    const ProtectionDetail detail{ProtectionDetail::Kind::agentGuard,
                                  largeUploadList,
                                  facts.host.value_or(QString()),
                                  owner.agent.name,
                                  owner.pid,
                                  owner.process,
                                  owner.hostApp};
    recordBlock(flow, appNameOf(flow, facts.app), detail.summary(), facts.via, detail,
                DecisionTrace(FilterVerdict::block, FilterReason::protection(detail)),
                detail.host);
    return DataVerdict::drop();
}

DataVerdict FilterDataProvider::handleOutboundData(const FlowPointer &flowPointer, quint64 offset,
                                                   const QByteArray &bytes)
{
    if (const std::optional<DataVerdict> quic = inspectQuic(flowPointer, bytes))
        return *quic;
    const SocketFlow &flow = *flowPointer;
    using Kind = decltype(m_inspections)::Lookup::Kind;
    std::shared_ptr<Inspection> record;
    {
        const std::lock_guard guard(m_inspectionLock);
        const auto lookup = m_inspections.lookup(flow.identifier);
        if (lookup.kind == Kind::unknown)
            return openFlowVerdict(flow);
        if (lookup.kind == Kind::expired)
            m_inspections.remove(flow.identifier);
        else
            record = *lookup.value;
    }
    if (!record) {
        recordBlock(flow, appNameOf(flow, std::nullopt), waitedTooLongText, std::nullopt,
                    std::nullopt, std::nullopt);
        return DataVerdict::drop();
    }

    const std::optional<QVariantMap> configuration = m_configuration();
    if (!configuration)
        return finishInspection(flow);
    const FilterPolicy policy = currentPolicy(*configuration);
    if (!policy.enabled)
        return finishInspection(flow);
    const std::shared_ptr<const ProtectionIndex> index = m_protection.index();

    // Worked on as a copy, so that no other lock is taken while the record's is held; a
    // second call for the same flow at once sees the record as it was.
    FilterFlow facts;
    bool sniffing = false;
    bool isExplicit = false;
    ProtectionCheck::AgentProvider agent;
    quint64 sent = 0;
    {
        const std::lock_guard guard(record->lock);
        facts = record->flow;
        sniffing = record->sniffing;
        isExplicit = record->isExplicit;
        agent = record->agent;
        sent = record->sent;
    }
    const auto store = [&] {
        const std::lock_guard guard(record->lock);
        record->flow = facts;
        record->sniffing = sniffing;
        record->sent = sent;
    };

    if (sniffing) {
        bool guessed = false;
        const FlowSniffer::Result result = FlowSniffer::sniff(bytes);
        FlowSniffer::Result::Kind kind = result.kind;
        if (kind == FlowSniffer::Result::Kind::needMore) {
            if (offset == 0 && bytes.size() < result.count)
                return DataVerdict::passPeek(0, quint64(result.count));
            kind = FlowSniffer::Result::Kind::unknown;
        }
        switch (kind) {
        case FlowSniffer::Result::Kind::name:
            facts.host = result.host;
            m_openFlows.setHost(result.host, flow.identifier);
            if (!m_openFlows.contains(flow.identifier) && policy.guarded(facts)
                && AuditToken::isValid(flow.sourceAppAuditToken)
                && !retain(flowPointer, policy, facts)) {
                recordBlock(flow, appNameOf(flow, facts.app), notRetainedText, facts.via,
                            std::nullopt, std::nullopt, result.host);
                finishInspection(flow);
                return DataVerdict::drop();
            }
            break;
        case FlowSniffer::Result::Kind::address:
            facts.host = facts.address;
            break;
        case FlowSniffer::Result::Kind::tooLarge:
            recordBlock(flow, appNameOf(flow, facts.app), tooLargeText, facts.via, std::nullopt,
                        std::nullopt);
            finishInspection(flow);
            return DataVerdict::drop();
        default:
            if (facts.address && AuditToken::isValid(flow.sourceAppAuditToken)) {
                if (std::optional<QString> name =
                        m_eventServer.hostname(*facts.address, flow.sourceAppAuditToken)) {
                    facts.host = name;
                    guessed = true;
                }
            }
            break;
        }

        if (facts.host) {
            FilterPolicy::DecisionInputs inputs =
                inputsFor(facts, QByteArray(), std::nullopt, index.get(), agent);
            if (const std::optional<FilterPolicy::SniffedBlock> block =
                    policy.sniffedBlock(facts, isExplicit, guessed, inputs)) {
                const std::optional<ProtectionDetail> detail = detailOf(block->reason);
                recordBlock(flow, appNameOf(flow, facts.app), block->reason.summary(), facts.via,
                            detail, block->trace,
                            detail ? std::optional(detail->host) : std::nullopt);
                finishInspection(flow);
                return DataVerdict::drop();
            }
            // A guessed host never starts the count.
            if (!guessed
                && ProtectionCheck::uploadLimit(facts, policy.protection, index.get(), agent))
                sniffing = false;
        }
        store();
        if (sniffing)
            return finishInspection(flow);
    }

    // Counting: the call that starts it counts what it was shown, header included.
    const std::optional<ProtectionCheck::UploadCap> cap =
        ProtectionCheck::uploadLimit(facts, policy.protection, index.get(), agent);
    if (!cap || !facts.host)
        return finishInspection(flow);
    sent += quint64(bytes.size());
    store();
    if (sent <= cap->limit)
        return DataVerdict::passPeek(quint64(bytes.size()), countingPeek);
    finishInspection(flow);
    return dropLargeUpload(flow, facts, cap->owner);
}

std::optional<DataVerdict> FilterDataProvider::inspectQuic(const FlowPointer &flowPointer,
                                                           const QByteArray &bytes)
{
    const SocketFlow &flow = *flowPointer;
    using Kind = decltype(m_quicInspections)::Lookup::Kind;
    std::shared_ptr<QuicInspection> record;
    {
        const std::lock_guard guard(m_inspectionLock);
        const auto lookup = m_quicInspections.lookup(flow.identifier);
        if (lookup.kind == Kind::unknown)
            return std::nullopt;
        if (lookup.kind == Kind::expired)
            m_quicInspections.remove(flow.identifier);
        else
            record = *lookup.value;
    }
    if (!record)
        return openFlowVerdict(flow);

    QuicFlowSniff::Step step;
    FilterFlow facts;
    bool isExplicit = false;
    ProtectionCheck::AgentProvider agent;
    {
        const std::lock_guard guard(record->lock);
        step = record->sniff.add(bytes);
        facts = record->flow;
        isExplicit = record->isExplicit;
        agent = record->agent;
    }
    if (step.kind == QuicFlowSniff::Step::Kind::more)
        return DataVerdict::passPeek(quint64(bytes.size()), quint64(QuicFlowSniff::peek));
    if (step.kind == QuicFlowSniff::Step::Kind::allow)
        return finishQuicInspection(flow);

    const std::optional<QVariantMap> configuration = m_configuration();
    if (!configuration)
        return finishQuicInspection(flow);
    const FilterPolicy policy = currentPolicy(*configuration);
    if (!policy.enabled)
        return finishQuicInspection(flow);

    facts.host = step.host;
    m_openFlows.setHost(step.host, flow.identifier);
    if (!m_openFlows.contains(flow.identifier) && policy.guarded(facts)
        && AuditToken::isValid(flow.sourceAppAuditToken) && !retain(flowPointer, policy, facts)) {
        recordBlock(flow, appNameOf(flow, facts.app), notRetainedText, facts.via, std::nullopt,
                    std::nullopt, step.host);
        finishQuicInspection(flow);
        return DataVerdict::drop();
    }

    const std::shared_ptr<const ProtectionIndex> index = m_protection.index();
    const FilterPolicy::DecisionInputs inputs =
        inputsFor(facts, QByteArray(), std::nullopt, index.get(), agent);
    if (const std::optional<FilterPolicy::SniffedBlock> block =
            policy.sniffedBlock(facts, isExplicit, false, inputs)) {
        const std::optional<ProtectionDetail> detail = detailOf(block->reason);
        recordBlock(flow, appNameOf(flow, facts.app), block->reason.summary(), facts.via, detail,
                    block->trace, detail ? std::optional(detail->host) : std::nullopt);
        finishQuicInspection(flow);
        return DataVerdict::drop();
    }

    const std::optional<ProtectionCheck::UploadCap> cap =
        ProtectionCheck::uploadLimit(facts, policy.protection, index.get(), agent);
    if (!cap)
        return finishQuicInspection(flow);
    // Earlier datagrams are not counted: the count starts with the one that named the host.
    const quint64 sent = quint64(bytes.size());
    if (sent > cap->limit) {
        finishQuicInspection(flow);
        return dropLargeUpload(flow, facts, cap->owner);
    }
    auto counting = std::make_shared<Inspection>();
    counting->flow = facts;
    counting->sniffing = false;
    counting->isExplicit = isExplicit;
    counting->agent = agent;
    counting->sent = sent;
    {
        // In one hold, so no call finds the flow in both tables or in neither.
        const std::lock_guard guard(m_inspectionLock);
        m_quicInspections.remove(flow.identifier);
        m_inspections.insert(counting, flow.identifier, uptime());
    }
    return DataVerdict::passPeek(sent, countingPeek);
}

} // namespace zoradur
