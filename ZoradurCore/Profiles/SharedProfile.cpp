#include "SharedProfile.h"

#include "ProfileEditing.h"
#include "RuleFileJSON.h"
#include "UserCharacters.h"

#include "Settings/SavedPreferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

Error invalid(const char *reason)
{
    return ruleBackupInvalid(QCoreApplication::translate("SharedProfile", reason));
}

Error noRules()
{
    return invalid(QT_TRANSLATE_NOOP("SharedProfile", "Choose a profile with rules."));
}

Error badNameOrRules()
{
    return invalid(
        QT_TRANSLATE_NOOP("SharedProfile", "The profile name or app rules are invalid."));
}

} // namespace

Result<SharedProfile> SharedProfile::make(const QString &profileID,
                                          const SavedPreferences &preferences)
{
    if (profileID == NetworkProfile::unrestricted.rawValue)
        return noRules();
    const RuleBackup backup = RuleBackup::make(preferences, Date{});
    const QString fileID = RuleBackup::exportProfileID(profileID);
    const auto entry = std::find_if(
        backup.profiles.cbegin(), backup.profiles.cend(),
        [&fileID](const RuleBackup::Profile &profile) { return profile.id == fileID; });
    if (entry == backup.profiles.cend())
        return noRules();
    SharedProfile shared;
    shared.format = formatID.toString();
    shared.version = currentVersion;
    shared.name = preferences.profileTitle(profileID);
    shared.symbol = entry->symbol.value_or(NetworkProfile{profileID}.defaultSymbol());
    shared.newApps = preferences.newAppMode(profileID);
    shared.allowApple = preferences.allowsApple(profileID);
    shared.vpn = preferences.vpnRequirement(profileID);
    shared.apps = entry->apps.value_or(QList<RuleBackup::AppRule>{});
    shared.destinations = entry->destinations.value_or(QList<RuleBackup::DestinationRule>{});
    return shared;
}

QByteArray SharedProfile::encoded() const
{
    return prettySortedJSON(*json::encode(*this));
}

Result<SharedProfile> SharedProfile::read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Error{QCoreApplication::translate("SharedProfile", "The file “%1” doesn’t exist.")
                         .arg(info.fileName())};
    if (!info.isFile())
        return Error{
            QCoreApplication::translate("RuleBackup", "This rules file is damaged or incomplete.")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{QCoreApplication::translate("SharedProfile", "Couldn’t open “%1”: %2")
                         .arg(info.fileName(), file.errorString())};
    const QByteArray bytes = file.read(maxFileBytes + 1);
    return decode(bytes);
}

Result<SharedProfile> SharedProfile::decode(const QByteArray &bytes)
{
    if (bytes.size() > maxFileBytes)
        return invalid(QT_TRANSLATE_NOOP("SharedProfile", "This profile file is too large."));
    const Result<SharedProfile> decoded = json::decodeBytes<SharedProfile>(bytes);
    if (!decoded)
        return decoded;
    if (const Result<void> checked = decoded->validate(); !checked)
        return checked.error();
    return decoded;
}

Result<void> SharedProfile::validate() const
{
    if (format != formatID || version != currentVersion)
        return invalid(QT_TRANSLATE_NOOP("SharedProfile", "This profile format is unsupported."));
    const bool hasControl = std::any_of(
        name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (name.trimmed().isEmpty() || name.trimmed() != name || hasControl
        || UserCharacters::count(name) > ProfileEditing::maxNameLength)
        return badNameOrRules();
    if (apps.size() > maxAppRules)
        return badNameOrRules();
    QSet<QString> keys;
    for (const RuleBackup::AppRule &rule : apps) {
        if (keys.contains(rule.app))
            return badNameOrRules();
        keys.insert(rule.app);
    }
    RuleBackup document = RuleBackup::make(SavedPreferences{}, Date{});
    document.profiles = {RuleBackup::Profile{u"Custom-import"_s, name, symbol, apps, destinations}};
    return document.validate();
}

QString SharedProfile::availableName(const SavedPreferences &preferences) const
{
    QSet<QString> taken{u"essentials"_s, u"work"_s, u"unrestricted"_s};
    for (const NetworkProfile &profile : preferences.profiles())
        taken.insert(NetworkProfile::nameKey(preferences.profileTitle(profile.rawValue)));
    const QList<ProfileDefinition> definitions =
        preferences.profileDefinitions.value_or(QList<ProfileDefinition>{});

    constexpr int lastSuffix = 15;
    QString candidate = name;
    for (int counter = 2;; ++counter) {
        if (!taken.contains(NetworkProfile::nameKey(candidate))
            && ProfileEditing::validatedName(candidate, std::nullopt, definitions).ok())
            return candidate;
        const QString suffix = u" "_s + QString::number(counter);
        candidate =
            UserCharacters::prefix(name, ProfileEditing::maxNameLength - suffix.size()) + suffix;
        if (counter == lastSuffix)
            return candidate;
    }
}

Result<QString> SharedProfile::add(const QString &chosenName, SavedPreferences &preferences) const
{
    if (const Result<void> checked = validate(); !checked)
        return checked.error();
    SavedPreferences copy = preferences;
    const QString id = ProfileEditing::makeProfileID(copy);
    const Result<NetworkProfile> created =
        ProfileEditing::create(copy, chosenName, symbol, std::nullopt, id);
    if (!created)
        return created.error();
    copy.setNewAppMode(id, newApps);
    copy.setAllowsApple(id, allowApple);
    copy.setVPNRequirement(id, vpn);
    QMap<QString, bool> verdicts;
    for (const RuleBackup::AppRule &rule : apps)
        verdicts.insert(rule.app, rule.allow);
    copy.rules.insert(id, verdicts);
    if (!destinations.isEmpty()) {
        if (!copy.connectionRules)
            copy.connectionRules.emplace();
        for (const RuleBackup::DestinationRule &rule : destinations) {
            copy.connectionRules->append(
                ConnectionRule::make(rule.app, rule.host, rule.port.value_or(QString()),
                                     rule.direction.value_or(u"any"_s), rule.allow, id,
                                     std::nullopt, rule.networkProtocol, rule.exact));
        }
    }
    preferences = std::move(copy);
    return id;
}

} // namespace zoradur
