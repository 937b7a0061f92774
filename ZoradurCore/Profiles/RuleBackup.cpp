#include "RuleBackup.h"

#include "RuleFileJSON.h"
#include "TextOrder.h"

#include "Models/Calendar.h"
#include "Settings/SavedPreferences.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The file's date form: whole seconds, UTC or an offset, no fraction.
std::optional<Date> readExported(const QString &text)
{
    static const QRegularExpression form(
        u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"_s);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return Date::fromIso8601(text);
}

QString writeExported(Date date)
{
    const auto seconds = static_cast<qint64>(std::floor(date.secondsSince1970()));
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
        .toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s);
}

std::optional<QList<QString>> nonEmptySorted(const std::optional<QList<QString>> &texts)
{
    if (!texts || texts->isEmpty())
        return std::nullopt;
    return TextOrder::sorted(*texts);
}

QString clockText(qint64 minute)
{
    return u"%1:%2"_s.arg(minute / 60, 2, 10, QChar(u'0')).arg(minute % 60, 2, 10, QChar(u'0'));
}

} // namespace

Error ruleBackupInvalid(const QString &reason)
{
    return Error{QCoreApplication::translate("RuleBackup", "Nothing was imported. %1").arg(reason)};
}

RuleBackup RuleBackup::make(const SavedPreferences &preferences, Date exported)
{
    RuleBackup backup;
    backup.format = formatID.toString();
    backup.version = currentVersion;
    backup.exported = exported;
    const bool asks = preferences.askNewApps.value_or(false);
    backup.newApps = asks ? u"ask"_s : preferences.defaultAllow ? u"allow"_s : u"block"_s;
    if (preferences.fallbackProfile)
        backup.fallbackProfile = exportProfileID(*preferences.fallbackProfile);
    if (!asks && preferences.defaultAllow && preferences.alertNewApps.value_or(false))
        backup.alertNewApps = true;
    backup.askDestinations = nonEmptySorted(preferences.askDestinations);
    backup.allowApple = preferences.allowApple.value_or(false);

    const QList<ProfileDefinition> definitions =
        preferences.profileDefinitions.value_or(QList<ProfileDefinition>{});
    for (const NetworkProfile &profile : preferences.profiles())
        backup.profiles.append(exportProfile(profile.rawValue, definitions, preferences));

    EveryApp everyApp;
    everyApp.blocked = nonEmptySorted(preferences.blockedHosts);
    everyApp.allowedSites = nonEmptySorted(preferences.allowedSites);
    if (preferences.domainExceptions) {
        QList<QString> apps = TextOrder::sorted(preferences.domainExceptions->keys());
        QList<Exception> exceptions;
        for (const QString &app : std::as_const(apps)) {
            const QList<QString> domains = preferences.domainExceptions->value(app);
            if (!domains.isEmpty())
                exceptions.append(Exception{app, TextOrder::sorted(domains)});
        }
        if (!exceptions.isEmpty())
            everyApp.exceptions = exceptions;
    }
    if (everyApp != EveryApp{})
        backup.everyApp = everyApp;

    QList<Schedule> schedules;
    for (const ProfileSchedule &schedule :
         preferences.profileSchedules.value_or(QList<ProfileSchedule>{})) {
        if (!schedule.isValid())
            continue;
        QList<qint64> days = schedule.days;
        std::sort(days.begin(), days.end());
        QList<QString> dayNames;
        for (const qint64 day : std::as_const(days))
            dayNames.append(weekdayName(day));
        schedules.append(Schedule{exportProfileID(schedule.profile), dayNames,
                                  clockText(schedule.start), clockText(schedule.end),
                                  schedule.enabled});
    }
    if (!schedules.isEmpty())
        backup.schedules = schedules;
    return backup;
}

RuleBackup::Profile RuleBackup::exportProfile(const QString &id,
                                              const QList<ProfileDefinition> &definitions,
                                              const SavedPreferences &preferences)
{
    Profile entry;
    entry.id = exportProfileID(id);
    const auto definition =
        std::find_if(definitions.cbegin(), definitions.cend(),
                     [&id](const ProfileDefinition &candidate) { return candidate.id == id; });
    if (definition != definitions.cend()) {
        entry.name = definition->name;
        entry.symbol = definition->symbol;
    }

    const QMap<QString, bool> rules = preferences.rules.value(id);
    if (!rules.isEmpty()) {
        QList<QString> keys = TextOrder::sorted(rules.keys());
        QList<AppRule> apps;
        for (const QString &key : std::as_const(keys))
            apps.append(AppRule{key, rules.value(key)});
        entry.apps = apps;
    }

    QList<DestinationRule> destinations;
    for (const ConnectionRule &rule :
         preferences.connectionRules.value_or(QList<ConnectionRule>{})) {
        // Temporary rules never travel; neither do rules a reader would refuse.
        if (rule.profile != id || rule.expires || !isValidAppKey(rule.app)
            || !destinationHost(rule.host))
            continue;
        DestinationRule exported{rule.app, rule.host, {}, {}, rule.allowed, rule.transport, {}};
        if (!rule.port.isEmpty())
            exported.port = rule.port;
        if (rule.direction != "any"_L1)
            exported.direction = rule.direction;
        if (rule.exact.value_or(false))
            exported.exact = true;
        destinations.append(exported);
    }
    if (!destinations.isEmpty())
        entry.destinations = destinations;

    if (preferences.profileOptions && preferences.profileOptions->contains(id))
        entry.options = preferences.profileOptions->value(id);
    return entry;
}

