// Answering a whole approval group and writing the rules the answer implies.

#include "ApprovalCenter.h"

#include "ApprovalGroup.h"
#include "FilterControl/FilterController.h"
#include "FilterModel/TemporaryRule.h"
#include "Traffic/TrafficStore.h"

namespace {

constexpr double hourSeconds = 3600.0;

} // namespace

namespace zoradur {

QStringList ApprovalCenter::answerGroup(FilterController &controller, const ApprovalGroup &group,
                                        bool allowed, ApprovalDuration duration,
                                        TrafficStore &traffic, const Explainer &explainer,
                                        const QSet<QString> &organisationBlocked, Date now)
{
    QSet<QString> memberKeys;
    for (const PendingApproval &member : group.members)
        memberKeys.insert(member.app);

    // Each member's answer runs on its own; the controller writes its rule when the filter
    // replies, unless the filter refused and still holds the request (the window shows it
    // again). A member with a site is answered for its domain with its destination rules.
    for (const PendingApproval &member : group.members)
        controller.decideApproval(member, allowed, duration, traffic);

    if (duration == ApprovalDuration::once)
        return {};
    const QStringList keys = group.ruleKeys(explainer);
    QStringList extra;
    for (const QString &key : keys) {
        if (!memberKeys.contains(key))
            extra.append(key);
    }
    if (extra.isEmpty())
        return keys;

    SavedPreferences copy = traffic.preferences();
    const QString profile = copy.profile.rawValue;
    const Date expiry = now.addingSeconds(hourSeconds);
    bool wrote = false;
    for (const QString &key : std::as_const(extra)) {
        // The comparison is with the key itself: an "owner:" key never matches.
        if (allowed && organisationBlocked.contains(key))
            continue;
        const QString temporaryKey = profile + u'|' + key;
        if (duration == ApprovalDuration::hour) {
            if (!copy.temporaryRules)
                copy.temporaryRules.emplace();
            TemporaryRule rule;
            rule.allowed = allowed;
            rule.expires = expiry;
            copy.temporaryRules->insert(temporaryKey, rule);
        } else {
            copy.rules[profile][key] = allowed;
            if (copy.temporaryRules)
                copy.temporaryRules->remove(temporaryKey);
        }
        wrote = true;
    }
    if (wrote)
        traffic.setPreferences(std::move(copy));
    return keys;
}

} // namespace zoradur
