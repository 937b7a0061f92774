#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace zoradur {

// Rules that allow or block every app signed by one developer team. They live in the policy's
// per-app rule table under "team:" and the ten-character team identifier.
namespace DeveloperRule {

inline constexpr QStringView prefix = u"team:";
inline constexpr qsizetype teamLength = 10;

// "team:" and the text, unchecked.
QString key(QStringView team);
// The team identifier of a developer-rule key, or none when the key is not one.
std::optional<QString> team(QStringView key);
// Exactly ten characters, each an upper-case letter A to Z or a digit.
bool valid(QStringView team);
// Whether a developer-wide choice may be offered for this app: a valid team, and not one of
// the system's own apps.
bool eligible(QStringView identifier, const std::optional<QString> &team);

} // namespace DeveloperRule

// True when some character is neither an upper-case letter A to Z nor a digit. Checked before
// a team identifier goes into a code-signing requirement, where any other character could
// change the requirement's meaning.
bool hasNonTeamCharacter(QStringView text);

} // namespace zoradur
