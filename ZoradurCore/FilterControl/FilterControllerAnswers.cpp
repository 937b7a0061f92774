// Answers to held connections: the answer goes to the filter first, then the rules that keep
// the question from coming back are written into the settings.

#include "FilterController.h"

#include "FilterControl/DeveloperName.h"
#include "FilterModel/AddressRange.h"
#include "FilterModel/HostName.h"
#include "Platform/Clock.h"
#include "Traffic/TrafficStore.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using Scope = ApprovalAnswer::Scope;

QString activeProfile(const TrafficStore &store)
{
    return store.preferences().profile.rawValue;
}

// A developer team identifier: ten capital letters or digits.
bool isTeamIdentifier(const QString &team)
{
    return team.size() == 10 && std::all_of(team.begin(), team.end(), [](QChar c) {
               return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
           });
}

} // namespace

void FilterController::answerThenApply(const PendingApproval &approval, bool allowed,
                                       std::optional<Scope> scope, std::function<void()> apply)
{
    QPointer<FilterController> self(this);
    m_approvals.answer(
        approval, allowed, scope,
        [self, approval, apply = std::move(apply)](FilterApprovals::Outcome outcome) {
            if (!self)
                return;
            // A refusal for a question the filter still holds means the answer
            // did not land; the person will be asked again.
            if (outcome == FilterApprovals::Outcome::refused) {
                const QList<PendingApproval> pending = self->m_approvals.pending();
                const bool stillHeld =
                    std::any_of(pending.begin(), pending.end(), [&](const PendingApproval &p) {
                        return p.app == approval.app && p.site == approval.site;
                    });
                if (stillHeld)
                    return;
            }
            // Unreachable too: the next policy push delivers the rules.
            apply();
        });
}

void FilterController::decideApproval(const PendingApproval &approval, bool allowed,
                                      ApprovalDuration duration, TrafficStore &store)
{
    QPointer<TrafficStore> target(&store);
    if (approval.site) {
        return answerThenApply(approval, allowed, Scope::domain, [=, this] {
            if (target)
                applyDestinationAnswer(approval, allowed, Scope::domain, duration, std::nullopt,
                                       *target);
        });
    }
    answerThenApply(approval, allowed, std::nullopt, [=, this] {
        if (target)
            applyDuration(duration, approval, allowed, *target);
    });
}

void FilterController::decideDestinations(const PendingApproval &approval, bool allowed,
                                          std::optional<Scope> scope, ApprovalDuration duration,
                                          std::optional<int> minutes, TrafficStore &store)
{
    QPointer<TrafficStore> target(&store);
    answerThenApply(approval, allowed, scope, [=, this] {
        if (target)
            applyDestinationAnswer(approval, allowed, scope, duration, minutes, *target);
    });
}

void FilterController::ruleFromApproval(const PendingApproval &approval, bool allowed,
                                        std::optional<int> minutes, TrafficStore &store)
{
    QPointer<TrafficStore> target(&store);
    answerThenApply(approval, allowed, std::nullopt, [=] {
        if (!target)
            return;
        if (minutes)
            target->setTemporaryRule(approval.app, allowed, *minutes);
        else
            target->setRule(approval.app, allowed);
    });
}

void FilterController::decideTeam(const PendingApproval &approval, bool allowed,
                                  TrafficStore &store)
{
    if (!approval.team || !isTeamIdentifier(*approval.team)
        || approval.app.startsWith(u"com.apple."_s))
        return;
    const QString team = *approval.team;
    QPointer<TrafficStore> target(&store);
    answerThenApply(approval, allowed, std::nullopt, [=] {
        if (!target)
            return;
        const QString name = DeveloperName::displayName(approval.signer, team);
        if (!name.isEmpty() && !name.endsWith(team)) {
            target->modifyPreferences([&](SavedPreferences &preferences) {
                DeveloperName::remember(name, team, preferences);
            });
        }
        target->setRule(u"team:"_s + team, allowed);
    });
}

