#include "ProfileChoices.h"

#include "Models/SavedPreferences.h"

namespace zoradur::ProfileChoices {

namespace {

ProfileOptions optionsOf(const SavedPreferences &preferences, const QString &profile)
{
    return preferences.profileOptions ? preferences.profileOptions->value(profile)
                                      : ProfileOptions{};
}

} // namespace

NewAppPolicy::Mode newAppMode(const SavedPreferences &preferences, const QString &profile)
{
    if (const ProfileOptions options = optionsOf(preferences, profile); options.mode)
        return *options.mode;
    if (preferences.askNewApps == true)
        return NewAppPolicy::Mode::ask;
    if (!preferences.defaultAllow)
        return NewAppPolicy::Mode::block;
    if (preferences.alertNewApps == true)
        return NewAppPolicy::Mode::alert;
    return NewAppPolicy::Mode::allow;
}

ProfileVPNRequirement vpnRequirement(const SavedPreferences &preferences, const QString &profile)
{
    return optionsOf(preferences, profile).vpn.value_or(ProfileVPNRequirement::inherit);
}

bool allowsApple(const SavedPreferences &preferences, const QString &profile)
{
    if (const ProfileOptions options = optionsOf(preferences, profile); options.apple)
        return *options.apple;
    return preferences.allowApple.value_or(false);
}

bool killSwitchEnabled(const SavedPreferences &preferences)
{
    switch (vpnRequirement(preferences, preferences.profile.rawValue)) {
    case ProfileVPNRequirement::required:
        return true;
    case ProfileVPNRequirement::off:
        return false;
    case ProfileVPNRequirement::inherit:
        break;
    }
    return preferences.killSwitch.value_or(false);
}

} // namespace zoradur::ProfileChoices
