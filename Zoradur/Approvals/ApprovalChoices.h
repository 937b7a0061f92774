#pragma once

#include "Kit/MenuChoices.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

struct ApprovalGroup;
struct PendingApproval;

// What the caret beside Allow or Block offers for the card's item, in menu order, each row
// with the action the approvals window runs for it.
namespace ApprovalChoices {

inline constexpr auto once = "once";
inline constexpr auto hour = "hour";
inline constexpr auto untilQuit = "untilQuit";
inline constexpr auto developer = "developer";
inline constexpr auto allPlatform = "allPlatform";
inline constexpr auto allWaiting = "allWaiting";

struct GroupContext
{
    // The members of the groups of the platform maker's software waiting in a profile that
    // does not let it in, where the platform has such software; else 0.
    qsizetype platformMembers = 0;
    // How many app approvals wait in all (site questions not counted).
    qsizetype waitingApps = 0;
};

[[nodiscard]] QList<MenuChoices::Choice> group(const ApprovalGroup &group, bool allow,
                                               const GroupContext &context);
[[nodiscard]] QList<MenuChoices::Choice> site(bool allow);
// The one member a group answers for alone ("until it quits", "everything from"): a group of
// one app that is no system feature.
[[nodiscard]] const PendingApproval *singleMember(const ApprovalGroup &group);

} // namespace ApprovalChoices

} // namespace zoradur
