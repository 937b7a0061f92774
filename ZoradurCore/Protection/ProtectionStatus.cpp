#include "ProtectionStatus.h"

#include "Settings/SavedPreferences.h"
#include "Protection/ProtectionList.h"
#include "Protection/ProtectionPreferences.h"

#include <algorithm>

namespace zoradur {

namespace {

bool isAmong(const QString &id, const QList<ProtectionList> &lists)
{
    return std::any_of(lists.begin(), lists.end(),
                       [&](const ProtectionList &list) { return list.id == id; });
}

} // namespace

ProtectionStatus ProtectionStatus::make(const SavedPreferences &preferences,
                                        std::optional<bool> filterActive,
                                        const QMap<QString, ProtectionListState> &states)
{
    ProtectionStatus status;
    for (const ProtectionList &list : ProtectionLists::active(preferences)) {
        List row{list.id,
                 list.name,
                 rawValue(list.category),
                 list.licence,
                 list.url.toString(QUrl::FullyEncoded),
                 0,
                 {},
                 {},
                 {}};
        if (const auto found = states.constFind(list.id); found != states.constEnd()) {
            row.entries = found->entries;
            row.updated = found->updated;
            row.checked = found->checked;
            row.error = found->error;
        }
        if (isAmong(list.id, ProtectionLists::threats()))
            status.threatEntries += row.entries;
        else if (isAmong(list.id, ProtectionLists::trackers()))
            status.trackerEntries += row.entries;
        if (row.updated && (!status.updated || *row.updated < *status.updated))
            status.updated = row.updated;
        status.lists.append(std::move(row));
    }
    status.threats = ProtectionPreferences::threats(preferences);
    status.trackers = ProtectionPreferences::trackers(preferences);
    status.agentGuard = ProtectionPreferences::agentGuard(preferences);
    status.trackerList = ProtectionLists::tracker(preferences.trackerList).id;
    status.uploadLimitMB =
        preferences.agentGuardUploadMB.value_or(ProtectionPreferences::defaultUploadLimitMB);
    status.allowedSites = preferences.allowedSites.value_or(QStringList{});
    status.filterActive = filterActive;
    return status;
}

} // namespace zoradur
