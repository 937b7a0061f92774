#pragma once

#include "CodeIdentityCache.h"
#include "FilterEventServer.h"
#include "FlowSource.h"
#include "OpenFlowSweepTrigger.h"
#include "OpenFlowTable.h"
#include "RepeatingTimer.h"
#include "TunnelLink.h"

#include "FilterModel/AgentLineage.h"
#include "FilterModel/FilterPolicy.h"
#include "FilterModel/FilterPolicyCache.h"
#include "FilterModel/InspectionTable.h"
#include "FilterModel/ProfileRuleIdentity.h"
#include "FilterModel/ProtectionIndexHolder.h"
#include "FilterModel/QuicFlowSniff.h"

#include <QUuid>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zoradur {

class AppBundles;
class BootSession;
class Clock;
class CurrentRoute;
class GuestCodeSigning;
class InterfaceKinds;
class ProcessTable;
class RouteLookup;

// What the filter reads of the system. Every member must outlive the provider.
struct FilterPlatform
{
    const Clock &clock;
    const BootSession &boot;
    const CurrentRoute &currentRoute;
    const InterfaceKinds &kinds;
    const RouteLookup &routes;
    const ProcessTable &processes;
    const GuestCodeSigning &signing;
    const AppBundles &bundles;
};

// The hub of the filter process: judges every new flow by the policy of the network the
// machine is on, holds the flows that wait for the person, reads host names from the first
// bytes of flows that need one, keeps the flows a policy change may cut and sweeps them every
// second. There is no lock of its own: each part it owns guards its own state, and no path
// holds two locks at once.
class FilterDataProvider final : public FlowHandler
{
public:
    // An outbound flow whose host name is still read from its first bytes, or whose upload
    // is counted. Shared with the inspection table; its own lock guards what changes.
    struct Inspection
    {
        std::mutex lock;
        FilterFlow flow;
        bool sniffing = false;
        bool isExplicit = false;
        ProtectionCheck::AgentProvider agent;
        quint64 sent = 0;
    };
    struct QuicInspection
    {
        std::mutex lock;
        FilterFlow flow;
        bool isExplicit = false;
        ProtectionCheck::AgentProvider agent;
        QuicFlowSniff sniff;
    };

    static constexpr qsizetype openFlowCapacity = 16384;
    static constexpr qsizetype inspectionCapacity = 4096;
    static constexpr double inspectionMaxAge = 300;
    static constexpr double quicInspectionMaxAge = 60;
    static constexpr quint64 sniffPeek = 4096;
    static constexpr quint64 countingPeek = 65536;
    // What a tracked flow passes and peeks once inspection is over: it stays under the
    // filter, where the sweep can still cut it, without further data calls.
    static constexpr quint64 trackedPassPeek = quint64(1) << 40;

    // `configuration` gives the filter configuration's vendor dictionary, none while none is
    // stored or filtering is off. `protectionFile` is where the Protection index lives.
    // Without `timers` the sweep and the approvals' expiry run only when called, as in tests.
    FilterDataProvider(FlowSource &source, FilterPlatform platform,
                       std::function<std::optional<QVariantMap>()> configuration,
                       const QString &protectionFile, bool timers = true);
    ~FilterDataProvider() override;

    FilterEventServer &eventServer() { return m_eventServer; }
    ProtectionIndexHolder &protection() { return m_protection; }

    // Sets the approval queue's way back to held flows, starts the sweep timer (first tick a
    // second from now) and applies the filter settings; `done` gets the source's error.
    // The event service is opened by its owner, which serves the event server.
    void start(FlowSource::Completion done);

    // The policy that applies now to a configuration; never fails.
    [[nodiscard]] FilterPolicy currentPolicy(const QVariantMap &configuration);

    NewFlowVerdict handleNewFlow(const FlowPointer &flow) override;
    DataVerdict handleOutboundData(const FlowPointer &flow, quint64 offset,
                                   const QByteArray &bytes) override;
    DataVerdict handleOutboundDataComplete(const FlowPointer &flow) override;
    // Moves with each new policy decoded (a changed configuration, another network's
    // policy); 0 while no configuration is in force.
    quint64 policyGeneration() override;

