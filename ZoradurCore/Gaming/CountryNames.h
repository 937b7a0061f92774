#pragma once

#include <QString>

namespace zoradur {

// The flag emoji of a two-letter country code: its two regional indicator letters. Anything
// but two ASCII letters gives an empty text.
[[nodiscard]] QString countryFlag(const QString &code);

// The region's name in the person's language; the code itself when the language has no name
// for it.
[[nodiscard]] QString regionName(const QString &code);

} // namespace zoradur
