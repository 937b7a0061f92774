#include "ProfileChoices.h"

#include "Settings/SavedPreferences.h"

namespace zoradur::ProfileChoices {

bool killSwitchEnabled(const SavedPreferences &preferences)
{
    switch (preferences.vpnRequirement(preferences.profile.rawValue)) {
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
