#pragma once

#include "Traffic/AppTraffic.h"
#include "Traffic/AppTrafficGroup.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

class AgentIdentification;
class TrafficStore;

// What the app list's rule buttons and 15-minute choices write. A click writes the key that
// decides: an allow stored under an agent or owner key ranks below the app's own rules, so
// own rules that would still block the app go in the same write, and a 15-minute choice that
// another rule outranks is not offered at all.
namespace AppRuleWrites {

// The app's own rules that would decide before an allow under its agent or owner key: its
// blocking temporary rule, and its blocking rule (under its key or process prefix key).
struct Outranking
{
    QStringList rules;
    QStringList temporary;
};
[[nodiscard]] Outranking outrankingAllow(const TrafficStore &store, const AppTraffic &row);

// The app row's button: the opposite of the rule in force, stored under the row's agent key.
void flip(TrafficStore &store, const AppTraffic &row, const AgentIdentification &agents);

// A group header's button. With an owner key the owner rule flips (or, without one, allows
// unless every member is allowed); otherwise every member's key gets one value in one write,
// allow unless every member is allowed.
void toggleGroup(TrafficStore &store, const AppTrafficGroup &group, qsizetype allowedCount,
                 const std::optional<QString> &ownerKey, const AgentIdentification &agents);

// One of "Allow 15 min" and "Block 15 min". It is offered unless it could change nothing: the
// app does not wait for a decision and the rule in force (a block that outranks a temporary
// rule, or one that already says the same) stays; the tip then names the rule that decides.
struct TemporaryChoice
{
    bool enabled = true;
    QString tip;
    bool operator==(const TemporaryChoice &) const = default;
};
[[nodiscard]] TemporaryChoice temporaryChoice(const TrafficStore &store, const AppTraffic &row,
                                              bool allow);

} // namespace AppRuleWrites

} // namespace zoradur
