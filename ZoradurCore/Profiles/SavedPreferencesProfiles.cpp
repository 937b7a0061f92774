// The profile lookups and per-profile options of the settings record.

#include "Settings/SavedPreferences.h"

#include "UserCharacters.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

std::optional<ProfileOptions> optionsOf(const SavedPreferences &preferences, const QString &id)
{
    if (!preferences.profileOptions)
        return std::nullopt;
    const auto found = preferences.profileOptions->constFind(id);
    if (found == preferences.profileOptions->cend())
        return std::nullopt;
    return *found;
}

// Applies an edit to the profile's entry, creating it, and drops an entry left with no
// choice and a map left with no entry.
template<typename Edit>
void editOptions(SavedPreferences &preferences, const QString &id, Edit edit)
{
    if (!preferences.profileOptions)
        preferences.profileOptions.emplace();
    ProfileOptions options = preferences.profileOptions->value(id);
    edit(options);
    if (options == ProfileOptions{})
        preferences.profileOptions->remove(id);
    else
        preferences.profileOptions->insert(id, options);
    if (preferences.profileOptions->isEmpty())
        preferences.profileOptions.reset();
}

} // namespace

QList<NetworkProfile> SavedPreferences::profiles() const
{
    QList<NetworkProfile> offered = NetworkProfile::builtIns();
    if (profileDefinitions) {
        for (const ProfileDefinition &definition : *profileDefinitions) {
            if (!NetworkProfile{definition.id}.isBuiltIn())
                offered.append(NetworkProfile{definition.id});
        }
    }
    return offered;
}

QString SavedPreferences::profileTitle(const QString &id) const
{
    if (profileDefinitions) {
        for (const ProfileDefinition &definition : *profileDefinitions) {
            if (definition.id != id)
                continue;
            if (definition.name && !definition.name->isEmpty())
                return *definition.name;
            break;
        }
    }
    return NetworkProfile{id}.builtInTitle().value_or(id);
}

NewAppPolicy::Mode SavedPreferences::newAppMode(const QString &id) const
{
    if (const auto options = optionsOf(*this, id); options && options->mode)
        return *options->mode;
    if (askNewApps.value_or(false))
        return NewAppPolicy::Mode::ask;
    if (defaultAllow)
        return alertNewApps.value_or(false) ? NewAppPolicy::Mode::alert : NewAppPolicy::Mode::allow;
    return NewAppPolicy::Mode::block;
}

bool SavedPreferences::effectiveNewAppMode(const QString &id) const
{
    if (id == NetworkProfile::unrestricted.rawValue)
        return false;
    return newAppMode(id) == NewAppPolicy::Mode::ask;
}

QString SavedPreferences::newAppModeTitle(const QString &id) const
{
    if (id == NetworkProfile::unrestricted.rawValue)
        return NewAppPolicy::title(NewAppPolicy::Mode::allow);
    return NewAppPolicy::title(newAppMode(id));
}

bool SavedPreferences::allowsApple(const QString &id) const
{
    if (const auto options = optionsOf(*this, id); options && options->apple)
        return *options->apple;
    return allowApple.value_or(false);
}

ProfileVPNRequirement SavedPreferences::vpnRequirement(const QString &id) const
{
    const auto options = optionsOf(*this, id);
    return options && options->vpn ? *options->vpn : ProfileVPNRequirement::inherit;
}

bool SavedPreferences::anyProfileRequiresVPN() const
{
    if (!profileOptions)
        return false;
    return std::any_of(profileOptions->cbegin(), profileOptions->cend(),
                       [](const ProfileOptions &options) {
                           return options.vpn == ProfileVPNRequirement::required;
                       });
}

std::optional<QString> SavedPreferences::goal(const QString &id) const
{
    const auto options = optionsOf(*this, id);
    return options ? options->goal : std::nullopt;
}

bool SavedPreferences::autoDecides(const QString &id) const
{
    const auto options = optionsOf(*this, id);
    return options && options->autoDecide.value_or(false);
}

void SavedPreferences::setNewAppMode(const QString &id, NewAppPolicy::Mode mode)
{
    editOptions(*this, id, [mode](ProfileOptions &options) { options.mode = mode; });
}

void SavedPreferences::setAllowsApple(const QString &id, bool allowed)
{
    editOptions(*this, id, [allowed](ProfileOptions &options) { options.apple = allowed; });
}

void SavedPreferences::setVPNRequirement(const QString &id, ProfileVPNRequirement requirement)
{
    editOptions(*this, id, [requirement](ProfileOptions &options) {
        if (requirement == ProfileVPNRequirement::inherit)
            options.vpn.reset();
        else
            options.vpn = requirement;
    });
}

void SavedPreferences::setGoal(const QString &id, const std::optional<QString> &text)
{
    constexpr qsizetype maxGoalCharacters = 1000;
    std::optional<QString> stored;
    if (text) {
        const QString kept = UserCharacters::prefix(text->trimmed(), maxGoalCharacters);
        if (!kept.isEmpty())
            stored = kept;
    }
    editOptions(*this, id, [&stored](ProfileOptions &options) { options.goal = stored; });
}

void SavedPreferences::setAutoDecides(const QString &id, bool decides)
{
    editOptions(*this, id, [decides](ProfileOptions &options) {
        if (decides)
            options.autoDecide = true;
        else
            options.autoDecide.reset();
    });
}

void SavedPreferences::setProfileKillSwitch(bool on)
{
    if (vpnRequirement(profile.rawValue) != ProfileVPNRequirement::inherit) {
        setVPNRequirement(profile.rawValue,
                          on ? ProfileVPNRequirement::required : ProfileVPNRequirement::off);
    } else if (on) {
        killSwitch = true;
    } else {
        killSwitch.reset();
    }
    if (!on)
        killSwitchAllowedUntil.reset();
}

void SavedPreferences::setDefaultKillSwitch(bool on)
{
    if (on)
        killSwitch = true;
    else
        killSwitch.reset();
    const auto options = optionsOf(*this, profile.rawValue);
    const std::optional<ProfileVPNRequirement> own = options ? options->vpn : std::nullopt;
    if (own == ProfileVPNRequirement::required)
        return;
    if (own == ProfileVPNRequirement::off || !on)
        killSwitchAllowedUntil.reset();
}

NewAppPolicy::Mode SavedPreferences::defaultNewAppMode() const
{
    if (askNewApps.value_or(false))
        return NewAppPolicy::Mode::ask;
    if (defaultAllow)
        return alertNewApps.value_or(false) ? NewAppPolicy::Mode::alert : NewAppPolicy::Mode::allow;
    return NewAppPolicy::Mode::block;
}

void SavedPreferences::setDefaultNewAppMode(NewAppPolicy::Mode mode)
{
    // Flags a mode does not turn on are cleared, never stored as false.
    askNewApps.reset();
    alertNewApps.reset();
    switch (mode) {
    case NewAppPolicy::Mode::allow:
        defaultAllow = true;
        break;
    case NewAppPolicy::Mode::alert:
        alertNewApps = true;
        defaultAllow = true;
        break;
    case NewAppPolicy::Mode::ask:
        askNewApps = true;
        break;
    case NewAppPolicy::Mode::block:
        defaultAllow = false;
        break;
    }
}

} // namespace zoradur
