#pragma once

#include "FilterModel/ProtectionCategory.h"
#include "Models/RawValue.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <array>
#include <optional>
#include <utility>

namespace zoradur {

struct BlocklistSubscription;
struct SavedPreferences;

// One block list as the app knows it: where it comes from, what a hit on it means and the
// fewest entries a download of it must hold.
struct ProtectionList
{
    enum class Group { threats, trackers, subscriptions };

    // Stable: the downloaded copy is "<id>.txt" and the state file is keyed by it.
    QString id;
    QString name;
    QUrl url;
    QUrl homepage;
    QString licence;
    ProtectionCategory category = ProtectionCategory::threat;
    Group group = Group::threats;
    qint64 minimum = 1;

    // The list a subscription stands for; none when its address no longer passes the check.
    [[nodiscard]] static std::optional<ProtectionList>
    fromSubscription(const BlocklistSubscription &subscription);

    bool operator==(const ProtectionList &) const = default;
};

template<>
struct RawValues<ProtectionList::Group>
{
    using Group = ProtectionList::Group;
    static constexpr std::array table{
        std::pair{Group::threats, u"threats"},
        std::pair{Group::trackers, u"trackers"},
        std::pair{Group::subscriptions, u"subscriptions"},
    };
};

// The built-in catalogue and the lists in force for a person's settings.
namespace ProtectionLists {

inline constexpr QStringView defaultTrackerID = u"tamrel-light";

[[nodiscard]] const QList<ProtectionList> &threats();
[[nodiscard]] const QList<ProtectionList> &trackers();
// The threat lists, then the tracker lists.
[[nodiscard]] QList<ProtectionList> all();
// The tracker list with this id; the default one when the id is absent or unknown.
[[nodiscard]] const ProtectionList &tracker(const std::optional<QString> &id);
// The lists made from the subscriptions in force: the first eight turned on, less those
// whose address no longer passes the check.
[[nodiscard]] QList<ProtectionList> subscribed(const SavedPreferences &preferences);
// Every list in force: threats, then the chosen tracker list, then subscriptions.
[[nodiscard]] QList<ProtectionList> active(const SavedPreferences &preferences);

} // namespace ProtectionLists

} // namespace zoradur
