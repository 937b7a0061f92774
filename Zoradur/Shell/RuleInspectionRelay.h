#pragma once

#include "FilterModel/KillSwitchPolicy.h"
#include "Models/Calendar.h"
#include "Models/Date.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zoradur {

class BootSession;
class FilterController;
class InterfaceKinds;
class ProtectionIndex;
class TrafficStore;

// The relayed "verdict|…": why the rules allow, block or hold one connection, replayed with
// the rule inspector over the policy the filter controller would write now.
namespace RuleInspectionRelay {

// What the replay reads of the machine.
struct System
{
    const BootSession *boot = nullptr;
    const InterfaceKinds *kinds = nullptr;
    // The interface of the default route, whether IPv6 leaves through it too, and whether a
    // named tunnel carries the traffic now.
    std::function<std::optional<QString>()> carrier;
    std::function<bool()> ipv6Covered;
    KillSwitchPolicy::TunnelTest tunnelUp;
    // The Protection index in force; none before one is built.
    std::function<std::shared_ptr<const ProtectionIndex>()> protectionIndex;
    Calendar calendar = Calendar::current();
};

// The inspection as JSON (sorted keys, ISO-8601 dates); none when the text does not name a
// connection.
[[nodiscard]] std::optional<QByteArray> relayAnswer(const QString &text, const TrafficStore &traffic,
                                                    const FilterController &filter,
                                                    const System &system, Date now);

} // namespace RuleInspectionRelay

} // namespace zoradur
