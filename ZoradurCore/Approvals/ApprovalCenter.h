#pragma once

#include "FilterControl/FilterApprovals.h"
#include "FilterModel/ApprovalAnswer.h"
#include "FilterModel/ApprovalDuration.h"
#include "FilterModel/ConnectionLogSnapshot.h"
#include "FilterModel/DelegatedFlows.h"
#include "FilterModel/NewAppSighting.h"
#include "FilterModel/PendingApproval.h"
#include "Models/Date.h"
#include "Models/Result.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zoradur {

class Clock;
class Explainer;
class FilterController;
class FilterServiceClient;
class NewAppReview;
class TrafficStore;
struct ApprovalGroup;

// The app's window onto the filter's per-user state: the connections held for the person's
// answer, the host names the filter saw, the connections made on behalf of apps, and the
// health of the link. It carries answers back and offers the one-shot calls for new apps,
// the connection log and the protection index. Every exchange opens its own connection
// through the filter's client; nothing stays open and nothing is serialised. The filter
// controller reaches it as its approvals. Main thread.
class ApprovalCenter : public QObject, public FilterApprovals
{
    Q_OBJECT

public:
    // accepted: the filter applied the answer; refused: it held no matching request any
    // more; unreachable: no answer reached it.
    using Outcome = FilterApprovals::Outcome;

    // The link counts as unreachable after failures for longer than this.
    static constexpr double unreachableAfter = 20.0;

    // The client, the clock and the review list (when given) must outlive the store.
    ApprovalCenter(const FilterServiceClient &client, const Clock &clock,
                   NewAppReview *review = nullptr, QObject *parent = nullptr);

    QList<PendingApproval> pending() const override { return m_pending; }
    const QMap<QString, QString> &hostnames() const { return m_hostnames; }
    const std::optional<QString> &error() const { return m_error; }
    bool unreachable() const { return m_unreachable; }
    std::optional<Date> failingSince() const { return m_failingSince; }
    const std::optional<QString> &requested() const { return m_requested; }
    const QList<DelegatedFlows> &delegations() const { return m_delegations; }
    const std::optional<QString> &changed() const { return m_changed; }

    void setPending(QList<PendingApproval> pending);
    void clearPending() override { setPending({}); }
    void setRequested(const std::optional<QString> &requested);

    // Each completion runs once, on the main thread, after the store was updated.
    void fetchPending(std::function<void()> done = {}) override;
    void fetchHostnames(std::function<void()> done = {});
    void fetchDelegations(std::function<void()> done = {});
    void fetchSightings(std::function<void(std::optional<QList<NewAppSighting>>)> done) override;
    void
    fetchConnectionLog(bool record, bool browsers,
                       std::function<void(std::optional<ConnectionLogSnapshot>)> done) override;
    // Hands fetched sightings to the review list of new apps.
    void reviewSightings(const QList<NewAppSighting> &sightings, Date now) override;
    void protectionDigest(std::function<void(std::optional<QString>)> done);
    void installProtection(const QByteArray &index, std::function<void(bool)> done);
    void answer(const PendingApproval &approval, bool allowed,
                std::optional<ApprovalAnswer::Scope> scope,
                std::function<void(Outcome)> done) override;

    // Answers every member of the group alike through the controller (which writes each
    // member's own rule once its answer returns) and carries the answer to the keys the
    // group covers that have not asked yet, stored at once. Returns the group's rule keys
    // (none for `once`). `organisationBlocked` are the identifiers an allow must skip.
    static QStringList answerGroup(FilterController &controller, const ApprovalGroup &group,
                                   bool allowed, ApprovalDuration duration, TrafficStore &traffic,
                                   const Explainer &explainer,
                                   const QSet<QString> &organisationBlocked, Date now);

Q_SIGNALS:
    void pendingChanged();
    void hostnamesChanged();
    void errorChanged();
    void unreachableChanged();
    void failingSinceChanged();
    void requestedChanged();
    void delegationsChanged();
    void changedChanged();

private:
    // The request path: the reply, or none after the failure was recorded.
    template<typename T>
    std::optional<T> received(Result<T> reply);
    void recordFailure(const QString &description);
    void recordSuccess();
    void setChanged(const std::optional<QString> &changed);
    void finishAnswer(const PendingApproval &approval, bool accepted,
                      std::function<void(Outcome)> done);

    const FilterServiceClient &m_client;
    const Clock &m_clock;
    NewAppReview *m_review = nullptr;
    QList<PendingApproval> m_pending;
    QMap<QString, QString> m_hostnames;
    std::optional<QString> m_error;
    bool m_unreachable = false;
    std::optional<Date> m_failingSince;
    std::optional<QString> m_requested;
    QList<DelegatedFlows> m_delegations;
    std::optional<QString> m_changed;
};

} // namespace zoradur
