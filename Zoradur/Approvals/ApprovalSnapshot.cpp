#include "ApprovalSnapshot.h"

#include "Profiles/NetworkProfile.h"
#include "Settings/SavedPreferences.h"

#include <QCoreApplication>

#include <algorithm>

namespace zoradur {

QString ApprovalItem::id() const
{
    if (const ApprovalGroup *g = group())
        return g->id;
    return site()->id();
}

bool ApprovalItem::matches(const QString &requested) const
{
    if (const ApprovalGroup *g = group()) {
        return std::any_of(g->members.cbegin(), g->members.cend(),
                           [&requested](const PendingApproval &member) {
                               return member.app == requested || member.id() == requested;
                           });
    }
    return site()->id() == requested || site()->app == requested;
}

ApprovalSnapshot ApprovalSnapshot::make(const Inputs &inputs, const SavedPreferences &preferences)
{
    ApprovalSnapshot snapshot;
    for (const ApprovalGroup &group : inputs.allGroups) {
        if (!inputs.deciding.contains(group.id) && !inputs.settled.contains(group.id))
            snapshot.groups.append(group);
    }
    for (const ApprovalGroup &group : std::as_const(snapshot.groups))
        snapshot.items.append({group});
    for (const PendingApproval &approval : inputs.pending) {
        if (approval.site)
            snapshot.items.append({approval});
    }

    if (inputs.requested) {
        const auto found = std::find_if(
            snapshot.items.cbegin(), snapshot.items.cend(),
            [&inputs](const ApprovalItem &item) { return item.matches(*inputs.requested); });
        if (found != snapshot.items.cend())
            snapshot.current = *found;
    }
    if (!snapshot.current && !snapshot.items.isEmpty())
        snapshot.current = snapshot.items.first();

    const QString profile = preferences.profile.rawValue;
    const bool keepsRules = NetworkProfile{profile}.hasRules();
    if (keepsRules && !preferences.allowsApple(profile)) {
        for (const ApprovalGroup &group : std::as_const(snapshot.groups)) {
            if (group.apple)
                snapshot.appleGroups.append(group);
        }
    }

    const int count = int(snapshot.items.size());
    snapshot.total = std::max(int(inputs.seen.size()), count);
    snapshot.index = snapshot.total - count + 1;

    const bool asks = keepsRules && preferences.newAppMode(profile) == NewAppPolicy::Mode::ask;
    const bool hasGoal = preferences.goal(profile).has_value();
    snapshot.askGoal = asks && snapshot.groups.size() >= 3 && !hasGoal
        && !inputs.goalSkipped.contains(profile);
    snapshot.canDecide =
        asks && !snapshot.groups.isEmpty() && hasGoal && inputs.deciderAvailable;
    return snapshot;
}

QStringList ApprovalSnapshot::itemIDs() const
{
    QStringList ids;
    for (const ApprovalItem &item : items)
        ids.append(item.id());
    return ids;
}

QList<PendingApproval> ApprovalSnapshot::waitingApps() const
{
    QList<PendingApproval> members;
    for (const ApprovalGroup &group : groups)
        members += group.members;
    return members;
}

namespace ProgressDots {

bool isBar(int total)
{
    return total > mostDots;
}

double barFraction(int index, int total)
{
    return std::clamp(double(index) / double(std::max(total, 1)), 0.0, 1.0);
}

QList<Dot> dots(int index, int total)
{
    QList<Dot> result;
    for (int place = 1; place <= std::max(total, 1); ++place)
        result.append(place == index ? Dot::current : place < index ? Dot::past : Dot::future);
    return result;
}

QString accessibleText(int index, int total)
{
    //: Approval window: which waiting item this is, e.g. 2 of 10
    return QCoreApplication::translate("ProgressDots", "%1 of %2")
        .arg(QString::number(index), QString::number(total));
}

} // namespace ProgressDots

} // namespace zoradur