QByteArray RuleBackup::encoded() const
{
    return prettySortedJSON(*json::encode(*this));
}

QString RuleBackup::suggestedFileName(const Calendar &calendar, Date date)
{
    return u"Zoradur rules "_s + calendar.localDate(date).toString(u"yyyy-MM-dd"_s) + u".json"_s;
}

namespace json {

QJsonValue Codec<RuleBackup::DestinationRule>::encode(Encoder &encoder,
                                                      const RuleBackup::DestinationRule &rule)
{
    QJsonObject object;
    encoder.writeMember(object, u"app", rule.app);
    encoder.writeMember(object, u"host", rule.host);
    encoder.writeMember(object, u"port", rule.port);
    encoder.writeMember(object, u"direction", rule.direction);
    encoder.writeMember(object, u"allow", rule.allow);
    encoder.writeMember(object, u"protocol", rule.networkProtocol);
    encoder.writeMember(object, u"exact", rule.exact);
    return object;
}

bool Codec<RuleBackup::DestinationRule>::decode(Decoder &decoder, const QJsonValue &value,
                                                RuleBackup::DestinationRule &out)
{
    if (!value.isObject())
        return decoder.fail(u"is not an object"_s);
    const QJsonObject object = value.toObject();
    RuleBackup::DestinationRule rule;
    const QStringView protocolKey = object.contains(u"protocol") ? u"protocol" : u"networkProtocol";
    if (!decoder.readMember(object, u"app", rule.app)
        || !decoder.readMember(object, u"host", rule.host)
        || !decoder.readMember(object, u"port", rule.port)
        || !decoder.readMember(object, u"direction", rule.direction)
        || !decoder.readMember(object, u"allow", rule.allow)
        || !decoder.readMember(object, protocolKey, rule.networkProtocol)
        || !decoder.readMember(object, u"exact", rule.exact))
        return false;
    out = std::move(rule);
    return true;
}

QJsonValue Codec<RuleBackup>::encode(Encoder &encoder, const RuleBackup &backup)
{
    QJsonObject object;
    encoder.writeMember(object, u"format", backup.format);
    encoder.writeMember(object, u"version", backup.version);
    if (backup.exported)
        object.insert(u"exported", writeExported(*backup.exported));
    encoder.writeMember(object, u"newApps", backup.newApps);
    encoder.writeMember(object, u"alertNewApps", backup.alertNewApps);
    encoder.writeMember(object, u"askDestinations", backup.askDestinations);
    encoder.writeMember(object, u"allowApple", backup.allowApple);
    encoder.writeMember(object, u"fallbackProfile", backup.fallbackProfile);
    encoder.writeMember(object, u"profiles", backup.profiles);
    encoder.writeMember(object, u"everyApp", backup.everyApp);
    encoder.writeMember(object, u"schedules", backup.schedules);
    return object;
}

bool Codec<RuleBackup>::decode(Decoder &decoder, const QJsonValue &value, RuleBackup &out)
{
    if (!value.isObject())
        return decoder.fail(u"is not an object"_s);
    const QJsonObject object = value.toObject();
    RuleBackup backup;
    std::optional<QString> exported;
    if (!decoder.readMember(object, u"format", backup.format)
        || !decoder.readMember(object, u"version", backup.version)
        || !decoder.readMember(object, u"exported", exported)
        || !decoder.readMember(object, u"newApps", backup.newApps)
        || !decoder.readMember(object, u"alertNewApps", backup.alertNewApps)
        || !decoder.readMember(object, u"askDestinations", backup.askDestinations)
        || !decoder.readMember(object, u"allowApple", backup.allowApple)
        || !decoder.readMember(object, u"fallbackProfile", backup.fallbackProfile)
        || !decoder.readMember(object, u"profiles", backup.profiles)
        || !decoder.readMember(object, u"everyApp", backup.everyApp)
        || !decoder.readMember(object, u"schedules", backup.schedules))
        return false;
    if (exported) {
        backup.exported = readExported(*exported);
        if (!backup.exported) {
            Decoder::PathGuard guard(decoder, u"exported");
            return decoder.fail(u"is not a date in the file's form"_s);
        }
    }
    out = std::move(backup);
    return true;
}

} // namespace json

} // namespace zoradur
