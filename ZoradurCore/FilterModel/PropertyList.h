#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace zoradur {

// Reads values of the dictionaries the app hands to the filter. A value of another type than
// the one asked for reads as none, so every caller can fall back to its default. Booleans are
// only booleans and numbers only numbers: a flag is no number, and neither is a numeric text.
namespace PropertyList {

[[nodiscard]] bool isNumber(const QVariant &value);

[[nodiscard]] std::optional<bool> boolean(const QVariant &value);
[[nodiscard]] std::optional<double> number(const QVariant &value);
[[nodiscard]] std::optional<QString> text(const QVariant &value);
[[nodiscard]] std::optional<QVariantMap> dictionary(const QVariant &value);
// A list is of texts only when every element is one.
[[nodiscard]] std::optional<QStringList> texts(const QVariant &value);
// The whole number a number holds, when it holds one that fits in 64 bits unsigned.
[[nodiscard]] std::optional<quint64> unsigned64(const QVariant &value);

// The same keys with values of the same types, compared element by element. Stricter than
// QVariant's equality, which finds true equal to 1 although the two read differently here.
[[nodiscard]] bool identical(const QVariant &a, const QVariant &b);
[[nodiscard]] bool identical(const QVariantMap &a, const QVariantMap &b);

} // namespace PropertyList

} // namespace zoradur
