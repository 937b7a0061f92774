#pragma once

#include "ConnectionRule.h"
#include "KillSwitchPolicy.h"
#include "ProtectionDetail.h"
#include "TemporaryRule.h"

#include "Models/Date.h"

#include <QString>

#include <variant>

namespace zoradur {

// Why the filter reached a verdict, with what decided it. Every verdict has one; it names the
// rule behind the verdict for the rule-hit count and explains the verdict in one line. A
// reason is one of the kinds below with the payload that kind carries, and only that: build
// one with the function named after its kind. Known as FilterPolicy::Reason.
class FilterReason
{
public:
    // In this order; the order is part of the record.
    enum class Kind : quint8 {
        killSwitchExempt, // KillSwitchPolicy::Exemption
        killSwitchPaused, // Date: the end of the pause
        connectionRule, // ConnectionRule
        protection, // ProtectionDetail
        siteAllowed, // QString: the allowed entry
        blocklist, // QString: the block-list entry
        temporaryRule, // TemporaryRule
        quota, // QString: the app key
        updaterPaused, // QString: the updater
        syncPaused, // QString: the sync client
        networkRestriction, // QString: the rule key
        inheritedRule, // KeyDecision
        appRule, // bool: allowed
        recentDecision, // bool: allowed
        newAppDefault, // bool: allowed
        subscribedList, // ListEntry
        teamRule, // TeamDecision
        filterOff,
        unrestricted,
        killSwitch,
        budget,
        appleSoftware,
        askNewApps,
        noAppRule,
        askNewDestination,
    };
    static constexpr int kindCount = 25;

    // A rule of another key (an owner, an agent or a process) that decided.
    struct KeyDecision
    {
        QString key;
        bool allowed = false;
        bool operator==(const KeyDecision &) const = default;
    };
    struct ListEntry
    {
        QString entry;
        QString list;
        bool operator==(const ListEntry &) const = default;
    };
    struct TeamDecision
    {
        QString team;
        bool allowed = false;
        bool operator==(const TeamDecision &) const = default;
    };

    using Payload = std::variant<std::monostate, bool, QString, Date, KillSwitchPolicy::Exemption,
                                 ConnectionRule, ProtectionDetail, TemporaryRule, KeyDecision,
                                 ListEntry, TeamDecision>;

    // The firewall is off.
    FilterReason() = default;

    [[nodiscard]] static FilterReason killSwitchExempt(KillSwitchPolicy::Exemption exemption);
    [[nodiscard]] static FilterReason killSwitchPaused(Date until);
    [[nodiscard]] static FilterReason connectionRule(ConnectionRule rule);
    [[nodiscard]] static FilterReason protection(ProtectionDetail detail);
    [[nodiscard]] static FilterReason siteAllowed(QString entry);
    [[nodiscard]] static FilterReason blocklist(QString entry);
    [[nodiscard]] static FilterReason temporaryRule(TemporaryRule rule);
    [[nodiscard]] static FilterReason quota(QString app);
    [[nodiscard]] static FilterReason updaterPaused(QString updater);
    [[nodiscard]] static FilterReason syncPaused(QString client);
    [[nodiscard]] static FilterReason networkRestriction(QString key);
    [[nodiscard]] static FilterReason inheritedRule(QString key, bool allowed);
    [[nodiscard]] static FilterReason appRule(bool allowed);
    [[nodiscard]] static FilterReason recentDecision(bool allowed);
    [[nodiscard]] static FilterReason newAppDefault(bool allowed);
    [[nodiscard]] static FilterReason subscribedList(QString entry, QString list);
    [[nodiscard]] static FilterReason teamRule(QString team, bool allowed);
    // The kinds without a payload.
    [[nodiscard]] static FilterReason filterOff() { return FilterReason(Kind::filterOff, {}); }
    [[nodiscard]] static FilterReason unrestricted()
    {
        return FilterReason(Kind::unrestricted, {});
    }
    [[nodiscard]] static FilterReason killSwitch() { return FilterReason(Kind::killSwitch, {}); }
    [[nodiscard]] static FilterReason budget() { return FilterReason(Kind::budget, {}); }
    [[nodiscard]] static FilterReason appleSoftware()
    {
        return FilterReason(Kind::appleSoftware, {});
    }
    [[nodiscard]] static FilterReason askNewApps() { return FilterReason(Kind::askNewApps, {}); }
    [[nodiscard]] static FilterReason noAppRule() { return FilterReason(Kind::noAppRule, {}); }
    [[nodiscard]] static FilterReason askNewDestination()
    {
        return FilterReason(Kind::askNewDestination, {});
    }

    Kind kind() const { return m_kind; }
    const Payload &payload() const { return m_payload; }
    // The payload of the kind; asking for another type than the kind carries is a
    // programming error.
    template<typename T>
    const T &get() const
    {
        return std::get<T>(m_payload);
    }

    // The one line that explains the reason to a person.
    [[nodiscard]] QString summary() const;
    // The word a decision trace files the reason under; two pairs of kinds share one.
    [[nodiscard]] QString rule() const;
    // Whether the reason can decide a verdict, rather than only be met on the way.
    [[nodiscard]] bool decides() const;

    bool operator==(const FilterReason &) const = default;

private:
    FilterReason(Kind kind, Payload payload)
        : m_kind(kind)
        , m_payload(std::move(payload))
    { }

    Kind m_kind = Kind::filterOff;
    Payload m_payload;
};

} // namespace zoradur
