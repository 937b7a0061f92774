// The policy poll: one pass a second that keeps the saved policy in step with the settings,
// prunes rules of exited processes and pulls held connections, the connection log and new
// apps from the filter; and the push that saves a changed policy.

#include "FilterController.h"

#include "FilterControl/PolicyDictionary.h"
#include "FilterControl/ProcessLiveness.h"
#include "Platform/Clock.h"
#include "Traffic/TrafficStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

PolicySyncSchedule::Inputs syncInputs(const TrafficStore &store)
{
    return {store.preferences(), store.networkKey(), store.isMetered(),
            store.confirmedRouteRevision()};
}

} // namespace

void FilterController::startPolling(TrafficStore &store)
{
    m_store = &store;
    if (m_pollingPolicy)
        return;
    m_pollingPolicy = true;
    // The first pass runs at once, from the event loop.
    m_policyTimer.start(0);
}

void FilterController::attachApprovalPresenter()
{
    ++m_approvalPresenters;
}

void FilterController::detachApprovalPresenter()
{
    if (m_approvalPresenters > 0)
        --m_approvalPresenters;
}

void FilterController::pollEvents()
{
    if (isActive() && !m_journal->isFetching())
        m_journal->refresh();
}

void FilterController::runPolicyPass()
{
    if (m_passRunning)
        return;
    TrafficStore *store = m_store;
    if (!store) {
        // The store is gone: the poll ends.
        m_pollingPolicy = false;
        return;
    }
    m_passRunning = true;
    const quint64 pass = ++m_passID;
    const qint64 n = m_passCounter;
    const Date now = m_clock.now();

    store->reloadPreferencesIfChanged();

    if (n % 15 == 0) {
        QList<TrafficStore::SeenApp> events;
        for (const FilterEvent &event : m_journal->events())
            events.append({event.app, event.app, event.date});
        QList<TrafficStore::SeenApp> rows;
        for (const ConnectionLogEntry &entry : m_connectionLog->entries())
            rows.append({entry.app, entry.process, entry.last});
        store->recordRuleSightings(events, rows, now, false);
    }

    if (n % 5 == 0) {
        QMap<QString, TemporaryRule> rules =
            store->preferences().temporaryRules.value_or(QMap<QString, TemporaryRule>());
        const bool bound = std::any_of(rules.cbegin(), rules.cend(), [](const TemporaryRule &rule) {
            return rule.pid.has_value();
        });
        if (bound && pruneExitedProcessRules(rules, m_processes)) {
            store->modifyPreferences([&rules](SavedPreferences &preferences) {
                preferences.temporaryRules = rules.isEmpty() ? std::nullopt : std::optional(rules);
            });
        }
    }

    const bool wanted = filterAvailable() && (isActive() || m_busy);
    if (m_schedule.shouldSync(wanted, now, [store] { return syncInputs(*store); })) {
        pushPolicy({store->preferences(), store->budgetReached(), store->quotaReachedApps(),
                    store->isMetered()});
    }

    m_passCounter = n + 1;
    passApprovals(pass, m_passCounter);
}

void FilterController::passApprovals(quint64 pass, qint64 m)
{
    if (!passCurrent(pass))
        return;
    TrafficStore *store = m_store;
    if (!store)
        return endPass(pass);
    if (isActive() && store->preferences().holdsForApproval() && hasApprovalPresenter()) {
        if (m % 2 == 0) {
            QPointer<FilterController> self(this);
            return m_approvals.fetchPending([self, pass, m] {
                if (self)
                    self->passConnectionLog(pass, m);
            });
        }
    } else if (!m_approvals.pending().isEmpty()) {
        m_approvals.clearPending();
    }
    passConnectionLog(pass, m);
}

void FilterController::passConnectionLog(quint64 pass, qint64 m)
{
    if (!passCurrent(pass))
        return;
    TrafficStore *store = m_store;
    if (!store)
        return endPass(pass);
    if (m % 5 == 2) {
        if (isActive()) {
            const SavedPreferences &preferences = store->preferences();
            const std::optional<bool> recording = preferences.connectionLog;
            QPointer<FilterController> self(this);
            return m_approvals.fetchConnectionLog(
                recording.value_or(true), preferences.connectionLogBrowsers.value_or(false),
                [self, pass, m, recording](std::optional<ConnectionLogSnapshot> snapshot) {
                    if (!self || !self->passCurrent(pass))
                        return;
                    self->applyConnectionLog(snapshot, recording);
                    self->passRuleHitsAndNewApps(pass, m);
                });
        }
        if (!m_connectionLog->entries().isEmpty())
            m_connectionLog->clear();
    }
    passRuleHitsAndNewApps(pass, m);
}

