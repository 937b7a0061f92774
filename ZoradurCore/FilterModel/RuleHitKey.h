#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

namespace zoradur {

// The texts that name the rule behind a verdict, so that the app can count how often each
// rule fires. The filter builds them where it counts and the app keys its counts by them.
namespace RuleHitKey {

inline constexpr QStringView timedPrefix = u"timed:";

// A temporary rule stored under `key` in the profile's policy.
[[nodiscard]] QString timed(const QString &profile, const QString &key);
// An app rule stored under `key` in the profile's policy; a developer-team rule's key is
// "team:" and the team.
[[nodiscard]] QString app(const QString &profile, const QString &key);
// A connection rule, by its identifier in upper case.
[[nodiscard]] QString destination(const QUuid &ruleID);
// An entry of the person's block list.
[[nodiscard]] QString blocked(const QString &entry);
// A subscribed block list.
[[nodiscard]] QString subscription(const QString &list);

} // namespace RuleHitKey

} // namespace zoradur
