#pragma once

#include <QByteArray>
#include <QJsonValue>

namespace zoradur {

// The bytes of a file people read and edit: pretty-printed, keys sorted at every level,
// slashes left as they are, integers written as integers.
QByteArray prettySortedJSON(const QJsonValue &value);

} // namespace zoradur
