#include "ApprovalCardText.h"

#include "ApprovalSnapshot.h"
#include "Approvals/ApprovalGroup.h"
#include "FilterControl/DeveloperName.h"
#include "FilterModel/ProfileRuleIdentity.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::ApprovalCardText {

namespace {

using Tone = Line::Tone;
using Scope = ApprovalAnswer::Scope;

QString tr(const char *text, const char *comment = nullptr, int n = -1)
{
    return QCoreApplication::translate("ApprovalCard", text, comment, n);
}

std::optional<QString> hostOf(const PendingApproval::Destination &destination)
{
    return destination.host ? destination.host : destination.address;
}

void appendHosts(const PendingApproval &approval, QStringList &hosts)
{
    for (const PendingApproval::Destination &destination : approval.destinations) {
        if (const std::optional<QString> host = hostOf(destination); host && !hosts.contains(*host))
            hosts.append(*host);
    }
}

Line signedLine(const QString &text)
{
    return {text, u"checkmark.seal.fill"_s, Tone::pale, false};
}

Line invalidSignature()
{
    return {tr("Signature not valid"), u"xmark.seal.fill"_s, Tone::failure, false};
}

std::optional<Line> pathLine(const PendingApproval &member)
{
    if (!member.path)
        return std::nullopt;
    return Line{*member.path, QString(), Tone::pale, true};
}

} // namespace

QList<Line> warnings(const ApprovalItem &item, const std::optional<QString> &changed,
                     const std::optional<QString> &requested)
{
    QList<PendingApproval> approvals;
    if (const ApprovalGroup *group = item.group())
        approvals = group->members;
    else
        approvals = {*item.site()};
    QList<Line> lines;
    if (changed && std::any_of(approvals.cbegin(), approvals.cend(),
                               [&changed](const PendingApproval &a) { return a.id() == *changed; }))
        lines.append({tr("New destinations joined this request while it was open. Check them, "
                         "then answer again."),
                      u"exclamationmark.triangle.fill"_s, Tone::warning, false});
    if (requested
        && std::any_of(approvals.cbegin(), approvals.cend(), [&requested](const PendingApproval &a) {
               return a.app == *requested || a.id() == *requested;
           }))
        lines.append({tr("An agent or the command line asked to allow this app. Allow it only if "
                         "you expected that."),
                      u"terminal"_s, Tone::warning, false});
    return lines;
}

QList<Line> groupDescription(const ApprovalGroup &group)
{
    QList<Line> lines;
    if (group.summary)
        lines.append({*group.summary, QString(), Tone::plain, false});
    if (group.breaks)
        lines.append({tr("If you block it: ", "Approval window: what stops working; a sentence follows")
                          + *group.breaks,
                      QString(), Tone::pale, false});
    return lines;
}

QList<Line> identity(const ApprovalGroup &group, bool codeSigning)
{
    QList<Line> lines;
    const QList<PendingApproval> &members = group.members;
    if (members.size() == 1) {
        const PendingApproval &member = members.first();
        // Where programs are not signed, a record's missing signature says nothing: no line.
        if (codeSigning) {
            if (!member.signatureValid)
                lines.append(invalidSignature());
            else if (ApprovalGrouping::isAppleProcess(member))
                lines.append(signedLine(tr("Signed by Apple", "Approval window: part of macOS")));
            else if (member.team)
                lines.append(signedLine(
                    tr("Signed by %1", "Approval window: the developer who signed an app")
                        .arg(DeveloperName::displayName(member.signer, member.team))));
            else
                lines.append(signedLine(tr("Valid signature")));
        }
        if (const auto path = pathLine(member))
            lines.append(*path);
    } else if (!members.isEmpty()) {
        const auto invalid =
            std::find_if(members.cbegin(), members.cend(),
                         [](const PendingApproval &member) { return !member.signatureValid; });
        if (invalid != members.cend()) {
            if (codeSigning)
                lines.append(invalidSignature());
            if (const auto path = pathLine(*invalid))
                lines.append(*path);
        }
        QStringList processes;
        for (const PendingApproval &member : members)
            processes.append(member.process);
        lines.append({QLocale().createSeparatedList(processes), QString(), Tone::pale, false});
    }
    const QStringList hosts = groupHosts(group);
    if (hosts.size() == 1)
        lines.append({tr("Wants %1", "Approval window: the host an app tried; a host name")
                          .arg(hosts.first()),
                      QString(), Tone::pale, false});
    else if (hosts.size() > 1)
        lines.append({tr("Wants %1 and %2 more",
                         "Approval window: hosts an app tried; a host name and a count")
                          .arg(hosts.first(), QString::number(hosts.size() - 1)),
                      QString(), Tone::pale, false});
    return lines;
}

