#pragma once

#include "Models/Date.h"
#include "Models/UsageEntry.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// Whether a list of usage rows is known to be sorted by date, oldest first. Sorted rows are
// searched by bisection; rows in any order are scanned whole.
enum class RowOrder { any, byDate };

// The bytes recorded in the interval [start, end): on one network or on all, by one app or
// by all, received plus sent or sent only. A row without a network key never counts for a
// given network. An app's sent share is its recorded sent bytes or, in rows that did not
// record them, its bytes in the row's own sent proportion; either way never more than the
// app's bytes in the row.
[[nodiscard]] quint64 usageInInterval(const QList<UsageEntry> &rows, RowOrder order,
                                      DateInterval interval,
                                      const std::optional<QString> &networkKey,
                                      const std::optional<QString> &app, bool uploadOnly);

} // namespace zoradur
