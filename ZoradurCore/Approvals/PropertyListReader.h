#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace zoradur {

// Reads a property list, XML or binary, into Qt values: dict → QVariantMap, array →
// QVariantList, string → QString, integer → qint64, real → double, true/false → bool,
// data → QByteArray; a date is read as its text (XML) or its seconds (binary). Anything
// malformed gives none; the XML reader resolves no external entities.
namespace PropertyListReader {

[[nodiscard]] std::optional<QVariant> read(const QByteArray &bytes);

} // namespace PropertyListReader

} // namespace zoradur
