#pragma once

#include "RuleContext.h"
#include "RuleInspection.h"

#include "FilterModel/FilterEvent.h"
#include "FilterModel/FilterPolicy.h"
#include "FilterModel/KillSwitchPolicy.h"
#include "FilterModel/ProtectionSettings.h"
#include "Models/Calendar.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zoradur {

class BootSession;
class InterfaceKinds;
class ProtectionIndex;
struct SavedPreferences;

// Explains why a connection is allowed, blocked or held by replaying the policy the filter
// enforces through the filter's own decision code, or by reading the trace the filter
// recorded with an event. A plain value: nothing is cached between calls.
class RuleInspector
{
public:
    // What the inspector reads of the machine: the VPN state a profile that requires a VPN
    // is judged by, and whether a tunnel is up.
    struct LiveNetwork
    {
        // The interface that carries the default route.
        std::function<std::optional<QString>()> carrier;
        // Whether the IPv6 routes go through that tunnel too.
        std::function<bool()> ipv6Covered;
        KillSwitchPolicy::TunnelTest tunnelUp;
    };

    // One connection to explain.
    struct Query
    {
        std::optional<QString> host;
        std::optional<QString> address;
        std::optional<QString> port;
        std::optional<QString> app;
        std::optional<QString> process;
        QString direction = QStringLiteral("outgoing");
        std::optional<QString> via;
        std::optional<bool> recentDecision;
        // True only when the caller verified that the app is signed by the system's maker.
        std::optional<bool> appleSigned;
    };

    RuleInspector(FilterPolicy policy, std::shared_ptr<const ProtectionIndex> index,
                  RuleContext context, Calendar calendar, KillSwitchPolicy::TunnelTest tunnelUp);

    // Built from the same inputs the filter controller configures the filter with, so the
    // replay sees the policy the filter enforces.
    [[nodiscard]] static RuleInspector make(const SavedPreferences &preferences, bool budgetReached,
                                            const QStringList &quotaReached, bool metered,
                                            const std::optional<KillSwitchPolicy> &killSwitch,
                                            const std::optional<ProtectionSettings> &protection,
                                            std::shared_ptr<const ProtectionIndex> index,
                                            RuleContext context, const BootSession &bootSession,
                                            const LiveNetwork &live, const InterfaceKinds &kinds,
                                            Calendar calendar);

    [[nodiscard]] RuleInspection inspect(const Query &query, Date now) const;
    [[nodiscard]] RuleInspection inspectEvent(const FilterEvent &event, Date now) const;
    [[nodiscard]] DecisionTrace trace(const Query &query, Date now) const;

    // "example.com:443", "[2001:db8::1]:443" and "2001:db8::1.443" into host and port.
    [[nodiscard]] static std::pair<std::optional<QString>, std::optional<QString>>
    splitEndpoint(const QString &endpoint);

    const FilterPolicy &policy() const { return m_policy; }
    const RuleContext &context() const { return m_context; }

private:
    [[nodiscard]] RuleInspection explain(const std::optional<QString> &app,
                                         const std::optional<QString> &host,
                                         const std::optional<QString> &address,
                                         const DecisionTrace &trace) const;
    [[nodiscard]] QStringList notes(const std::optional<QString> &app, bool appleVerified) const;

    FilterPolicy m_policy;
    std::shared_ptr<const ProtectionIndex> m_index;
    RuleContext m_context;
    Calendar m_calendar;
    KillSwitchPolicy::TunnelTest m_tunnelUp;
};

} // namespace zoradur
