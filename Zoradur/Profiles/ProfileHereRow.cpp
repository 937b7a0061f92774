#include "ProfileHereRow.h"

#include "ProfileEditorState.h"

#include "Settings/SavedPreferences.h"

#include <QCoreApplication>

namespace zoradur::ProfileHereRow {

namespace {

std::optional<NetworkProfile> existing(const SavedPreferences &preferences,
                                       const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    if (const std::optional<QString> found = preferences.existingProfile(*id))
        return NetworkProfile{*found};
    return std::nullopt;
}

} // namespace

std::optional<NetworkProfile> ownProfile(const SavedPreferences &preferences,
                                         const QString &networkKey)
{
    if (!preferences.networkProfiles || !preferences.networkProfiles->contains(networkKey))
        return std::nullopt;
    return existing(preferences, preferences.networkProfiles->value(networkKey));
}

bool isRemembered(const SavedPreferences &preferences, const QString &networkKey,
                  const NetworkProfile &current)
{
    return ownProfile(preferences, networkKey) == current;
}

std::optional<QString> note(const SavedPreferences &preferences, const CurrentNetwork &network,
                            const NetworkProfile &current)
{
    if (const std::optional<NetworkProfile> own = ownProfile(preferences, network.key)) {
        if (*own == current || !network.identified)
            return std::nullopt;
        return QCoreApplication::translate(
                   "ProfileHereRow", "%1 uses %2. %3 stays until you switch or join it again.")
            .arg(network.name, own->title(), current.title());
    }
    const std::optional<NetworkProfile> fallback =
        existing(preferences, preferences.fallbackProfile);
    if (!fallback || *fallback == current)
        return std::nullopt;
    return QCoreApplication::translate(
               "ProfileHereRow",
               "Networks without their own profile use %1. %2 stays until you switch or join one.")
        .arg(fallback->title(), current.title());
}

} // namespace zoradur::ProfileHereRow
