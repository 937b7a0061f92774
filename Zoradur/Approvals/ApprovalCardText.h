#pragma once

#include "Explainer/ExplainerDatabase.h"
#include "FilterModel/ApprovalAnswer.h"
#include "FilterModel/PendingApproval.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

struct ApprovalGroup;
struct ApprovalItem;

// The words of the approvals window's card: warnings, what the app is, who signed it, where it
// wants to go, and the help of the scope choice. Pure functions over the item.
namespace ApprovalCardText {

// One line of the card, with the look the card gives it.
struct Line
{
    enum class Tone { plain, pale, warning, failure };

    QString text;
    QString symbol; // none: a text line
    Tone tone = Tone::plain;
    // A file path: one line, cut in the middle, selectable.
    bool isPath = false;

    bool operator==(const Line &) const = default;
};

// Zero, one or two: new destinations joined the request; an agent asked for it.
[[nodiscard]] QList<Line> warnings(const ApprovalItem &item, const std::optional<QString> &changed,
                                   const std::optional<QString> &requested);
// What the app is, and what breaks if it is blocked.
[[nodiscard]] QList<Line> groupDescription(const ApprovalGroup &group);
// Signature (only where the system signs programs), path, the processes and the hosts.
[[nodiscard]] QList<Line> identity(const ApprovalGroup &group, bool codeSigning);
// Whether a group that has a description shows its identity lines too: when a signature is
// not valid, which on a system without code signing is every app.
[[nodiscard]] bool showsIdentity(const ApprovalGroup &group);
// The verdict, "Part of macOS" or the developer, and how many processes; joined with " · ".
[[nodiscard]] QString subtitle(const ApprovalGroup &group);
[[nodiscard]] QString verdictTitle(ExplainerVerdict verdict);
// The sentence for an app the explainer knows nothing about.
[[nodiscard]] QString unknownApp();

// The hosts of a group, each once, sorted; of a site, each once in order.
[[nodiscard]] QStringList groupHosts(const ApprovalGroup &group);
[[nodiscard]] QStringList siteHosts(const PendingApproval &approval);
// The app's name: the application that holds its executable, else its process.
[[nodiscard]] QString appName(const PendingApproval &approval);
[[nodiscard]] QString newSite(const PendingApproval &approval);

[[nodiscard]] QString scopeTitle(ApprovalAnswer::Scope scope, qsizetype hostCount,
                                 const QString &site);
[[nodiscard]] QString scopeHelp(ApprovalAnswer::Scope scope, qsizetype hostCount,
                                const QString &site);
// The tip of the caret beside Allow or Block.
[[nodiscard]] QString caretHelp(bool site, bool allow);

} // namespace ApprovalCardText

} // namespace zoradur
