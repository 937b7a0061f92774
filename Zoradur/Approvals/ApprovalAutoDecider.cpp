#include "ApprovalAutoDecider.h"

#include "Approvals/ApprovalCenter.h"
#include "Approvals/ApprovalGroup.h"
#include "Approvals/DecisionService.h"
#include "FilterControl/FilterController.h"
#include "Models/UserDefaults.h"
#include "Platform/Clock.h"
#include "Profiles/NetworkProfile.h"
#include "Traffic/TrafficStore.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

const QString byRules = u"rules"_s;

// The run goes on for a profile only while it asks about new apps, decides automatically and
// has a goal.
std::optional<QString> decidingGoal(const SavedPreferences &preferences, const QString &profile)
{
    if (!preferences.effectiveNewAppMode(profile) || !preferences.autoDecides(profile))
        return std::nullopt;
    return preferences.goal(profile);
}

template<typename T>
bool assign(T &field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

} // namespace

ApprovalAutoDecider::ApprovalAutoDecider(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_approvals(dependencies.approvals)
    , m_defaults(dependencies.defaults)
    , m_keychain(dependencies.keychain)
    , m_service(dependencies.service)
    , m_explainer(dependencies.explainer)
    , m_bundles(dependencies.bundles)
    , m_clock(dependencies.clock)
    , m_naming(std::move(dependencies.naming))
    , m_organisationBlocked(std::move(dependencies.organisationBlocked))
    , m_provider(DeciderProviders::fromStored(
          m_defaults.value(QString::fromLatin1(DeciderProviders::defaultsKey)).toString()))
    , m_log(m_defaults)
{ }

void ApprovalAutoDecider::setProvider(DeciderProvider provider)
{
    m_defaults.setValue(QString::fromLatin1(DeciderProviders::defaultsKey), rawValue(provider));
    if (!assign(m_provider, provider))
        return;
    Q_EMIT providerChanged();
    Q_EMIT unavailableReasonChanged();
}

void ApprovalAutoDecider::skipGoal(const QString &profile)
{
    if (m_goalSkipped.contains(profile))
        return;
    m_goalSkipped.insert(profile);
    Q_EMIT goalSkippedChanged();
}

// --- Runs ---

void ApprovalAutoDecider::decide(TrafficStore &store, FilterController &filter,
                                 std::function<void()> done)
{
    if (m_running) {
        if (done)
            done();
        return;
    }
    setRunning(true);
    auto run = std::make_shared<Run>();
    run->store = &store;
    run->filter = &filter;
    run->done = std::move(done);

    const SavedPreferences &preferences = store.preferences();
    run->profile = preferences.profile.rawValue;
    const std::optional<QString> goal = decidingGoal(preferences, run->profile);
    if (!goal)
        return finish(run);
    run->goal = *goal;

    const QList<ApprovalGroup> groups =
        ApprovalGroup::make(m_approvals.pending(), m_explainer, m_bundles, m_naming);
    for (const ApprovalGroup &group : groups) {
        if (!m_deciding.contains(group.id) && !m_settled.contains(group.id)
            && !m_leftToYou.contains(groupKey(group)))
            run->candidates.append(group);
    }
    if (run->candidates.isEmpty())
        return finish(run);
    QSet<QString> deciding = m_deciding;
    for (const ApprovalGroup &group : std::as_const(run->candidates))
        deciding.insert(group.id);
    setDeciding(std::move(deciding));

    // The fixed rules first: what they settle is never put to a model.
    for (const ApprovalGroup &group : std::as_const(run->candidates)) {
        if (const auto verdict = ApprovalDecider::ruleVerdict(group, m_approvals.requested()))
            run->verdicts.insert(group.id, {verdict->decision, verdict->reason, byRules});
    }
    askModel(run);
}

void ApprovalAutoDecider::askModel(std::shared_ptr<Run> run)
{
    QList<ApprovalGroup> asked;
    for (const ApprovalGroup &group : std::as_const(run->candidates)) {
        if (!run->verdicts.contains(group.id))
            asked.append(group);
    }
    // The on-device model does not exist here, so only the remote service is ever asked; an
    // unavailable provider asks nothing and leaves the last error as it was.
    if (asked.isEmpty() || !mayAskService())
        return answer(run);
    QPointer<ApprovalAutoDecider> self(this);
    m_service.decide(
        asked, run->goal, m_provider,
        [self, run, asked](Result<DecisionService::Verdicts> result) {
            if (!self)
                return;
            if (!result) {
                self->setLastError(result.message());
            } else if (*result) {
                // No key any more (removed meanwhile) gives no verdicts and no error.
                self->setLastError(std::nullopt);
                const QString by = rawValue(self->m_provider);
                for (auto it = (*result)->cbegin(); it != (*result)->cend(); ++it) {
                    if (it.key() >= 0 && it.key() < asked.size())
                        run->verdicts.insert(asked.at(it.key()).id,
                                             {it->decision, it->reason, by});
                }
            }
            self->answer(run);
        });
}

void ApprovalAutoDecider::answer(const std::shared_ptr<Run> &run)
{
    TrafficStore *store = run->store;
    FilterController *filter = run->filter;
    if (!store || !filter)
        return finish(run);
    // The person may have switched profile or turned the answers off while the model thought;
    // then nothing is answered and the candidates are free for a later run.
    const SavedPreferences &preferences = store->preferences();
    if (preferences.profile.rawValue != run->profile
        || !preferences.effectiveNewAppMode(run->profile)
        || !preferences.autoDecides(run->profile))
        return finish(run);

    const QString profileTitle = NetworkProfile{run->profile}.title();
    const QSet<QString> blocked = m_organisationBlocked ? m_organisationBlocked() : QSet<QString>();
    for (const ApprovalGroup &group : std::as_const(run->candidates)) {
        const auto found = run->verdicts.constFind(group.id);
        using Decision = DeciderVerdict::Decision;
        // A block is applied whoever gave it and an allow of the rules is; a model's allow only
        // for software that passes the trust check.
        if (found == run->verdicts.cend() || found->decision == Decision::ask
            || (found->decision == Decision::allow && found->by != byRules
                && !group.isAppleSoftware())) {
            setLeftToYou(m_leftToYou + QSet<QString>{groupKey(group)});
            continue;
        }
        const bool allowed = found->decision == Decision::allow;
        const Date now = m_clock.now();
        const QStringList keys =
            ApprovalCenter::answerGroup(*filter, group, allowed, ApprovalDuration::forever,
                                        *store, m_explainer, blocked, now);
        setSettled(m_settled + QSet<QString>{group.id});
        m_log.record(AutoDecision{group.id, group.title, profileTitle, run->profile, allowed,
                                  found->reason, found->by, now, keys});
        Q_EMIT logChanged();
    }
    finish(run);
}

void ApprovalAutoDecider::finish(const std::shared_ptr<Run> &run)
{
    if (!run->candidates.isEmpty()) {
        QSet<QString> deciding = m_deciding;
        for (const ApprovalGroup &group : std::as_const(run->candidates))
            deciding.remove(group.id);
        setDeciding(std::move(deciding));
    }
    setRunning(false);
    if (run->done)
        std::exchange(run->done, nullptr)();
}

void ApprovalAutoDecider::pruneSettled(const QList<PendingApproval> &pending)
{
    QSet<QString> ids;
    for (const ApprovalGroup &group :
         ApprovalGroup::make(pending, m_explainer, m_bundles, m_naming))
        ids.insert(group.id);
    setSettled(m_settled & ids);
}

void ApprovalAutoDecider::undo(const AutoDecision &decision, TrafficStore &store)
{
    const SavedPreferences &preferences = store.preferences();
    std::optional<QString> profile =
        decision.profileID ? preferences.existingProfile(*decision.profileID) : std::nullopt;
    if (!profile) {
        const QList<NetworkProfile> profiles = preferences.profiles();
        const auto named =
            std::find_if(profiles.cbegin(), profiles.cend(), [&decision](const NetworkProfile &p) {
                return p.title() == decision.profile;
            });
        if (named != profiles.cend())
            profile = named->rawValue;
    }
    const QString target = profile.value_or(preferences.profile.rawValue);
    for (const QString &key : decision.keys)
        store.setRule(key, !decision.allowed, target);
    m_log.remove(decision.identity());
    Q_EMIT logChanged();
}

QString ApprovalAutoDecider::groupKey(const ApprovalGroup &group)
{
    QStringList apps;
    for (const PendingApproval &member : group.members)
        apps.append(member.app);
    apps.sort();
    return group.id + u'|' + apps.join(u',');
}

// --- State ---

void ApprovalAutoDecider::setLastError(const std::optional<QString> &error)
{
    if (assign(m_lastError, error))
        Q_EMIT lastErrorChanged();
}

void ApprovalAutoDecider::setDeciding(QSet<QString> deciding)
{
    if (assign(m_deciding, std::move(deciding)))
        Q_EMIT decidingChanged();
}

void ApprovalAutoDecider::setSettled(QSet<QString> settled)
{
    if (assign(m_settled, std::move(settled)))
        Q_EMIT settledChanged();
}

void ApprovalAutoDecider::setLeftToYou(QSet<QString> left)
{
    if (assign(m_leftToYou, std::move(left)))
        Q_EMIT leftToYouChanged();
}

void ApprovalAutoDecider::setRunning(bool running)
{
    if (assign(m_running, running))
        Q_EMIT runningChanged();
}

} // namespace zoradur
