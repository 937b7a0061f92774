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
#include "RelayKeepAwake.h"
#include "RelayStatus.h"
#include "Traffic/TrafficStore.h"

#include <QJsonDocument>
#include <QJsonObject>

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

// "power|on", "power|off", "power|screen-on", "power|screen-off": the change, then the three
// readings back.
std::optional<QByteArray> powerChoice(const QString &text, RelaySessions &sessions)
{
    const QStringList pieces = text.split(u'|', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    const QString &choice = pieces.at(1);
    if (choice == "on"_L1 || choice == "off"_L1)
        sessions.setAwakeOnPower(choice == "on"_L1);
    else if (choice == "screen-on"_L1 || choice == "screen-off"_L1)
        sessions.setKeepDisplayOn(choice == "screen-on"_L1);
    else
        return std::nullopt;
    return QJsonDocument(QJsonObject{{u"awakeOnPower"_s, sessions.awakeOnPower()},
                                     {u"display"_s, sessions.keepDisplayOn()},
                                     {u"active"_s, sessions.awakeByPower()}})
            .toJson(QJsonDocument::Compact);
}

// "power|until-quiet|…", "power|while-frontmost|…": a hold a command-line process asked for,
// started as from the menu.
std::optional<QByteArray> startHold(const AwakeRelayRequest &request, RelaySessions &sessions,
                                    Date now)
{
    const Result<QString> started = sessions.startHold(request, now);
    const QJsonObject answer = started
            ? QJsonObject{{u"started"_s, true}, {u"mode"_s, *started}}
            : QJsonObject{{u"started"_s, false}, {u"error"_s, started.message()}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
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
    // stores this app does not have yet (Wi-Fi nodes, the updater pause, household, streams,
    // the router, cloud gaming, uploads, local reach, casting, Bluetooth) match no row and
    // answer nothing.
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
    if (text.startsWith("power|"_L1)) {
        if (!services.sessions)
            return done(std::nullopt);
        if (const std::optional<AwakeRelayRequest> hold = AwakeRelayRequest::parse(text))
            return done(startHold(*hold, *services.sessions, services.clock->now()));
        return done(powerChoice(text, *services.sessions));
    }
    if (text.startsWith("agent|"_L1)) {
        if (!services.sessions)
            return done(std::nullopt);
        const std::optional<AgentEvent> event = AgentEvent::decode(text.sliced(6).toUtf8());
        if (!event)
            return done(QByteArray(R"({"received":false})"));
        services.sessions->handleAgentEvent(*event);
        return done(QByteArray(R"({"received":true})"));
    }
    if (text.startsWith("history|"_L1)) {
        if (!services.historyForgetting)
            return done(std::nullopt);
        return done(RelayAnswers::history(text, *services.historyForgetting,
                                          services.clock->now()));
    }
    done(std::nullopt);
}

} // namespace zoradur::RelayedCommandHandler
