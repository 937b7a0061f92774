#pragma once

#include "Models/Calendar.h"

#include <QByteArray>
#include <QJsonValue>
#include <QPointer>

#include <functional>
#include <optional>

class QObject;

#include "Approvals/ApprovalCenter.h"
#include "FilterControl/FilterController.h"
#include "FilterControl/KillSwitchMonitor.h"

namespace zoradur {

class Clock;
class DiagnosticStore;
class RelayLidHelper;
class RelaySessions;
class TrafficStore;

// The relayed "connection": one flat snapshot of the app's state, every key always present
// (null where its source is gone or unknown), written with sorted keys.
namespace RelayStatus {

using Reply = std::function<void(std::optional<QByteArray> answer)>;

// What the answer reads besides the traffic store; each may be missing.
struct Sources
{
    QPointer<FilterController> filter;
    QPointer<ApprovalCenter> approvals;
    QPointer<KillSwitchMonitor> killSwitch;
    QPointer<DiagnosticStore> diagnostics;
    const RelaySessions *sessions = nullptr;
    const RelayLidHelper *lidHelper = nullptr;
    const Clock *clock = nullptr;
    Calendar calendar = Calendar::current();
};

// With the filter on, its delegated flows are fetched first; `context` ends that wait.
void answer(TrafficStore &traffic, const Sources &sources, QObject *context, Reply done);

// The held lid-closed hold ("until", "reason", "batteryFloor", "onlyOnAC"), or null.
[[nodiscard]] QJsonValue lidHoldObject(const RelayLidHelper *helper);

} // namespace RelayStatus

} // namespace zoradur
