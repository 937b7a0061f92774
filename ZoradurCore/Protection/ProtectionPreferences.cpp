#include "ProtectionPreferences.h"

#include "FilterModel/HostName.h"
#include "Settings/SavedPreferences.h"

#include <algorithm>

namespace zoradur {

namespace {

constexpr quint64 bytesPerMegabyte = 1'000'000;

} // namespace

bool ProtectionPreferences::threats(const SavedPreferences &preferences)
{
    return preferences.protectThreats != false;
}

bool ProtectionPreferences::trackers(const SavedPreferences &preferences)
{
    return preferences.protectTrackers == true;
}

bool ProtectionPreferences::agentGuard(const SavedPreferences &preferences)
{
    return preferences.agentGuard == true;
}

QList<ProtectionList> ProtectionPreferences::lists(const SavedPreferences &preferences)
{
    return ProtectionLists::active(preferences);
}

QList<ProtectionList> ProtectionPreferences::subscriptions(const SavedPreferences &preferences)
{
    return ProtectionLists::subscribed(preferences);
}

ProtectionSettings ProtectionPreferences::settings(const SavedPreferences &preferences,
                                                   const std::optional<QString> &digest)
{
    ProtectionSettings settings;
    settings.threats = threats(preferences);
    settings.trackers = trackers(preferences);
    settings.agentGuard = agentGuard(preferences);
    if (preferences.agentGuardUploadMB) {
        const qint64 megabytes =
            std::clamp(*preferences.agentGuardUploadMB, minimumUploadLimitMB, maximumUploadLimitMB);
        settings.uploadLimit = static_cast<quint64>(megabytes) * bytesPerMegabyte;
    } else {
        settings.uploadLimit = ProtectionSettings::defaultUploadLimit;
    }
    // Order and repeats are kept: the filter compares each entry on its own.
    for (const QString &site : preferences.allowedSites.value_or(QStringList{})) {
        if (std::optional<QString> normalized = HostName::normalize(site))
            settings.allowed.append(*normalized);
    }
    settings.digest = digest;
    settings.blocklists = !subscriptions(preferences).isEmpty();
    return settings;
}

} // namespace zoradur