bool showsIdentity(const ApprovalGroup &group)
{
    if (!group.summary && !group.breaks)
        return true;
    return std::any_of(group.members.cbegin(), group.members.cend(),
                       [](const PendingApproval &member) { return !member.signatureValid; });
}

QString subtitle(const ApprovalGroup &group)
{
    QStringList parts;
    if (group.verdict)
        parts.append(verdictTitle(*group.verdict));
    if (group.apple) {
        parts.append(tr("Part of macOS", "Approval window: Apple ships this with macOS"));
    } else if (!group.members.isEmpty() && group.members.first().team) {
        const PendingApproval &first = group.members.first();
        parts.append(DeveloperName::displayName(first.signer, first.team));
    }
    if (group.members.size() > 1)
        parts.append(tr("%1 processes", "Approval window: how many processes one group covers")
                         .arg(group.members.size()));
    parts.removeAll(QString());
    return parts.join(u" · "_s);
}

QString verdictTitle(ExplainerVerdict verdict)
{
    switch (verdict) {
    case ExplainerVerdict::safe:
        return QCoreApplication::translate("ExplainerVerdict", "Safe to block");
    case ExplainerVerdict::caution:
        return QCoreApplication::translate("ExplainerVerdict", "Block with care");
    case ExplainerVerdict::avoid:
        return QCoreApplication::translate("ExplainerVerdict", "Don’t block");
    }
    return {};
}

QString unknownApp()
{
    return tr("Zoradur doesn’t know this one. Allow it only if you recognise it.",
              "Approval window: an app with no built-in description");
}

QStringList groupHosts(const ApprovalGroup &group)
{
    QStringList hosts;
    for (const PendingApproval &member : group.members)
        appendHosts(member, hosts);
    std::sort(hosts.begin(), hosts.end());
    return hosts;
}

QStringList siteHosts(const PendingApproval &approval)
{
    QStringList hosts;
    appendHosts(approval, hosts);
    return hosts;
}

QString appName(const PendingApproval &approval)
{
    if (approval.path) {
        if (const std::optional<QString> bundle =
                ProfileRuleIdentity::enclosingAppPath(*approval.path))
            return QFileInfo(*bundle).completeBaseName();
    }
    return approval.process;
}

QString newSite(const PendingApproval &approval)
{
    //: Approval window: a prompt about a new destination of an app, e.g. New site: example.com
    return tr("New site: %1").arg(approval.site.value_or(QString()));
}

QString scopeTitle(Scope scope, qsizetype hostCount, const QString &site)
{
    switch (scope) {
    case Scope::host:
        return hostCount == 1 ? tr("This host", "Approval scope: only the host shown")
                              : tr("These hosts", "Approval scope: only the hosts shown");
    case Scope::domain:
        //: Approval scope: the site and its subdomains, e.g. All of example.com
        return tr("All of %1").arg(site);
    case Scope::anywhere:
        return tr("Anywhere", "Approval scope: every destination; the app stops asking");
    }
    return {};
}

QString scopeHelp(Scope scope, qsizetype hostCount, const QString &site)
{
    switch (scope) {
    case Scope::host:
        return hostCount == 1
            ? tr("Saves a rule for this exact host; its other subdomains still ask.")
            : tr("Saves a rule for each host shown; other subdomains still ask.");
    case Scope::domain:
        return tr("Saves a rule for %1 and every subdomain of it.").arg(site);
    case Scope::anywhere:
        return tr("Allow stops asking about this app’s destinations; Block blocks the app.");
    }
    return {};
}

QString caretHelp(bool site, bool allow)
{
    if (site)
        return allow ? tr("Allow once or for an hour", "Tooltip on the caret beside Allow")
                     : tr("Block once or for an hour", "Tooltip on the caret beside Block");
    return allow ? tr("Allow once, for an hour, or more", "Tooltip on the caret beside Allow")
                 : tr("Block once, for an hour, or more", "Tooltip on the caret beside Block");
}

} // namespace zoradur::ApprovalCardText
