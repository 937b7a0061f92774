#include "ApprovalChoices.h"

#include "ApprovalCardText.h"
#include "Approvals/ApprovalGroup.h"
#include "FilterControl/DeveloperName.h"
#include "FilterModel/DeveloperRule.h"

#include <QCoreApplication>

namespace zoradur::ApprovalChoices {

namespace {

using Choice = MenuChoices::Choice;

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("ApprovalChoices", text, comment);
}

Choice row(const QString &title, const char *action)
{
    return {title, false, true, QString::fromLatin1(action)};
}

} // namespace

const PendingApproval *singleMember(const ApprovalGroup &group)
{
    if (group.feature || group.members.size() != 1)
        return nullptr;
    return &group.members.first();
}

QList<Choice> group(const ApprovalGroup &group, bool allow, const GroupContext &context)
{
    QList<Choice> choices{
        row(allow ? tr("Allow once") : tr("Block once"), once),
        row(allow ? tr("Allow for 1 hour") : tr("Block for 1 hour"), hour),
    };
    if (const PendingApproval *member = singleMember(group)) {
        const QString name = ApprovalCardText::appName(*member);
        choices.append(row((allow ? tr("Allow until %1 quits") : tr("Block until %1 quits")).arg(name),
                           untilQuit));
        if (DeveloperRule::eligible(member->app, member->team)) {
            const QString developerName = DeveloperName::displayName(member->signer, member->team);
            choices.append(Choice::line());
            choices.append(row((allow ? tr("Allow everything from %1")
                                      : tr("Block everything from %1"))
                                   .arg(developerName),
                               developer));
        }
    }
    if (allow && group.apple && context.platformMembers > 0) {
        choices.append(Choice::line());
        choices.append(row(tr("Allow all of macOS (%1 waiting)",
                              "Approval window menu: turn on Allow Apple software; a count")
                               .arg(context.platformMembers),
                           allPlatform));
    }
    if (context.waitingApps >= 2) {
        choices.append(Choice::line());
        choices.append(row(allow ? tr("Allow all waiting apps…") : tr("Block all waiting apps"),
                           allWaiting));
    }
    return choices;
}

QList<Choice> site(bool allow)
{
    return {
        row(allow ? tr("Allow once") : tr("Block once"), once),
        row(allow ? tr("Allow for 1 hour") : tr("Block for 1 hour"), hour),
    };
}

} // namespace zoradur::ApprovalChoices
