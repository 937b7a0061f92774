#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace zoradur {

// Reads an XML property list into Qt values: dict → QVariantMap, array → QVariantList,
// string → QString, integer → qint64, real → double, true/false → bool, date → QString as
// written, data → QByteArray. Anything malformed gives none; the reader resolves no external
// entities.
namespace PropertyListReader {

[[nodiscard]] std::optional<QVariant> read(const QByteArray &bytes);

} // namespace PropertyListReader

} // namespace zoradur
