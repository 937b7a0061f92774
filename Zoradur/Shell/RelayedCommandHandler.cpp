#include "RelayedCommandHandler.h"

#include "Approvals/ApprovalCenter.h"
#include "Diagnostics/DiagnosticProbe.h"
#include "Diagnostics/DiagnosticStore.h"
#include "FilterControl/ConnectionLogStore.h"
#include "FilterControl/FilterController.h"
#include "FilterControl/HistoryForgetting.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "Models/JsonCoding.h"
#include "Platform/Clock.h"
#include "Relay/RelayAnswers.h"
#include "RelayDecision.h"
#include "RelayLidHold.h"
#include "RelayStatus.h"
#include "Traffic/TrafficStore.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::RelayedCommandHandler {

namespace {

void approvals(ApprovalCenter *center, QObject *context, Reply done)
{
    if (!center)
        return done(std::nullopt);
    center->fetchPending([center = QPointer<ApprovalCenter>(center),
                          context = QPointer<QObject>(context), done] {
        if (!center || !context)
            return done(std::nullopt);
        done(json::encodeBytes(center->pending(), {DateCoding::iso8601}).toOptional());
    });
}

// The Wi-Fi networks nearby, scanned with the probe's own retries; nothing when the scan
// fails.
void scan(DiagnosticStore *diagnostics, QObject *context, Reply done)
{
    if (!diagnostics)
        return done(std::nullopt);
    diagnostics->probe().scanNetworks(context,
                                      [done](const Result<QList<NearbyNetwork>> &networks) {
                                          if (!networks)
                                              return done(std::nullopt);
                                          done(json::encodeBytes(*networks).toOptional());
                                      });
}

} // namespace

void answer(const QString &text, TrafficStore *traffic, FilterController *filter,
            const Services &services, QObject *context, Reply done)
{
    // The rows in the order they are tried; the first that matches answers. The verbs of the
    // stores this app does not have yet (Wi-Fi nodes, the updater pause, household,
    // streams, the router, cloud gaming, uploads, local reach, casting, Bluetooth, keep-awake's
    // power choices and agent events) match no row and answer nothing.
    if (text == "scan"_L1)
        return scan(services.diagnostics.data(), context, std::move(done));
    if (text == "connection"_L1) {
        if (!traffic)
            return done(std::nullopt);
        RelayStatus::Sources sources;
        sources.filter = filter;
        sources.approvals = services.approvals;
        sources.killSwitch = services.killSwitch;
        sources.diagnostics = services.diagnostics;
        sources.sessions = services.sessions;
        sources.lidHelper = services.lidHelper;
        sources.clock = services.clock;
        return RelayStatus::answer(*traffic, sources, context, std::move(done));
    }
    if (text.startsWith("verdict|"_L1)) {
        if (!traffic || !filter)
            return done(std::nullopt);
        return done(RuleInspectionRelay::relayAnswer(text, *traffic, *filter,
                                                     services.inspection,
                                                     services.clock->now()));
    }
    if (text == "connection-log"_L1) {
        if (!traffic || !filter)
            return done(std::nullopt);
        return done(ConnectionLogRelay::make(filter->connectionLog(), traffic->preferences(),
                                             filter->isActive())
                        .encoded()
                        .toOptional());
    }
    if (text == "approvals"_L1)
        return approvals(filter ? services.approvals.data() : nullptr, context, std::move(done));
    if (text.startsWith("decide|"_L1))
        return RelayDecision::answer(text, traffic, filter, services.approvals, context,
                                     std::move(done));
    if (text.startsWith("lid|"_L1))
        return RelayLidHold::answer(text, services.sessions, services.lidHelper, *services.clock,
                                    context, std::move(done));
    if (text.startsWith("history|"_L1)) {
        if (!services.historyForgetting)
            return done(std::nullopt);
        return done(RelayAnswers::history(text, *services.historyForgetting,
                                          services.clock->now()));
    }
    done(std::nullopt);
}

} // namespace zoradur::RelayedCommandHandler
