#pragma once

#include <QList>
#include <QString>

namespace zoradur {

// The plain text order files and rule lists use: Unicode scalar values, case-sensitive, no
// locale rules. UTF-16 order differs from it above the surrogates, so it is not QString's <.
namespace TextOrder {

bool less(const QString &a, const QString &b);
// The same, after bringing both texts to their composed (NFC) form.
bool composedLess(const QString &a, const QString &b);
QList<QString> sorted(QList<QString> texts);

} // namespace TextOrder

} // namespace zoradur
