#pragma once

#include <QString>

namespace zoradur {

// The file manager's order of names in the person's language: numbers in names by value
// ("app2" before "app10"), letters before case and accents. Negative, zero or positive.
[[nodiscard]] int compareNames(const QString &a, const QString &b);

} // namespace zoradur
