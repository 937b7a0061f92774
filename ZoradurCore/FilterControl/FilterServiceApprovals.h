#pragma once

#include "FilterControl/FilterApprovals.h"

#include <QObject>

namespace zoradur {

class FilterServiceClient;

// The controller's approvals straight over the filter's service: the held connections, the
// connection log, new apps and answers, with nothing kept beyond the pending list. It stands
// in until the approval center, which keeps the link's health and the review list of new
// apps, takes this place.
class FilterServiceApprovals final : public QObject, public FilterApprovals
{
    Q_OBJECT

public:
    // The client must outlive this object.
    explicit FilterServiceApprovals(const FilterServiceClient &client, QObject *parent = nullptr);

    QList<PendingApproval> pending() const override { return m_pending; }
    void clearPending() override { m_pending.clear(); }
    void fetchPending(std::function<void()> done) override;
    void
    fetchConnectionLog(bool record, bool browsers,
                       std::function<void(std::optional<ConnectionLogSnapshot>)> done) override;
    void fetchSightings(std::function<void(std::optional<QList<NewAppSighting>>)> done) override;
    // No review list is kept here.
    void reviewSightings(const QList<NewAppSighting> &, Date) override { }
    void answer(const PendingApproval &approval, bool allowed,
                std::optional<ApprovalAnswer::Scope> scope,
                std::function<void(Outcome)> done) override;

private:
    const FilterServiceClient &m_client;
    QList<PendingApproval> m_pending;
};

} // namespace zoradur
