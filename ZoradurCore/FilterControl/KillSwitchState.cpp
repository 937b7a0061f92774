#include "KillSwitchState.h"

#include "ExitPath/ExitPath.h"
#include "FilterControl/ProfileChoices.h"
#include "Models/Calendar.h"
#include "Settings/SavedPreferences.h"
#include "Platform/BootSession.h"
#include "Profiles/NetworkProfile.h"

#include <QCoreApplication>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("KillSwitchState", text);
}

QString shortTime(Date date, const Calendar &calendar)
{
    const QTime time = date.toDateTime().toTimeZone(calendar.timeZone()).time();
    return calendar.locale().toString(time, QLocale::ShortFormat);
}

QString wholeSecondIso8601(Date date)
{
    return Date::fromSecondsSince1970(std::floor(date.secondsSince1970())).toIso8601();
}

} // namespace

KillSwitchState KillSwitchState::evaluate(const SavedPreferences &preferences, bool filterActive,
                                          const ExitPath &exit, bool armedThisBoot, Date now)
{
    // A profile that requires the VPN arms the switch without waiting to see the VPN.
    const bool requiresVPN = armedThisBoot
        || preferences.vpnRequirement(preferences.profile.rawValue)
            == ProfileVPNRequirement::required;
    const bool enabled = ProfileChoices::killSwitchEnabled(preferences);
    const bool vpnUp = exit.isFullTunnel();
    std::optional<Date> allowance;
    if (preferences.killSwitchAllowedUntil && *preferences.killSwitchAllowedUntil > now)
        allowance = preferences.killSwitchAllowedUntil;
    const bool engaged = requiresVPN && filterActive && enabled;

    KillSwitchState state;
    if (engaged && !vpnUp)
        state.status = allowance ? Status::allowed : Status::blocking;
    else if (engaged)
        state.status = Status::protected_;
    else if (enabled)
        state.status = filterActive ? Status::waiting : Status::needsFilter;
    else
        state.status = Status::off;

    state.enabled = enabled;
    state.allowLAN = preferences.killSwitchLAN.value_or(true);
    state.armed = enabled && requiresVPN;
    state.vpnUp = vpnUp;
    state.vpnName = exit.vpnName();
    state.tunnel = vpnUp ? exit.interface : std::nullopt;
    state.allowedUntil = state.status == Status::allowed ? allowance : std::nullopt;
    state.filterActive = filterActive;
    return state;
}

KillSwitchPolicy KillSwitchState::policy(const QStringList &vpnApps) const
{
    if (!isArmedStatus())
        return KillSwitchPolicy{};
    KillSwitchPolicy policy;
    policy.armed = true;
    policy.vpnDown = !vpnUp;
    policy.tunnel = tunnel;
    policy.allowedUntil = allowedUntil;
    policy.allowLAN = allowLAN;
    policy.vpnApps = vpnApps;
    return policy;
}

std::pair<QStringList, QStringList>
KillSwitchState::profileOverrides(const SavedPreferences &preferences)
{
    QStringList required;
    QStringList off;
    for (const NetworkProfile &profile : preferences.profiles()) {
        if (required.contains(profile.rawValue) || off.contains(profile.rawValue))
            continue;
        switch (preferences.vpnRequirement(profile.rawValue)) {
        case ProfileVPNRequirement::required:
            required.append(profile.rawValue);
            break;
        case ProfileVPNRequirement::off:
            off.append(profile.rawValue);
            break;
        case ProfileVPNRequirement::inherit:
            break;
        }
    }
    return {required, off};
}

QString KillSwitchState::title(Date now, const Calendar &calendar) const
{
    switch (status) {
    case Status::off:
        return tr("VPN kill switch is off");
    case Status::needsFilter:
        return tr("VPN kill switch needs the network filter");
    case Status::waiting:
        return tr("Kill switch waiting for your VPN");
    case Status::protected_:
        if (vpnName)
            return tr("Kill switch on · %1 is up").arg(*vpnName);
        return tr("Kill switch on · VPN is up");
    case Status::blocking:
        return tr("Blocked: VPN is down");
    case Status::allowed:
        return tr("Kill switch paused until %1").arg(shortTime(allowedUntil.value_or(now), calendar));
    }
    return {};
}

QString KillSwitchState::detail() const
{
    switch (status) {
    case Status::off:
        return tr("Blocks new connections whenever your VPN is down, so nothing leaks over café "
                  "or hotel Wi-Fi.");
    case Status::needsFilter:
        return tr("Nothing can be blocked while the network filter is off. Turn it on to use the "
                  "kill switch.");
    case Status::waiting:
        return tr("It arms the first time your VPN carries all traffic, so turning it on without "
                  "a VPN never cuts you off.");
    case Status::protected_:
        return tr("If the VPN drops, Zoradur blocks new connections until it’s back.");
    case Status::blocking:
        if (allowLAN)
            return tr("Reconnect your VPN. Until it’s back, only your VPN app, network login "
                      "pages, Zoradur and the local network can connect.");
        return tr("Reconnect your VPN. Until it’s back, only your VPN app, network login pages "
                  "and Zoradur can connect.");
    case Status::allowed:
        return tr("Traffic flows without the VPN until then. If it’s still down, Zoradur blocks "
                  "again.");
    }
    return {};
}

