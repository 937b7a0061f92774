#pragma once

#include "FilterControl/DestinationHistorySettings.h"
#include "FilterControl/HistoryAction.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"
#include "Models/Result.h"
#include "Models/Saturating.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

class Calendar;

// One app's bytes to and from one host on one day. The overflow row of an app and day has an
// empty host.
struct DestinationRecord
{
    QString day;
    QString app;
    QString host;
    // The remote address, when the host is a name that differs from it.
    std::optional<QString> address;
    quint64 received = 0;
    quint64 sent = 0;
    // When the latest bytes of this row were counted.
    Date last;

    quint64 total() const { return saturatingAdd(received, sent); }
    bool operator==(const DestinationRecord &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"day", self.day);
        visit(u"app", self.app);
        visit(u"host", self.host);
        visit(u"address", self.address);
        visit(u"received", self.received);
        visit(u"sent", self.sent);
        visit(u"last", self.last);
    }
};

// The content of destination-history.json.
struct DestinationHistoryFile
{
    qint64 version = 1;
    QList<DestinationRecord> records;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"version", self.version);
        visit(u"records", self.records);
    }
};

// One host's sum over a span of days for one app.
struct DestinationTotal
{
    QString host;
    quint64 received = 0;
    quint64 sent = 0;
    // Distinct days with a row.
    qint64 days = 0;
    Date last;

    quint64 total() const { return saturatingAdd(received, sent); }
    bool operator==(const DestinationTotal &) const = default;
};

// Per-app, per-day destination history as a list of rows, and the operations on that list and
// its file. The store that feeds it from live traffic is DestinationHistoryStore.
namespace DestinationHistory {

inline constexpr int retentionDays = 30;
inline constexpr QStringView fileName = u"destination-history.json";
// From this many rows on, a host without a row of its own goes to the app's overflow row.
inline constexpr qsizetype recordCap = 80'000;
// An app with more rows than this on one day sends further new hosts to its overflow row.
inline constexpr qint64 rowsPerAppAndDay = 400;

// Row positions, rows per app and day, and the list length they were counted for. Kept by the
// owner of the list beside it; emptied whenever the list is replaced or pruned.
using RecordIndex = QHash<QString, qint64>;

// The file's dates are ISO-8601 texts.
inline constexpr json::Context fileCoding{DateCoding::iso8601};

// Whether any identifier (the app's, its bundle's) is a web browser's; a "process:" key names
// a browser by the executable of its Linux build.
[[nodiscard]] bool isBrowser(const QList<std::optional<QString>> &identifiers);

// Adds bytes for one app and host at a time, through the index.
void add(const QString &app, const QString &host, const std::optional<QString> &address,
         quint64 received, quint64 sent, Date at, QList<DestinationRecord> &records,
         RecordIndex &index, const Calendar &calendar);
// Removes rows older than today and the 29 days before it; says whether any went.
bool prune(QList<DestinationRecord> &records, Date now, const Calendar &calendar);
// Per-host totals of one app over the last `days` days, largest first, equal ones by host.
[[nodiscard]] QList<DestinationTotal> totals(const QList<DestinationRecord> &records,
                                             const QString &app, int days, Date now,
                                             const Calendar &calendar);
// Removes every row of the app; gives the number removed.
qsizetype forget(const QString &app, QList<DestinationRecord> &records);
// Removes what the action names; gives the number removed.
qsizetype apply(const HistoryAction &action, QList<DestinationRecord> &records, Date now,
                const Calendar &calendar);

// Writes the file atomically, or removes it when there are no rows.
[[nodiscard]] Result<void> write(const QList<DestinationRecord> &records, qint64 version,
                                 const QString &path);
// Applies the action to the file and gives the number removed; a missing file gives 0. A file
// that cannot be read or decoded fails and is left as it is.
[[nodiscard]] Result<qsizetype> applyToFile(const HistoryAction &action, const QString &path,
                                            Date now, const Calendar &calendar);

} // namespace DestinationHistory

} // namespace zoradur
