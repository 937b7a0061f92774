#include "DeveloperName.h"

#include "FilterModel/DeveloperRule.h"
#include "Settings/SavedPreferences.h"
#include "Platform/CodeSignatures.h"

#include <QCoreApplication>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::DeveloperName {

namespace {

// Removed in this order, each where the text starts with it at that point.
constexpr std::array<QStringView, 5> certificatePrefixes{
    u"Developer ID Application: ",
    u"Apple Development: ",
    u"Apple Distribution: ",
    u"Mac Developer: ",
    u"3rd Party Mac Developer Application: ",
};

constexpr QStringView summarySeparator = u" \u00B7 ";

QString teamFallback(const QString &team)
{
    //: A developer known only by its Team ID
    return QCoreApplication::translate("DeveloperName", "Team %1").arg(team);
}

// Spaces and tabs, not line breaks.
bool isBlank(QChar character)
{
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

QString trimmedBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(start, end - start).toString();
}

std::optional<QString> validTeam(const std::optional<CodeSignature> &signature)
{
    if (!signature || !signature->teamIdentifier)
        return std::nullopt;
    const QString &team = *signature->teamIdentifier;
    if (team.size() != DeveloperRule::teamLength || hasNonTeamCharacter(team))
        return std::nullopt;
    return team;
}

} // namespace

QString name(const QString &team, const SavedPreferences &preferences)
{
    if (preferences.developerNames) {
        const auto found = preferences.developerNames->constFind(team);
        if (found != preferences.developerNames->cend())
            return *found;
    }
    return teamFallback(team);
}

std::optional<QString> teamIdentifier(const QString &path, const CodeSignatures &signatures)
{
    return validTeam(signatures.signature(path));
}

std::optional<Signer> signer(const QString &path, const CodeSignatures &signatures)
{
    const std::optional<CodeSignature> signature = signatures.signature(path);
    const std::optional<QString> team = validTeam(signature);
    if (!team)
        return std::nullopt;
    return Signer{*team, displayName(signature->certificateSummary, team)};
}

QString displayName(const std::optional<QString> &summary, const std::optional<QString> &team)
{
    QStringView text;
    if (summary) {
        text = *summary;
        if (const qsizetype separator = text.indexOf(summarySeparator); separator >= 0)
            text = text.first(separator);
    }
    for (const QStringView prefix : certificatePrefixes) {
        if (text.startsWith(prefix))
            text = text.sliced(prefix.size());
    }
    if (team) {
        const QString ending = u" ("_s + *team + u')';
        if (text.endsWith(ending))
            text.chop(ending.size());
    }
    const QString result = trimmedBlanks(text);
    if (!result.isEmpty() && (!team || result != *team))
        return result;
    if (result.isEmpty() && !team)
        return QCoreApplication::translate("DeveloperName", "this developer");
    return teamFallback(*team);
}

void remember(const QString &name, const QString &team, SavedPreferences &preferences)
{
    if (name.isEmpty() || name.endsWith(team))
        return;
    if (!preferences.developerNames)
        preferences.developerNames.emplace();
    preferences.developerNames->insert(team, name);
}

} // namespace zoradur::DeveloperName
