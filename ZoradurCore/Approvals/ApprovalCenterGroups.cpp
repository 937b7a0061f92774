// Answering a whole approval group and writing the rules the answer implies.

#include "ApprovalCenter.h"

#include "ApprovalGroup.h"
#include "FilterModel/TemporaryRule.h"
#include "Platform/Clock.h"
#include "Traffic/TrafficStore.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr int hourMinutes = 60;
constexpr double hourSeconds = 3600.0;

// The member's own rule for the chosen duration, in the active profile.
void applyDuration(ApprovalDuration duration, TrafficStore &traffic,
                   const PendingApproval &approval, bool allowed)
{
    switch (duration) {
    case ApprovalDuration::once:
        return;
    case ApprovalDuration::untilQuit:
        traffic.setProcessRule(approval.app, allowed, approval.pid);
        return;
    case ApprovalDuration::hour:
        traffic.setTemporaryRule(approval.app, allowed, hourMinutes);
        return;
    case ApprovalDuration::forever:
        traffic.setRule(approval.app, allowed);
        return;
    }
}

} // namespace

QStringList ApprovalCenter::answerGroup(const ApprovalGroup &group, bool allowed,
                                        ApprovalDuration duration, TrafficStore &traffic,
                                        const Explainer &explainer,
                                        const QSet<QString> &organisationBlocked)
{
    QSet<QString> memberKeys;
    for (const PendingApproval &member : group.members)
        memberKeys.insert(member.app);

    // Each member's answer runs on its own; its rule is written when the filter replies,
    // unless the filter refused and still holds the request (the window shows it again).
    QPointer<TrafficStore> store(&traffic);
    for (const PendingApproval &member : group.members) {
        const std::optional<ApprovalAnswer::Scope> scope = member.site
                ? std::optional(ApprovalAnswer::Scope::domain)
                : std::nullopt;
        answer(member, allowed, scope, [this, store, member, allowed, duration](Outcome outcome) {
            const QString id = member.id();
            const bool stillHeld = std::any_of(m_pending.cbegin(), m_pending.cend(),
                                               [&id](const PendingApproval &p) {
                                                   return p.id() == id;
                                               });
            // A per-destination answer's destination rules belong to the filter controller.
            if (!store || member.site || (outcome == Outcome::refused && stillHeld))
                return;
            applyDuration(duration, *store, member, allowed);
        });
    }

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
    const Date expiry = m_clock.now().addingSeconds(hourSeconds);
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
