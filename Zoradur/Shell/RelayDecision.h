#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace zoradur {

class ApprovalCenter;
class FilterController;
class TrafficStore;

// The relayed "decide|<allow or block>|<approval id or app>|<duration>[,<scope>]": a block is
// handed to the filter controller at once; an allow only asks the person, by marking the
// approval as the one the approvals window shows. Never allows anything by itself.
namespace RelayDecision {

using Reply = std::function<void(std::optional<QByteArray> answer)>;

// No answer for a malformed text or without the stores. `context` ends a wait it outlives.
void answer(const QString &text, TrafficStore *traffic, FilterController *filter,
            ApprovalCenter *approvals, QObject *context, Reply done);

} // namespace RelayDecision

} // namespace zoradur
