#pragma once

#include <QMap>
#include <QString>

namespace zoradur {

// Named wake-up counters that show how often the app wakes while it should be idle. While the
// environment holds ZORADUR_IDLE_COUNTERS (any value), a line "idle-counters name=count ..."
// goes to the standard error stream every 60 seconds and the counts restart. Process-wide, so
// that every part of the app counts into the same table; safe from any thread.
namespace IdleCounters {

void count(const QString &name, qint64 by = 1);
// The counts so far, leaving the table empty.
[[nodiscard]] QMap<QString, qint64> takeAll();
// The report line of a table, names in ascending order, with its line feed.
[[nodiscard]] QByteArray reportLine(const QMap<QString, qint64> &counts);

} // namespace IdleCounters

} // namespace zoradur
