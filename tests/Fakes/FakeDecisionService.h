#pragma once

#include "Approvals/ApprovalGroup.h"
#include "Approvals/DecisionService.h"

#include <QStringList>

#include <optional>

namespace zoradur::test {

// The decision service as its callers see it: records what it is asked and answers when the
// test says (`reply`), or at once with `scripted`. Never reaches a network.
class FakeDecisionService final : public DecisionService
{
public:
    struct Asked
    {
        QStringList groups; // the groups' ids, in order
        QString goal;
        DeciderProvider provider;
    };

    FakeDecisionService(QNetworkAccessManager &network, const Keychain &keychain)
        : DecisionService(network, keychain, {})
    {
    }

    void decide(const QList<ApprovalGroup> &groups, const QString &goal, DeciderProvider provider,
                Done done) override
    {
        QStringList ids;
        for (const ApprovalGroup &group : groups)
            ids.append(group.id);
        asked.append({ids, goal, provider});
        if (scripted)
            return done(*scripted);
        waiting = std::move(done);
    }

    // Answers the question that waits.
    void reply(Result<Verdicts> result)
    {
        if (auto done = std::exchange(waiting, nullptr))
            done(std::move(result));
    }

    QList<Asked> asked;
    std::optional<Result<Verdicts>> scripted;
    Done waiting;
};

} // namespace zoradur::test
