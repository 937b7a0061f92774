#pragma once

#include "Approvals/ApprovalGroup.h"
#include "FilterModel/PendingApproval.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>

namespace zoradur {

struct SavedPreferences;

// One thing the approvals window asks about: the held app connections of one app or system
// feature (a group), or one app's request to reach a new site.
struct ApprovalItem
{
    std::variant<ApprovalGroup, PendingApproval> value;

    bool isGroup() const { return std::holds_alternative<ApprovalGroup>(value); }
    const ApprovalGroup *group() const { return std::get_if<ApprovalGroup>(&value); }
    const PendingApproval *site() const { return std::get_if<PendingApproval>(&value); }
    // The group's id, or the site approval's id (its app and site).
    QString id() const;
    // Whether an agent's or the command line's request names this item: by an app, or by an
    // approval id of it.
    [[nodiscard]] bool matches(const QString &requested) const;

    bool operator==(const ApprovalItem &) const = default;
};

// What the approvals window shows, worked out afresh from the live stores every time any of
// them changes; only the window's `seen` ids outlive it.
struct ApprovalSnapshot
{
    // The groups left to the person (not being decided, not settled), in group order.
    QList<ApprovalGroup> groups;
    // Those groups, then every site question in pending order.
    QList<ApprovalItem> items;
    std::optional<ApprovalItem> current;
    // Groups of the platform maker's software, when the profile does not already let it in.
    QList<ApprovalGroup> appleGroups;
    // Where the current item stands among all items this window has shown.
    int index = 0;
    int total = 0;
    // The goal question instead of the card.
    bool askGoal = false;
    // "Decide the rest for me" may be offered.
    bool canDecide = false;

    struct Inputs
    {
        // Every group of the pending list (ApprovalGroup::make) and the list itself.
        QList<ApprovalGroup> allGroups;
        QList<PendingApproval> pending;
        std::optional<QString> requested;
        QSet<QString> deciding;
        QSet<QString> settled;
        QSet<QString> goalSkipped;
        // The decider's chosen model can answer now.
        bool deciderAvailable = false;
        QSet<QString> seen;
    };

    [[nodiscard]] static ApprovalSnapshot make(const Inputs &inputs,
                                               const SavedPreferences &preferences);

    QStringList itemIDs() const;
    // Every member of the groups left, group by group: what the bulk answers cover.
    QList<PendingApproval> waitingApps() const;
};

// The paging indicator: a dot per item up to 15 items, else a bar filled to the current item.
namespace ProgressDots {

inline constexpr int mostDots = 15;

enum class Dot { past, current, future };

[[nodiscard]] bool isBar(int total);
// The bar's filled share, 0…1.
[[nodiscard]] double barFraction(int index, int total);
// One dot per place 1 … max(total, 1).
[[nodiscard]] QList<Dot> dots(int index, int total);
// "2 of 10", for screen readers.
[[nodiscard]] QString accessibleText(int index, int total);

} // namespace ProgressDots

} // namespace zoradur
