// Reading a rules file from outside: the size cap, the format and version, and the check of
// every entry, stopping at the first problem.

#include "RuleBackup.h"

#include "NetworkProfile.h"
#include "UserCharacters.h"

#include "FilterModel/DomainPolicy.h"
#include "FilterModel/HostName.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr qsizetype maxProfileIDCharacters = 64;
constexpr qsizetype maxNameCharacters = 30;
constexpr qsizetype maxCustomProfiles = 8;
constexpr qsizetype maxAppRules = 10'000;
constexpr qsizetype maxDestinationRules = 5'000;
constexpr qsizetype maxSites = 20'000;
constexpr qsizetype maxSchedules = 50;

QString tr(const char *text)
{
    return QCoreApplication::translate("RuleBackup", text);
}

Result<void> invalid(const QString &reason)
{
    return ruleBackupInvalid(reason);
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Trims white space other than line breaks: a name made of spaces is empty, a name with a
// line break at its edge is not.
QString trimmedSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto isBlank = [](QChar c) {
        return c.isSpace() && !isLineBreak(c);
    };
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool isPort(const QString &text)
{
    if (text.isEmpty() || text.size() > 5
        || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    const int port = text.toInt();
    return port >= 1 && port <= 65535;
}

} // namespace

Result<RuleBackup> RuleBackup::decode(const QByteArray &bytes)
{
    if (bytes.size() > maxFileBytes)
        return Error{tr("This file is too large to be a Zoradur rules file.")};
    const Result<RuleBackup> decoded = json::decodeBytes<RuleBackup>(bytes);
    if (!decoded) {
        // A file that says it is ours but does not decode is damaged; anything else is not ours.
        const QJsonDocument generic = QJsonDocument::fromJson(bytes);
        if (generic.isObject() && generic.object().value(u"format") == formatID.toString())
            return Error{tr("This rules file is damaged or incomplete.")};
        return Error{tr("This isn’t a Zoradur rules file.")};
    }
    if (decoded->format != formatID)
        return Error{tr("This isn’t a Zoradur rules file.")};
    if (decoded->version != currentVersion)
        return Error{
            tr("This rules file comes from a newer Zoradur. Update Zoradur to import it.")};
    if (const Result<void> checked = decoded->validate(); !checked)
        return checked.error();
    return decoded;
}

Result<RuleBackup> RuleBackup::readFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Error{tr("Couldn’t read “%1”.").arg(QFileInfo(path).fileName())};
    return decode(file.read(maxFileBytes + 1));
}

