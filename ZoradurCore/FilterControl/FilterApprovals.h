#pragma once

#include "FilterModel/ApprovalAnswer.h"
#include "FilterModel/ConnectionLogSnapshot.h"
#include "FilterModel/NewAppSighting.h"
#include "FilterModel/PendingApproval.h"
#include "Models/Date.h"

#include <QList>

#include <functional>
#include <optional>

namespace zoradur {

// What the filter controller asks of the approval center: the held connections it keeps,
// the fetches its poll starts, the answers it sends and the review list of new apps. Every
// completion runs later, once, on the main thread.
class FilterApprovals
{
public:
    enum class Outcome { accepted, refused, unreachable };

    virtual ~FilterApprovals() = default;

    virtual QList<PendingApproval> pending() const = 0;
    virtual void clearPending() = 0;
    // Refreshes `pending` from the filter.
    virtual void fetchPending(std::function<void()> done) = 0;
    // None when the filter could not be asked or its answer not read.
    virtual void
    fetchConnectionLog(bool record, bool browsers,
                       std::function<void(std::optional<ConnectionLogSnapshot>)> done) = 0;
    virtual void fetchSightings(std::function<void(std::optional<QList<NewAppSighting>>)> done) = 0;
    // Adds fetched sightings to the review list of new apps.
    virtual void reviewSightings(const QList<NewAppSighting> &sightings, Date now) = 0;
    virtual void answer(const PendingApproval &approval, bool allowed,
                        std::optional<ApprovalAnswer::Scope> scope,
                        std::function<void(Outcome)> done) = 0;
};

} // namespace zoradur
