#pragma once

#include <QString>

namespace zoradur {

// Comparisons that ignore letter case and diacritics, as a person reading names expects:
// "Café Hotspot" contains "cafe hot". Locale-independent.
namespace TextMatch {

// Case-folded, decomposed text without its combining marks.
QString folded(QStringView text);
bool contains(QStringView text, QStringView part);
bool equals(QStringView a, QStringView b);
// The order a file manager shows names in: letter case ignored, runs of digits compared by
// their value ("Tool 2" before "Tool 10"). Negative, zero or positive.
int finderCompare(QStringView a, QStringView b);

} // namespace TextMatch

} // namespace zoradur