Result<void> RuleBackup::validate() const
{
    for (const QString &app : askDestinations.value_or(QList<QString>{})) {
        if (!isValidAppKey(app))
            return invalid(tr("“%1” isn’t an app ID.").arg(app));
    }
    static const QSet<QString> newAppChoices{u"allow"_s, u"ask"_s, u"block"_s, u"alert"_s};
    if (newApps && !newAppChoices.contains(*newApps))
        return invalid(tr("“%1” isn’t a choice for new apps.").arg(*newApps));

    static const QSet<QString> directions{u"any"_s, u"outgoing"_s, u"incoming"_s};
    static const QSet<QString> protocols{u"any"_s, u"tcp"_s, u"udp"_s};
    QSet<QString> mappedIDs;
    QSet<QString> nameKeys;
    qsizetype customProfiles = 0;
    qsizetype destinationTotal = 0;
    for (const Profile &profile : profiles) {
        const QString mapped = importProfileID(profile.id);
        const qsizetype idLength = UserCharacters::count(mapped);
        if (idLength < 1 || idLength > maxProfileIDCharacters || mapped.contains(u'|'))
            return invalid(tr("A profile has no usable id."));
        if (mappedIDs.contains(mapped))
            return invalid(tr("Profile “%1” appears twice.").arg(profile.id));
        mappedIDs.insert(mapped);

        const bool builtIn = NetworkProfile{mapped}.isBuiltIn();
        if (!builtIn) {
            ++customProfiles;
            if (trimmedSpaces(profile.name.value_or(QString())).isEmpty())
                return invalid(tr("Profile “%1” has no name.").arg(profile.id));
        }
        if (!builtIn || profile.name) {
            const QString name = profile.name.value_or(QString());
            const QString trimmed = name.trimmed();
            if (UserCharacters::count(trimmed) > maxNameCharacters
                || std::any_of(trimmed.cbegin(), trimmed.cend(), isLineBreak))
                return invalid(tr("Profile name “%1” is too long.").arg(name));
            if (!trimmed.isEmpty()) {
                const QString key = NetworkProfile::nameKey(trimmed);
                if (nameKeys.contains(key))
                    return invalid(tr("Two profiles are called “%1”.").arg(trimmed));
                nameKeys.insert(key);
            }
        }
        if (profile.symbol && !ProfileSymbols::contains(*profile.symbol))
            return invalid(tr("Profile “%1” has an icon Zoradur doesn’t know.").arg(profile.id));

        const QList<AppRule> apps = profile.apps.value_or(QList<AppRule>{});
        const QList<DestinationRule> destinations =
            profile.destinations.value_or(QList<DestinationRule>{});
        if (mapped == NetworkProfile::unrestricted.rawValue
            && (!apps.isEmpty() || !destinations.isEmpty()))
            return invalid(tr("Unrestricted can’t have rules."));
        if (apps.size() > maxAppRules)
            return invalid(tr("Profile “%1” has too many app rules.").arg(profile.id));
        QSet<QString> appKeys;
        for (const AppRule &rule : apps) {
            if (!isValidRuleKey(rule.app))
                return invalid(tr("“%1” isn’t an app ID.").arg(rule.app));
            if (appKeys.contains(rule.app))
                return invalid(tr("Profile “%1” has two rules for %2.").arg(profile.id, rule.app));
            appKeys.insert(rule.app);
        }
        for (const DestinationRule &rule : destinations) {
            if (!isValidAppKey(rule.app))
                return invalid(tr("“%1” isn’t an app ID.").arg(rule.app));
            if (!destinationHost(rule.host))
                return invalid(tr("“%1” isn’t a domain or IP address.").arg(rule.host));
            if (rule.port && !rule.port->isEmpty() && !isPort(*rule.port))
                return invalid(tr("“%1” isn’t a port from 1 to 65535.").arg(*rule.port));
            if (rule.direction && !directions.contains(*rule.direction))
                return invalid(tr("“%1” isn’t a direction.").arg(*rule.direction));
            if (rule.networkProtocol && !protocols.contains(rule.networkProtocol->toLower()))
                return invalid(
                    tr("“%1” isn’t a protocol; use tcp or udp.").arg(*rule.networkProtocol));
        }
        destinationTotal += destinations.size();
    }
    if (customProfiles > maxCustomProfiles)
        return invalid(
            tr("The file has more than %1 profiles of your own.").arg(maxCustomProfiles));
    if (destinationTotal > maxDestinationRules)
        return invalid(tr("The file has too many destination rules."));

    if (everyApp) {
        const QList<QString> blocked = everyApp->blocked.value_or(QList<QString>{});
        const QList<QString> allowedSites = everyApp->allowedSites.value_or(QList<QString>{});
        if (blocked.size() + allowedSites.size() > maxSites)
            return invalid(tr("The file has too many sites."));
        for (const QString &entry : blocked) {
            if (!DomainPolicy::entry(entry))
                return invalid(tr("“%1” isn’t a domain, IP address or range.").arg(entry));
        }
        for (const QString &site : allowedSites) {
            if (!HostName::normalize(site))
                return invalid(tr("“%1” isn’t a site.").arg(site));
        }
        for (const Exception &exception : everyApp->exceptions.value_or(QList<Exception>{})) {
            if (!isValidAppKey(exception.app))
                return invalid(tr("“%1” isn’t an app ID.").arg(exception.app));
            for (const QString &domain : exception.domains) {
                if (!DomainPolicy::entry(domain))
                    return invalid(tr("“%1” isn’t a domain.").arg(domain));
            }
        }
    }

    const QList<Schedule> fileSchedules = schedules.value_or(QList<Schedule>{});
    if (fileSchedules.size() > maxSchedules)
        return invalid(tr("The file has too many schedules."));
    for (const Schedule &schedule : fileSchedules) {
        const QString mapped = importProfileID(schedule.profile);
        if (!mappedIDs.contains(mapped) && !NetworkProfile{mapped}.isBuiltIn())
            return invalid(
                tr("A schedule names “%1”, which isn’t in the file.").arg(schedule.profile));
        if (schedule.days.isEmpty()
            || !std::all_of(schedule.days.cbegin(), schedule.days.cend(),
                            [](const QString &day) { return weekdayNumber(day).has_value(); }))
            return invalid(tr("A schedule has days Zoradur can’t read."));
        const std::optional<qint64> start = clockMinutes(schedule.start);
        const std::optional<qint64> end = clockMinutes(schedule.end);
        if (!start || !end || *start == *end)
            return invalid(tr("A schedule needs a start and an end time such as 09:00 and 18:00."));
    }
    return {};
}

} // namespace zoradur
