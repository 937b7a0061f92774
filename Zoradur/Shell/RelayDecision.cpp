#include "RelayDecision.h"

#include "Approvals/ApprovalCenter.h"
#include "FilterControl/FilterController.h"
#include "FilterModel/ApprovalAnswer.h"
#include "FilterModel/ApprovalDuration.h"
#include "Relay/RelayAnswers.h"
#include "Traffic/TrafficStore.h"

#include <QPointer>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::RelayDecision {

namespace {

// At most four pieces: the last keeps any further "|".
QStringList pieces(const QString &text)
{
    QStringList result;
    qsizetype from = 0;
    while (result.size() < 3) {
        const qsizetype bar = text.indexOf(u'|', from);
        if (bar < 0)
            break;
        result.append(text.mid(from, bar - from));
        from = bar + 1;
    }
    result.append(text.mid(from));
    return result;
}

std::optional<PendingApproval> find(const QList<PendingApproval> &pending, const QStringList &words)
{
    if (auto byID = RelayAnswers::approvalByID(pending, words))
        return byID;
    if (auto whole = RelayAnswers::approvalByAppWithoutSite(pending, words))
        return whole;
    return RelayAnswers::approvalByApp(pending, words);
}

void block(const PendingApproval &approval, const QString &options, TrafficStore &traffic,
           FilterController &filter)
{
    const QStringList parts = options.split(u',');
    const QString word = parts.value(0);
    const std::optional<ApprovalAnswer::Scope> scope = parts.size() >= 2
        ? fromRawValue<ApprovalAnswer::Scope>(parts.at(1))
        : std::nullopt;
    const std::optional<ApprovalDuration> duration = ApprovalDurations::fromWord(word);
    // Any other word that reads as a whole number is minutes, kept within a day.
    static const QRegularExpression whole(u"^[+-]?[0-9]+$"_s);
    std::optional<int> minutes;
    bool isNumber = false;
    const long long number = word.toLongLong(&isNumber, 10);
    if (!duration && isNumber && whole.match(word).hasMatch())
        minutes = RelayAnswers::clampAwakeMinutes(number);
    if (approval.site) {
        filter.decideDestinations(approval, false, scope.value_or(ApprovalAnswer::Scope::domain),
                                  duration.value_or(ApprovalDuration::forever),
                                  duration ? std::nullopt : minutes, traffic);
    } else if (duration) {
        filter.decideApproval(approval, false, *duration, traffic);
    } else {
        filter.ruleFromApproval(approval, false, minutes, traffic);
    }
}

} // namespace

void answer(const QString &text, TrafficStore *traffic, FilterController *filter,
            ApprovalCenter *approvals, QObject *context, Reply done)
{
    const QStringList words = pieces(text);
    if (words.size() != 4 || words.at(0) != "decide"_L1 || !traffic || !filter || !approvals
        || (words.at(1) != "allow"_L1 && words.at(1) != "block"_L1))
        return done(std::nullopt);
    // The list is the filter's current one, fetched just before the search.
    approvals->fetchPending([traffic = QPointer<TrafficStore>(traffic),
                             filter = QPointer<FilterController>(filter),
                             approvals = QPointer<ApprovalCenter>(approvals),
                             context = QPointer<QObject>(context), words, done] {
        if (!context || !approvals)
            return done(std::nullopt);
        const std::optional<PendingApproval> approval = find(approvals->pending(), words);
        if (!approval)
            return done(R"({"decided":false})"_ba);
        if (words.at(1) == "allow"_L1) {
            // An agent or the command line never allows by itself: the person sees the
            // request in the approvals window and answers it there.
            approvals->setRequested(approval->id());
            return done(R"({"decided":false,"confirming":true})"_ba);
        }
        if (!traffic || !filter)
            return done(std::nullopt);
        block(*approval, words.at(3), *traffic, *filter);
        done(R"({"decided":true})"_ba);
    });
}

} // namespace zoradur::RelayDecision
