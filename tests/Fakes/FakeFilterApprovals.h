#pragma once

#include "FilterControl/FilterApprovals.h"

#include <functional>

namespace zoradur::test {

// Keeps a pending list and records what the controller asked; fetches and answers wait until
// the test completes them.
class FakeFilterApprovals final : public FilterApprovals
{
public:
    QList<PendingApproval> pending() const override { return pendingList; }
    void clearPending() override
    {
        pendingList.clear();
        ++clears;
    }
    void fetchPending(std::function<void()> done) override
    {
        ++pendingFetches;
        pendingDone = std::move(done);
    }
    void fetchConnectionLog(bool record, bool browsers,
                            std::function<void(std::optional<ConnectionLogSnapshot>)> done) override
    {
        logRequests.append({record, browsers});
        logDone = std::move(done);
    }
    void fetchSightings(std::function<void(std::optional<QList<NewAppSighting>>)> done) override
    {
        ++sightingFetches;
        sightingsDone = std::move(done);
    }
    void reviewSightings(const QList<NewAppSighting> &sightings, Date) override
    {
        reviewed += sightings;
    }
    void answer(const PendingApproval &approval, bool allowed,
                std::optional<ApprovalAnswer::Scope> scope,
                std::function<void(Outcome)> done) override
    {
        answers.append(ApprovalAnswer::to(approval, allowed, scope));
        answerDone = std::move(done);
    }

    // Runs a waiting completion once.
    template<typename Done, typename... Args>
    static void complete(Done &done, Args &&...args)
    {
        if (auto run = std::exchange(done, nullptr))
            run(std::forward<Args>(args)...);
    }

    QList<PendingApproval> pendingList;
    int clears = 0;
    int pendingFetches = 0;
    int sightingFetches = 0;
    QList<std::pair<bool, bool>> logRequests;
    QList<NewAppSighting> reviewed;
    QList<ApprovalAnswer> answers;
    std::function<void()> pendingDone;
    std::function<void(std::optional<ConnectionLogSnapshot>)> logDone;
    std::function<void(std::optional<QList<NewAppSighting>>)> sightingsDone;
    std::function<void(Outcome)> answerDone;
};

} // namespace zoradur::test
