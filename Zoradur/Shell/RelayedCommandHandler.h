#pragma once

#include "RuleInspectionRelay.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace zoradur {

class ApprovalCenter;
class Clock;
class DiagnosticStore;
class FilterController;
class HistoryForgetting;
class KillSwitchMonitor;
class RelayLidHelper;
class RelaySessions;
class TrafficStore;

// The app's side of every command the command-line tool relays: finds what the text asks,
// asks the running stores and answers the bytes, or nothing. Keeps nothing between requests;
// each may wait, and several may be in flight. A verb whose store is gone, or not part of
// this app yet, answers nothing; the tool then gives up at its time-out.
namespace RelayedCommandHandler {

using Reply = std::function<void(std::optional<QByteArray> answer)>;

// The shared stores the handler reaches besides the three root stores.
struct Services
{
    const Clock *clock = nullptr;
    QPointer<HistoryForgetting> historyForgetting;
    QPointer<ApprovalCenter> approvals;
    QPointer<KillSwitchMonitor> killSwitch;
    // The radio, the exit path and the Wi-Fi scan; none leaves them unanswered.
    QPointer<DiagnosticStore> diagnostics;
    // Keep-awake: none until the work-session store and the power helper's client exist.
    RelaySessions *sessions = nullptr;
    RelayLidHelper *lidHelper = nullptr;
    RuleInspectionRelay::System inspection;
};

// `done` runs once, at once or later; `context` ends a wait it outlives.
void answer(const QString &text, TrafficStore *traffic, FilterController *filter,
            const Services &services, QObject *context, Reply done);

} // namespace RelayedCommandHandler

} // namespace zoradur
