#include "RelayLidHold.h"

#include "Platform/Clock.h"
#include "PowerWire/LidRelayRequest.h"
#include "Relay/RelayAnswers.h"
#include "RelayKeepAwake.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::RelayLidHold {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RelayLidHold", text);
}

// Refusals keep no particular key order.
QByteArray refused(const QString &error)
{
    return QJsonDocument(QJsonObject{{u"holding"_s, false}, {u"error"_s, error}})
        .toJson(QJsonDocument::Compact);
}

QByteArray granted(const LidLease &lease)
{
    return QJsonDocument(QJsonObject{
                             {u"holding"_s, true},
                             {u"until"_s, lease.until.toDateTime().toUTC().toString(Qt::ISODate)},
                             {u"batteryFloor"_s, lease.batteryFloor},
                             {u"onlyOnAC"_s, lease.onlyOnAC},
                         })
        .toJson(QJsonDocument::Compact);
}

} // namespace

void answer(const QString &text, RelaySessions *sessions, RelayLidHelper *helper,
            const Clock &clock, QObject *context, Reply done)
{
    const std::optional<LidRelayRequest> request = LidRelayRequest::parse(text);
    if (!request || !sessions || !helper)
        return done(std::nullopt);
    if (const auto *release = std::get_if<LidRelayRequest::Release>(&request->form)) {
        sessions->removeLidOwner(release->owner, clock.now());
        return done(R"({"released":true})"_ba);
    }
    const LidRelayRequest::Hold &hold = std::get<LidRelayRequest::Hold>(request->form);
    helper->refresh();
    if (!sessions->allowLidClosed())
        return done(refused(tr("Turn on “Allow running with the lid closed” in Zoradur › "
                               "Settings › Calls, games & streaming › Awake & agents first.")));
    if (helper->status() == RelayLidHelper::Registration::requiresApproval)
        return done(refused(tr("Approve Zoradur’s power helper in the desktop’s settings › "
                               "autostart.")));
    if (helper->status() != RelayLidHelper::Registration::enabled)
        return done(refused(tr("Zoradur’s power helper isn’t installed. Turn on “Allow running "
                               "with the lid closed” in Zoradur › Settings › Calls, games & "
                               "streaming › Awake & agents.")));
    if (!sessions->addLidOwner(hold.owner, hold.until, hold.reason, clock.now()))
        return done(refused(tr("That time has already passed.")));
    helper->syncAndWait(context, [sessions, helper, &clock, owner = hold.owner, done] {
        if (const std::optional<LidHoldStatus> held = helper->held(); held && held->lease)
            return done(granted(*held->lease));
        // The owner's request is withdrawn: nothing holds the lid for it.
        sessions->removeLidOwner(owner, clock.now());
        if (const std::optional<QString> reason = helper->refusalText())
            return done(refused(RelayAnswers::lidRefusal(*reason)));
        if (const std::optional<QString> error = helper->error())
            return done(refused(*error));
        done(refused(tr("Zoradur’s power helper didn’t answer.")));
    });
}

} // namespace zoradur::RelayLidHold
