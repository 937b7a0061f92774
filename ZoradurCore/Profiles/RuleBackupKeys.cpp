// The entry checks of rules read from files: app-rule keys, destination hosts, profile words,
// clock times and weekday names.

#include "RuleBackup.h"

#include "NetworkProfile.h"
#include "UserCharacters.h"

#include "Explainer/PlausibleHost.h"
#include "FilterModel/AgentIdentifier.h"
#include "FilterModel/ConnectionRule.h"
#include "FilterModel/DeveloperRule.h"
#include "FilterModel/DomainPolicy.h"
#include "FilterModel/HostName.h"

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr qsizetype maxAppKeyCharacters = 300;
constexpr qsizetype teamIDLength = 10;

constexpr std::array<QStringView, 7> weekdayNames{u"sun", u"mon", u"tue", u"wed",
                                                  u"thu", u"fri", u"sat"};

bool isLineBreak(char32_t scalar)
{
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028
        || scalar == 0x2029;
}

QString trimmedDotsAndSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto isTrimmed = [](QChar c) {
        return c == u'.' || c == u' ';
    };
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// A decimal number with an optional sign, as a number reader takes it.
std::optional<qint64> decimal(QStringView text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || text.isEmpty())
        return std::nullopt;
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.mid(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        }))
        return std::nullopt;
    return value;
}

} // namespace

bool RuleBackup::isValidAppKey(const QString &key)
{
    if (key.isEmpty() || UserCharacters::count(key) > maxAppKeyCharacters)
        return false;
    for (const char32_t scalar : key.toUcs4()) {
        if (isLineBreak(scalar) || scalar == U'|')
            return false;
    }
    if (key.startsWith("process:"_L1))
        return true;
    return key.contains(u'.')
        && std::none_of(key.cbegin(), key.cend(), [](QChar c) { return c.isSpace(); });
}

bool RuleBackup::isValidRuleKey(const QString &key)
{
    if (key.startsWith("domain:"_L1)) {
        const QString rest = key.mid(7);
        if (rest.contains(u'/') || !rest.contains(u'.'))
            return false;
        return ConnectionRule::validDestination(rest) == rest;
    }
    if (key.startsWith("owner:"_L1)) {
        const QString rest = key.mid(6);
        return isValidAppKey(rest) && !rest.contains(u':');
    }
    if (key.startsWith("agent:"_L1)) {
        const QString rest = key.mid(6);
        const QList<AgentIdentity> &agents = AgentIdentifier::nameTable();
        return std::any_of(agents.cbegin(), agents.cend(),
                           [&rest](const AgentIdentity &agent) { return agent.id == rest; });
    }
    if (isValidAppKey(key))
        return true;
    if (key.startsWith("team:"_L1)) {
        const QStringView rest = QStringView(key).mid(5);
        return rest.size() == teamIDLength && !hasNonTeamCharacter(rest);
    }
    return false;
}

std::optional<QString> RuleBackup::destinationHost(const QString &host)
{
    const QString text = trimmedDotsAndSpaces(host.toLower());
    if (text.contains(u'/'))
        return ConnectionRule::validDestination(text);
    if (!isPlausibleHost(text))
        return std::nullopt;
    if (isAddressLiteral(text))
        return text;
    if (DomainPolicy::entry(text) == text)
        return text;
    if (!text.contains(u'.') && !text.contains(u':'))
        return text;
    return std::nullopt;
}

QString RuleBackup::exportProfileID(const QString &id)
{
    if (id == NetworkProfile::essentials.rawValue)
        return u"essentials"_s;
    if (id == NetworkProfile::work.rawValue || id == NetworkProfile::unrestricted.rawValue)
        return id.toLower();
    return id;
}

QString RuleBackup::importProfileID(const QString &word)
{
    const QString lower = word.toLower();
    if (lower == "essentials"_L1 || lower == "travel"_L1)
        return NetworkProfile::essentials.rawValue;
    if (lower == "work"_L1)
        return NetworkProfile::work.rawValue;
    if (lower == "unrestricted"_L1)
        return NetworkProfile::unrestricted.rawValue;
    return word;
}

std::optional<qint64> RuleBackup::clockMinutes(const QString &text)
{
    const QStringList pieces = text.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 2 || pieces[0].size() > 2 || pieces[1].size() != 2)
        return std::nullopt;
    const std::optional<qint64> hour = decimal(pieces[0]);
    const std::optional<qint64> minute = decimal(pieces[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    return *hour * 60 + *minute;
}

std::optional<qint64> RuleBackup::weekdayNumber(const QString &day)
{
    const QString lower = day.toLower();
    for (std::size_t i = 0; i < weekdayNames.size(); ++i) {
        if (weekdayNames[i] == lower)
            return qint64(i) + 1;
    }
    return std::nullopt;
}

QString RuleBackup::weekdayName(qint64 day)
{
    if (day < 1 || day > 7)
        return {};
    return weekdayNames[std::size_t(day - 1)].toString();
}

QString RuleBackup::displayApp(const QString &key)
{
    return key.startsWith("process:"_L1) ? key.mid(8) : key;
}

} // namespace zoradur
