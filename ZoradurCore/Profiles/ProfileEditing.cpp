#include "ProfileEditing.h"

#include "UserCharacters.h"

#include "Settings/SavedPreferences.h"

#include <QCoreApplication>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ProfileEditing", text);
}

Error refusal(ProfileEditError::Kind kind, QString name = {})
{
    return ProfileEditError{kind, std::move(name)}.error();
}

bool isBuiltInID(const QString &id)
{
    return NetworkProfile{id}.isBuiltIn();
}

// The reserved words of a built-in profile: the words a file or a person uses for it.
QList<QStringView> reservedWords(const QString &id)
{
    if (id == NetworkProfile::essentials.rawValue)
        return {u"essentials", u"travel"};
    if (id == NetworkProfile::work.rawValue)
        return {u"work"};
    if (id == NetworkProfile::unrestricted.rawValue)
        return {u"unrestricted"};
    return {};
}

const ProfileDefinition *firstDefinition(const QList<ProfileDefinition> &definitions,
                                         const QString &id)
{
    for (const ProfileDefinition &definition : definitions) {
        if (definition.id == id)
            return &definition;
    }
    return nullptr;
}

qsizetype customCount(const QList<ProfileDefinition> &definitions)
{
    return std::count_if(
        definitions.cbegin(), definitions.cend(),
        [](const ProfileDefinition &definition) { return !isBuiltInID(definition.id); });
}

std::optional<QString> offeredSymbol(const std::optional<QString> &symbol)
{
    if (symbol && ProfileSymbols::contains(*symbol))
        return symbol;
    return std::nullopt;
}

void storeDefinitions(SavedPreferences &preferences, QList<ProfileDefinition> definitions)
{
    if (definitions.isEmpty())
        preferences.profileDefinitions.reset();
    else
        preferences.profileDefinitions = std::move(definitions);
}

} // namespace

QString ProfileEditError::text() const
{
    switch (kind) {
    case Kind::nameTaken:
        return tr("There’s already a profile called %1.").arg(name);
    case Kind::emptyName:
        return tr("Give the profile a name.");
    case Kind::nameTooLong:
        return tr("Use a name of %1 characters or fewer.").arg(ProfileEditing::maxNameLength);
    case Kind::tooMany:
        return tr("You can add up to %1 profiles of your own.")
            .arg(ProfileEditing::maxCustomProfiles);
    case Kind::notCustom:
        return tr("The built-in profiles can be renamed but not removed.");
    case Kind::unknown:
        return tr("That profile no longer exists.");
    }
    return {};
}

namespace ProfileEditing {

Result<QString> validatedName(const QString &name, const std::optional<QString> &namedID,
                              const QList<ProfileDefinition> &definitions)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return refusal(ProfileEditError::Kind::emptyName);
    if (UserCharacters::count(trimmed) > maxNameLength)
        return refusal(ProfileEditError::Kind::nameTooLong);
    const QString key = NetworkProfile::nameKey(trimmed);
    for (const NetworkProfile &builtIn : NetworkProfile::builtIns()) {
        if (builtIn.rawValue == namedID)
            continue;
        if (reservedWords(builtIn.rawValue).contains(key))
            return refusal(ProfileEditError::Kind::nameTaken, trimmed);
    }
    for (const NetworkProfile &builtIn : NetworkProfile::builtIns()) {
        if (builtIn.rawValue == namedID)
            continue;
        const ProfileDefinition *own = firstDefinition(definitions, builtIn.rawValue);
        const QString title = own && own->name ? *own->name : *builtIn.builtInTitle();
        if (NetworkProfile::nameKey(title) == key)
            return refusal(ProfileEditError::Kind::nameTaken, title);
    }
    for (const ProfileDefinition &definition : definitions) {
        if (isBuiltInID(definition.id) || definition.id == namedID || !definition.name)
            continue;
        if (NetworkProfile::nameKey(*definition.name) == key)
            return refusal(ProfileEditError::Kind::nameTaken, *definition.name);
    }
    return trimmed;
}

QString makeProfileID(const SavedPreferences &preferences)
{
    return makeProfileID(preferences, &QUuid::createUuid);
}

QString makeProfileID(const SavedPreferences &preferences, const std::function<QUuid()> &draw)
{
    for (;;) {
        const QString id = u"Custom-"_s + draw().toString(QUuid::WithoutBraces).left(8).toUpper();
        if (!preferences.existingProfile(id))
            return id;
    }
}

