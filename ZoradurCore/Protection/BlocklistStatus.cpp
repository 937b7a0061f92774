#include "BlocklistStatus.h"

#include "Models/RelativeTime.h"
#include "Settings/SavedPreferences.h"

#include <QCoreApplication>

namespace zoradur {

BlocklistStatus::Row::Row(const BlocklistSubscription &subscription,
                          const QMap<QString, ProtectionListState> &states)
    : id(subscription.id)
    , name(subscription.name)
    , url(subscription.url)
    , on(subscription.enabled != false)
{
    const auto found = states.constFind(subscription.id);
    if (found == states.constEnd())
        return;
    entries = found->entries;
    skipped = found->skipped;
    updated = found->updated;
    checked = found->checked;
    error = found->error;
}

QString BlocklistStatus::Row::statusText(Date now, const QLocale &locale) const
{
    if (!on)
        return QCoreApplication::translate("BlocklistStatus", "Off",
                                           "Blocklist subscription: turned off");
    if (error && entries < 1)
        return QCoreApplication::translate("BlocklistStatus", "Couldn’t download: %1",
                                           "Blocklist subscription: the first download failed")
            .arg(*error);
    if (error)
        return QCoreApplication::translate("BlocklistStatus",
                                           "Kept the last good copy (%1 entries). %2",
                                           "Blocklist subscription: the update failed")
            .arg(locale.toString(entries), *error);
    if (!updated)
        return QCoreApplication::translate("BlocklistStatus",
                                           "Downloads when the network filter is on",
                                           "Blocklist subscription: not downloaded yet");
    return QCoreApplication::translate(
               "BlocklistStatus", "%1 entries · updated %2",
               "Blocklist subscription, e.g. 48,213 entries · updated 2 hours ago")
        .arg(locale.toString(entries), RelativeTime::named(*updated, now, locale));
}

BlocklistStatus::BlocklistStatus(const SavedPreferences &preferences, const ProtectionState &state,
                                 std::optional<bool> filterActive)
    : filterActive(filterActive)
{
    if (!preferences.blocklistSubscriptions)
        return;
    for (const BlocklistSubscription &subscription : *preferences.blocklistSubscriptions)
        lists.append(Row(subscription, state.lists));
}

} // namespace zoradur