void FilterController::passRuleHitsAndNewApps(quint64 pass, qint64 m)
{
    if (!passCurrent(pass))
        return;
    TrafficStore *store = m_store;
    if (!store)
        return endPass(pass);
    if (m % 60 == 30)
        m_ruleHits->saveIfDue(m_clock.now());
    if (m % 10 == 0 && isActive()) {
        const SavedPreferences &preferences = store->preferences();
        const QString profile = preferences.profile.rawValue;
        if (profile != NetworkProfile::unrestricted.rawValue
            && preferences.newAppMode(profile) == NewAppPolicy::Mode::alert) {
            QPointer<FilterController> self(this);
            return m_approvals.fetchSightings(
                [self, pass](std::optional<QList<NewAppSighting>> sightings) {
                    if (!self || !self->passCurrent(pass))
                        return;
                    if (sightings)
                        self->m_approvals.reviewSightings(*sightings, self->m_clock.now());
                    self->endPass(pass);
                });
        }
    }
    endPass(pass);
}

void FilterController::endPass(quint64 pass)
{
    if (!passCurrent(pass))
        return;
    m_passRunning = false;
    if (m_pollingPolicy && m_store)
        m_policyTimer.start(policyPollInterval);
}

void FilterController::applyConnectionLog(const std::optional<ConnectionLogSnapshot> &snapshot,
                                          std::optional<bool> recording)
{
    if (!snapshot)
        return;
    const Date now = m_clock.now();
    // Hits count whether or not the log itself is kept.
    m_ruleHits->record(snapshot->hits, now, calendar());
    if (recording == false)
        m_connectionLog->clear();
    else
        m_connectionLog->apply(*snapshot, now);
}

QVariantMap FilterController::networkPolicyDictionary(const PolicyInputs &inputs) const
{
    std::optional<PolicyDictionary::TrafficState> traffic;
    if (const TrafficStore *store = m_store) {
        traffic = PolicyDictionary::TrafficState{store->networkSessions(),
                                                 store->networkIdentified(), store->networkKey()};
    }
    return PolicyDictionary::network(inputs.preferences, inputs.budgetReached, inputs.quotaReached,
                                     inputs.metered, m_killSwitch, m_protection, traffic, m_boot,
                                     m_teamsBlockedApps ? m_teamsBlockedApps() : QStringList());
}

void FilterController::pushPolicy(const PolicyInputs &inputs)
{
    m_lastInputs = inputs;
    if (!filterAvailable())
        return;
    // A filter that is off gets no policy.
    if (!isActive() && !m_busy)
        return;
    QVariantMap dictionary = networkPolicyDictionary(inputs);
    const std::optional<QByteArray> bytes = PolicyDictionary::policyJSON(dictionary);
    if (m_busy) {
        // The save cycle that runs takes it up, or drops it, when it ends.
        m_pendingPolicy = std::move(dictionary);
        return;
    }
    if (bytes == m_lastPolicy)
        return;
    m_configuration = std::move(dictionary);
    loadConfiguration(true);
}

bool FilterController::enforcesBlockedApps(const QStringList &apps) const
{
    if (apps.isEmpty())
        return true;
    if (!isActive() || m_busy || !m_lastPolicy)
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(*m_lastPolicy);
    if (!document.isObject())
        return false;
    QSet<QString> saved;
    const QJsonValue listed = document.object().value(u"teamsBlockedApps"_s);
    if (listed.isArray()) {
        const QJsonArray array = listed.toArray();
        const bool texts = std::all_of(array.begin(), array.end(),
                                       [](const QJsonValue &v) { return v.isString(); });
        if (texts) {
            for (const QJsonValue &value : array)
                saved.insert(value.toString());
        }
    }
    return saved == QSet<QString>(apps.begin(), apps.end());
}

} // namespace zoradur