Result<NetworkProfile> create(SavedPreferences &preferences, const QString &name,
                              const std::optional<QString> &symbol,
                              const std::optional<NetworkProfile> &copyFrom, const QString &id)
{
    QList<ProfileDefinition> definitions =
        preferences.profileDefinitions.value_or(QList<ProfileDefinition>{});
    if (customCount(definitions) >= maxCustomProfiles)
        return refusal(ProfileEditError::Kind::tooMany);
    const Result<QString> validName = validatedName(name, std::nullopt, definitions);
    if (!validName)
        return validName.error();

    definitions.append(ProfileDefinition{id, *validName, offeredSymbol(symbol)});
    preferences.profileDefinitions = definitions;

    if (copyFrom && copyFrom->hasRules()) {
        const QString source = copyFrom->rawValue;
        if (preferences.profileOptions && preferences.profileOptions->contains(source))
            preferences.profileOptions->insert(id, preferences.profileOptions->value(source));
        if (const auto rules = preferences.rules.constFind(source);
            rules != preferences.rules.cend() && !rules->isEmpty()) {
            preferences.rules.insert(id, *rules);
        }
        if (preferences.connectionRules) {
            QList<ConnectionRule> copies;
            for (const ConnectionRule &rule : std::as_const(*preferences.connectionRules)) {
                if (rule.profile == source && !rule.expires)
                    copies.append(rule.copy(id));
            }
            preferences.connectionRules->append(copies);
        }
    }
    return NetworkProfile{id};
}

Result<void> update(SavedPreferences &preferences, const QString &id, const QString &name,
                    const std::optional<QString> &symbol)
{
    QList<ProfileDefinition> definitions =
        preferences.profileDefinitions.value_or(QList<ProfileDefinition>{});
    const NetworkProfile profile{id};
    const bool builtIn = profile.isBuiltIn();
    if (!builtIn && !firstDefinition(definitions, id))
        return refusal(ProfileEditError::Kind::unknown);

    const QString trimmed = name.trimmed();
    std::optional<QString> storedName;
    if (!builtIn || (!trimmed.isEmpty() && trimmed != profile.builtInTitle())) {
        const Result<QString> validName = validatedName(trimmed, id, definitions);
        if (!validName)
            return validName.error();
        storedName = *validName;
    }
    std::optional<QString> storedSymbol = offeredSymbol(symbol);
    if (builtIn && storedSymbol == profile.defaultSymbol())
        storedSymbol.reset();

    if (builtIn && !storedName && !storedSymbol) {
        definitions.removeIf(
            [&id](const ProfileDefinition &definition) { return definition.id == id; });
    } else {
        const ProfileDefinition replacement{id, storedName, storedSymbol};
        const auto found = std::find_if(
            definitions.begin(), definitions.end(),
            [&id](const ProfileDefinition &definition) { return definition.id == id; });
        if (found != definitions.end())
            *found = replacement;
        else
            definitions.append(replacement);
    }
    storeDefinitions(preferences, std::move(definitions));
    return {};
}

Result<void> remove(SavedPreferences &preferences, const QString &id)
{
    if (isBuiltInID(id))
        return refusal(ProfileEditError::Kind::notCustom);
    QList<ProfileDefinition> definitions =
        preferences.profileDefinitions.value_or(QList<ProfileDefinition>{});
    if (!firstDefinition(definitions, id))
        return refusal(ProfileEditError::Kind::unknown);

    definitions.removeIf(
        [&id](const ProfileDefinition &definition) { return definition.id == id; });
    storeDefinitions(preferences, std::move(definitions));
    preferences.rules.remove(id);
    if (preferences.profileOptions)
        preferences.profileOptions->remove(id);
    if (preferences.fallbackProfile == id)
        preferences.fallbackProfile.reset();
    if (preferences.connectionRules) {
        preferences.connectionRules->removeIf(
            [&id](const ConnectionRule &rule) { return rule.profile == id; });
    }
    if (preferences.temporaryRules) {
        const QString prefix = id + u'|';
        preferences.temporaryRules->removeIf(
            [&prefix](const auto &entry) { return entry.key().startsWith(prefix); });
    }
    if (preferences.networkProfiles) {
        preferences.networkProfiles->removeIf(
            [&id](const auto &entry) { return entry.value() == id; });
    }
    if (preferences.profileSchedules) {
        preferences.profileSchedules->removeIf(
            [&id](const ProfileSchedule &schedule) { return schedule.profile == id; });
        if (preferences.profileSchedules->isEmpty())
            preferences.profileSchedules.reset();
    }
    if (preferences.profileScheduleState && preferences.profileScheduleState->previous == id)
        preferences.profileScheduleState->previous.reset();
    const QString work = NetworkProfile::work.rawValue;
    if (preferences.autoProfileFrom == id)
        preferences.autoProfileFrom = work;
    if (preferences.profile.rawValue == id)
        preferences.profile = NetworkProfile::work;
    return {};
}

} // namespace ProfileEditing

} // namespace zoradur