    // The whole judgement. `approved` when the person just allowed the held flow; `retry` for
    // the one judgement again after the approval queue refused to hold it.
    NewFlowVerdict verdict(const FlowPointer &flow, bool approved, bool retry);
    // The timer's step.
    void sweepOpenFlows();
    // After inspection: keep a tracked flow under the filter, let any other go.
    DataVerdict openFlowVerdict(const SocketFlow &flow) const;

    const OpenFlowTable<SocketFlow> &openFlows() const { return m_openFlows; }
    bool hasInspection(const QUuid &id);
    bool hasQuicInspection(const QUuid &id);

private:
    struct Facts;

    NewFlowVerdict judgeUnidentified(const FlowPointer &flow, const FilterPolicy &policy,
                                     const Facts &facts);
    NewFlowVerdict admit(const FlowPointer &flow, const FilterPolicy &policy, const Facts &facts,
                         const FilterReason &reason);
    std::optional<NewFlowVerdict> inspectionVerdict(const FlowPointer &flow,
                                                    const FilterPolicy &policy,
                                                    const Facts &facts,
                                                    const FilterReason &reason);
    PendingApproval makeApproval(const Facts &facts, const std::optional<QString> &site);

    std::optional<DataVerdict> inspectQuic(const FlowPointer &flow, const QByteArray &bytes);
    DataVerdict finishInspection(const SocketFlow &flow);
    DataVerdict finishQuicInspection(const SocketFlow &flow);
    DataVerdict count(const SocketFlow &flow, Inspection &record, const FilterPolicy &policy,
                      const ProtectionIndex *index, quint64 shown);
    // Keeps a guarded flow whose host was just read; false when it cannot be kept.
    bool retain(const FlowPointer &flow, const FilterPolicy &policy, const FilterFlow &facts);
    DataVerdict dropLargeUpload(const SocketFlow &flow, const FilterFlow &facts,
                                const AgentOwner &owner);

    // One blocked-flow event, filed under the user of the flow's app token, and a blocked
    // delegated flow when it has a `via`.
    void recordBlock(const SocketFlow &flow, const QString &app, const QString &reason,
                     const std::optional<QString> &via,
                     const std::optional<ProtectionDetail> &protection,
                     const std::optional<DecisionTrace> &trace,
                     const std::optional<QString> &ownHost = std::nullopt);
    QString appNameOf(const SocketFlow &flow, const std::optional<QString> &known);

    FilterPolicy::DecisionInputs inputsFor(const FilterFlow &facts, const QByteArray &token,
                                           const std::optional<QString> &claimedTeam,
                                           const ProtectionIndex *index,
                                           ProtectionCheck::AgentProvider agent);
    std::shared_ptr<const ProtectionIndex> indexFor(const FilterPolicy &policy) const;
    ProtectionCheck::AgentProvider ownerOf(const SocketFlow &flow);
    double uptime() const;

    FlowSource &m_source;
    const FilterPlatform m_platform;
    const std::function<std::optional<QVariantMap>()> m_configuration;
    const bool m_timers;

    FilterEventServer m_eventServer;
    ProtectionIndexHolder m_protection;
    FilterPolicyCache m_policies;
    OpenFlowTable<SocketFlow> m_openFlows{openFlowCapacity};
    CodeIdentityCache m_identities;
    TunnelLink m_tunnel;
    const AgentLineage::Lookup m_processLookup;
    AgentLineage m_lineage;
    ProfileRuleIdentity::BundleIDCache m_bundleIDs;

    // Used by the sweep alone, which runs on the timer's one thread.
    OpenFlowSweepTrigger m_sweepTrigger;
    qint64 m_sweepTicks = 0;

    std::mutex m_inspectionLock;
    InspectionTable<QUuid, std::shared_ptr<Inspection>> m_inspections{inspectionCapacity,
                                                                      inspectionMaxAge};
    InspectionTable<QUuid, std::shared_ptr<QuicInspection>> m_quicInspections{
        inspectionCapacity, quicInspectionMaxAge};

    // Last, so that it stops before anything it reads goes.
    std::unique_ptr<RepeatingTimer> m_sweepTimer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zoradur
