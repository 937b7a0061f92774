#include "RelayStatus.h"

#include "Approvals/ApprovalCenter.h"
#include "Diagnostics/DiagnosticStore.h"
#include "FilterControl/FilterController.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "Models/NetworkCost.h"
#include "Platform/Clock.h"
#include "RelayKeepAwake.h"
#include "Traffic/SystemDownloads.h"
#include "Traffic/TrafficStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::RelayStatus {

namespace {

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

QJsonObject downloadsFor(const QList<DelegatedFlows> &flows)
{
    QJsonObject object;
    const QMap<QString, QStringList> requesters = SystemDownloads::requesters(flows);
    for (auto it = requesters.cbegin(); it != requesters.cend(); ++it)
        object.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return object;
}

QByteArray build(const TrafficStore &traffic, const Sources &sources,
                 const QList<DelegatedFlows> &delegations)
{
    const quint64 allowance = traffic.allowanceBytes();
    const double used = double(traffic.periodUsed()) / double(std::max<quint64>(allowance, 1));
    const Date now = sources.clock ? sources.clock->now() : SystemClock().now();
    const RelaySessions *sessions = sources.sessions;
    const bool lidAllowed = sessions && sessions->allowLidClosed() && sources.lidHelper
        && sources.lidHelper->status() == RelayLidHelper::Registration::enabled;

    const DiagnosticStore *diagnostics = sources.diagnostics.data();
    const std::optional<RadioSample> radio =
        diagnostics ? diagnostics->radio() : std::nullopt;
    const std::optional<ExitPath> exit = diagnostics ? diagnostics->exitPath() : std::nullopt;
    QJsonObject status{
        {u"ssid"_s, orNull(radio ? radio->ssid : std::nullopt)},
        {u"bssid"_s, orNull(radio ? radio->bssid : std::nullopt)},
        {u"network"_s, traffic.networkName()},
        {u"networkKey"_s, traffic.networkKey()},
        {u"networkIdentified"_s, traffic.networkIdentified()},
        {u"sessionBytes"_s, qint64(traffic.total())},
        {u"budgetGB"_s, double(allowance) / 1e9},
        {u"budgetUsed"_s, std::min(used, 1.0)},
        {u"budgetMode"_s, rawValue(traffic.budgetMode())},
        {u"cycleBytes"_s,
         qint64(traffic.periodUsage(traffic.networkKey(), std::nullopt, now))},
        {u"quotaReached"_s, QJsonArray::fromStringList(traffic.quotaReachedApps())},
        {u"downloadsFor"_s, downloadsFor(delegations)},
        {u"localBytes"_s, qint64(traffic.local())},
        {u"unattributedBytes"_s, qint64(traffic.unattributed())},
        {u"filteringActive"_s,
         sources.filter ? QJsonValue(sources.filter->isActive()) : QJsonValue()},
        {u"awake"_s, orNull(sessions ? sessions->modeDescription() : std::nullopt)},
        {u"awakeByPower"_s, sessions && sessions->awakeByPower()},
        {u"agentsWorking"_s,
         QJsonArray::fromStringList(sessions ? sessions->agentSessionTitles() : QStringList())},
        {u"lidClosedAllowed"_s, lidAllowed},
        {u"lidHold"_s, lidHoldObject(sources.lidHelper)},
        {u"vpn"_s, exit ? QJsonValue(exit->vpn() == ExitPath::VPN::full) : QJsonValue()},
        {u"vpnInterface"_s, orNull(exit && exit->tunnel ? exit->interface : std::nullopt)},
        {u"vpnName"_s, orNull(exit ? exit->vpnName() : std::nullopt)},
        {u"via"_s, orNull(exit ? exit->tunnelName() : std::nullopt)},
        {u"proxy"_s, exit && exit->tunnelIsProxy()},
        {u"killSwitch"_s,
         sources.killSwitch ? sources.killSwitch->report(sources.calendar) : QJsonObject()},
    };
    const QVariantMap metered = NetworkCosts::meteredStatus(traffic.cost(), traffic.osExpensive());
    for (auto it = metered.cbegin(); it != metered.cend(); ++it)
        status.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return QJsonDocument(status).toJson(QJsonDocument::Compact);
}

} // namespace

QJsonValue lidHoldObject(const RelayLidHelper *helper)
{
    const std::optional<LidHoldStatus> held = helper ? helper->held() : std::nullopt;
    if (!held || !held->lease)
        return QJsonValue();
    const LidLease &lease = *held->lease;
    return QJsonObject{
        {u"until"_s, lease.until.toDateTime().toUTC().toString(Qt::ISODate)},
        {u"reason"_s, lease.reason},
        {u"batteryFloor"_s, lease.batteryFloor},
        {u"onlyOnAC"_s, lease.onlyOnAC},
    };
}

void answer(TrafficStore &traffic, const Sources &sources, QObject *context, Reply done)
{
    ApprovalCenter *approvals = sources.approvals.data();
    if (!sources.filter || !approvals)
        return done(build(traffic, sources, {}));
    if (!sources.filter->isActive())
        return done(build(traffic, sources, approvals->delegations()));
    approvals->fetchDelegations([traffic = QPointer<TrafficStore>(&traffic), sources,
                                 approvals = QPointer<ApprovalCenter>(approvals),
                                 context = QPointer<QObject>(context), done] {
        if (!traffic || !approvals || !context)
            return done(std::nullopt);
        done(build(*traffic, sources, approvals->delegations()));
    });
}

} // namespace zoradur::RelayStatus
