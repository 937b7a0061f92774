#pragma once

#include <QString>

namespace zoradur {

// Lengths of names and texts counted as a person counts characters: an accented letter or an
// emoji made of several code points is one.
namespace UserCharacters {

qsizetype count(const QString &text);
// The first `limit` characters (the whole text when it is not longer).
QString prefix(const QString &text, qsizetype limit);

} // namespace UserCharacters

} // namespace zoradur
