#pragma once

#include <QSet>
#include <QString>

namespace zoradur {

class UserDefaults;

// The one-time hints the person has seen, kept under "hints.seen" as a sorted list of names.
namespace Hints {

[[nodiscard]] QSet<QString> seen(const UserDefaults &defaults);
void saveSeen(UserDefaults &defaults, const QSet<QString> &names);
// Adds one name to the seen hints.
void markSeen(UserDefaults &defaults, const QString &name);

} // namespace Hints

} // namespace zoradur