const QString &KillSwitchState::behaviourNote()
{
    static const QString note =
        tr("Open connections are closed and new ones blocked; one opened before Zoradur’s filter "
           "last started can’t be closed, though most die with the tunnel they used. If Zoradur "
           "quits, the filter keeps the last state it got and still blocks when the VPN’s tunnel "
           "goes away: open Zoradur to allow traffic or turn this off.");
    return note;
}

QJsonObject KillSwitchState::statusRecord(const std::optional<KillSwitchState> &state,
                                          const std::optional<SavedPreferences> &preferences,
                                          Date now, const Calendar &calendar)
{
    if (state) {
        return QJsonObject{
            {u"enabled"_s, state->enabled},
            {u"allowLAN"_s, state->allowLAN},
            {u"state"_s, rawValue(state->status)},
            {u"armed"_s, state->armed},
            {u"vpnUp"_s, state->vpnUp},
            {u"allowedUntil"_s, state->allowedUntil
                 ? QJsonValue(wholeSecondIso8601(*state->allowedUntil))
                 : QJsonValue(QJsonValue::Null)},
            {u"filterActive"_s, state->filterActive},
            {u"summary"_s, QString(state->title(now, calendar) + u". "_s + state->detail())},
        };
    }
    const SavedPreferences settings = preferences.value_or(SavedPreferences{});
    const bool enabled = ProfileChoices::killSwitchEnabled(settings);
    return QJsonObject{
        {u"enabled"_s, enabled},
        {u"allowLAN"_s, settings.killSwitchLAN.value_or(true)},
        {u"state"_s, QJsonValue::Null},
        {u"armed"_s, QJsonValue::Null},
        {u"vpnUp"_s, QJsonValue::Null},
        {u"allowedUntil"_s, QJsonValue::Null},
        {u"filterActive"_s, QJsonValue::Null},
        {u"summary"_s,
         enabled ? tr("On. Open the Zoradur app to see whether it is armed; it watches the VPN "
                      "and tells the filter.")
                 : tr("Off.")},
    };
}

QString KillSwitchState::commandLineText(const QJsonObject &record, const Calendar &calendar)
{
    const QJsonValue enabledValue = record.value(u"enabled"_s);
    const bool on = enabledValue.isBool() && enabledValue.toBool();
    const QJsonValue stateValue = record.value(u"state"_s);
    if (!stateValue.isString())
        return on ? u"on · open the Zoradur app to see whether it is armed"_s
                  : u"off · zoradur settings kill-switch on"_s;

    const QString state = stateValue.toString();
    const std::optional<Status> status = fromRawValue<Status>(state);
    static constexpr std::array labels{
        std::pair{Status::off, u"off · zoradur settings kill-switch on"},
        std::pair{Status::needsFilter, u"on, but the network filter is off"},
        std::pair{Status::waiting, u"on · arms the first time the VPN carries all traffic"},
        std::pair{Status::protected_, u"on · armed, the VPN is up"},
        std::pair{Status::blocking,
                  u"BLOCKING · the VPN is down; new connections wait until it’s back"},
        std::pair{Status::allowed, u"paused"},
    };
    QString text = state;
    if (status) {
        for (const auto &[candidate, label] : labels) {
            if (candidate == *status)
                text = QString::fromUtf16(label);
        }
    }
    if (status == Status::allowed) {
        const QJsonValue until = record.value(u"allowedUntil"_s);
        if (until.isString()) {
            if (const std::optional<Date> date = Date::fromIso8601(until.toString()))
                text += u" until "_s + shortTime(*date, calendar);
        }
    }
    if (on && status && *status != Status::off && *status != Status::needsFilter) {
        const QJsonValue allowLAN = record.value(u"allowLAN"_s);
        text += allowLAN.isBool() && !allowLAN.toBool() ? u" · local network blocked too"_s
                                                         : u" · local network allowed"_s;
    }
    return text;
}

QString KillSwitchState::bootSession(const BootSession &boot)
{
    if (const std::optional<QString> session = boot.bootSessionID(); session && !session->isEmpty())
        return *session;
    return QString::number(qint64(boot.bootTime().value_or(0.0)));
}

std::optional<QString> KillSwitchState::storedArmedSession(const QVariant &value,
                                                           const QString &session, double bootTime)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::Double && value.toDouble() == bootTime)
        return session;
    return std::nullopt;
}

std::optional<QString> KillSwitchState::armedSession(const std::optional<QString> &stored,
                                                     const QString &current, bool enabled,
                                                     bool vpnUp)
{
    if (!enabled)
        return std::nullopt;
    if (stored == current || vpnUp)
        return current;
    return std::nullopt;
}

bool KillSwitchState::readDue(bool changed, bool same, double elapsed)
{
    return changed || !same || elapsed < 0.0 || elapsed >= readInterval;
}

} // namespace zoradur