void FilterController::applyDuration(ApprovalDuration duration, const PendingApproval &approval,
                                     bool allowed, TrafficStore &store)
{
    switch (duration) {
    case ApprovalDuration::once:
        return;
    case ApprovalDuration::untilQuit:
        if (approval.pid >= 1)
            store.setProcessRule(approval.app, allowed, approval.pid);
        return;
    case ApprovalDuration::hour:
        return store.setTemporaryRule(approval.app, allowed, 60);
    case ApprovalDuration::forever:
        return store.setRule(approval.app, allowed);
    }
}

void FilterController::applyDestinationAnswer(const PendingApproval &approval, bool allowed,
                                              std::optional<Scope> scope, ApprovalDuration duration,
                                              std::optional<int> minutes, TrafficStore &store)
{
    const QList<ConnectionRule> rules = destinationRules(
        approval, allowed, scope, duration, minutes, activeProfile(store), m_clock.now());
    for (const ConnectionRule &rule : rules) {
        store.modifyPreferences([&rule](SavedPreferences &preferences) {
            QList<ConnectionRule> stored =
                preferences.connectionRules.value_or(QList<ConnectionRule>());
            stored.append(rule);
            preferences.connectionRules = stored;
        });
    }
    if (scope != Scope::anywhere || duration == ApprovalDuration::once)
        return;
    // Anywhere: the answer decides the app as a whole.
    if (minutes)
        return store.setTemporaryRule(approval.app, allowed, *minutes);
    if (duration == ApprovalDuration::hour)
        return store.setTemporaryRule(approval.app, allowed, 60);
    if (!allowed)
        return store.setRule(approval.app, false);
    store.modifyPreferences([&approval](SavedPreferences &preferences) {
        QStringList ask = preferences.askDestinations.value_or(QStringList());
        ask.removeAll(approval.app);
        ask.sort();
        preferences.askDestinations = ask.isEmpty() ? std::nullopt : std::optional(ask);
    });
}

QList<ConnectionRule> FilterController::destinationRules(const PendingApproval &approval,
                                                         bool allowed, std::optional<Scope> scope,
                                                         ApprovalDuration duration,
                                                         std::optional<int> minutes,
                                                         const QString &profile, Date now)
{
    if (duration == ApprovalDuration::once || !approval.site)
        return {};
    std::optional<Date> expires;
    if (minutes)
        expires = now.addingSeconds(double(*minutes) * 60.0);
    else if (duration == ApprovalDuration::hour)
        expires = now.addingSeconds(3600.0);

    const auto rule = [&](const QString &host, std::optional<bool> exact) {
        return ConnectionRule::make(approval.app, host, QString(), u"outgoing"_s, allowed, profile,
                                    expires, std::nullopt, exact);
    };
    if (scope == Scope::domain)
        return {rule(ConnectionRule::normalizeHost(*approval.site), std::nullopt)};
    if (scope != Scope::host)
        return {};

    QStringList kept;
    for (const PendingApproval::Destination &destination : approval.destinations) {
        std::optional<QString> candidate =
            destination.host ? destination.host : destination.address;
        if (!candidate)
            continue;
        QString text = *candidate;
        if (text.startsWith(u"*."_s))
            text = text.mid(2);
        text = ConnectionRule::normalizeHost(text);
        const std::optional<AddressRange> range = AddressRange::parse(text);
        const bool stays =
            range ? range->prefix != 0 : !text.contains(u'/') && HostName::normalize(text) == text;
        if (stays && !kept.contains(text))
            kept.append(text);
    }
    kept.sort();
    QList<ConnectionRule> rules;
    for (const QString &host : std::as_const(kept)) {
        const bool name = !AddressRange::parse(host);
        rules.append(rule(host, name ? std::optional<bool>(true) : std::nullopt));
    }
    return rules;
}

} // namespace zoradur
