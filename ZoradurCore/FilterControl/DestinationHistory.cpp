#include "DestinationHistory.h"

#include "FilterControl/DayKey.h"
#include "FilterControl/HostHistoryFiles.h"
#include "FilterModel/BrowserApps.h"
#include "Models/Calendar.h"
#include "Models/LocalFiles.h"
#include "Models/Paths.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::DestinationHistory {

namespace {

// Keys starting with NUL never collide with row keys, which start with a day.
const QString lengthMark = u"\0n"_s;

QString rowKey(const QString &day, const QString &app, const QString &host)
{
    return day + u'|' + app + u'|' + host;
}

QString countKey(const QString &day, const QString &app)
{
    return u"\0c|"_s + day + u'|' + app;
}

void rebuild(const QList<DestinationRecord> &records, RecordIndex &index)
{
    index.clear();
    index.reserve(records.size() + 32);
    for (qsizetype position = 0; position < records.size(); ++position) {
        const DestinationRecord &record = records.at(position);
        // The first row with a key wins, also for duplicates read from a file.
        const QString key = rowKey(record.day, record.app, record.host);
        if (!index.contains(key))
            index.insert(key, position);
        ++index[countKey(record.day, record.app)];
    }
    index.insert(lengthMark, records.size());
}

} // namespace

bool isBrowser(const QList<std::optional<QString>> &identifiers)
{
    return std::any_of(identifiers.cbegin(), identifiers.cend(),
                       [](const std::optional<QString> &identifier) {
                           return identifier && BrowserApps::contains(*identifier);
                       });
}

void add(const QString &app, const QString &host, const std::optional<QString> &address,
         quint64 received, quint64 sent, Date at, QList<DestinationRecord> &records,
         RecordIndex &index, const Calendar &calendar)
{
    if (received == 0 && sent == 0)
        return;
    const QString day = dayKey(at, calendar);
    if (index.value(lengthMark, -1) != records.size())
        rebuild(records, index);

    QString chosen = host;
    if (!index.contains(rowKey(day, app, host))) {
        if (records.size() >= recordCap || index.contains(rowKey(day, app, QString()))
            || index.value(countKey(day, app)) >= rowsPerAppAndDay)
            chosen.clear();
    }
    const bool storesAddress = !chosen.isEmpty() && address && *address != chosen;

    if (const auto found = index.constFind(rowKey(day, app, chosen)); found != index.cend()) {
        DestinationRecord &row = records[*found];
        row.received = saturatingAdd(row.received, received);
        row.sent = saturatingAdd(row.sent, sent);
        if (at >= row.last)
            row.last = at;
        if (!row.address && storesAddress)
            row.address = address;
        return;
    }
    records.append({day, app, chosen, storesAddress ? address : std::nullopt, received, sent, at});
    index.insert(rowKey(day, app, chosen), records.size() - 1);
    ++index[countKey(day, app)];
    index.insert(lengthMark, records.size());
}

bool prune(QList<DestinationRecord> &records, Date now, const Calendar &calendar)
{
    const std::optional<Date> first =
        calendar.addingDays(calendar.startOfDay(now), -(retentionDays - 1));
    if (!first)
        return false;
    const QString cutoff = dayKey(*first, calendar);
    return records.removeIf([&cutoff](const DestinationRecord &record) {
        return record.day < cutoff;
    }) > 0;
}

QList<DestinationTotal> totals(const QList<DestinationRecord> &records, const QString &app,
                               int days, Date now, const Calendar &calendar)
{
    const std::optional<Date> first = calendar.addingDays(calendar.startOfDay(now), 1 - days);
    if (!first)
        return {};
    const QString firstDay = dayKey(*first, calendar);

    QHash<QString, DestinationTotal> byHost;
    QHash<QString, QSet<QString>> daysByHost;
    for (const DestinationRecord &record : records) {
        if (record.app != app || record.day < firstDay)
            continue;
        auto entry = byHost.find(record.host);
        if (entry == byHost.end())
            entry = byHost.insert(record.host, DestinationTotal{record.host, 0, 0, 0, record.last});
        entry->received = saturatingAdd(entry->received, record.received);
        entry->sent = saturatingAdd(entry->sent, record.sent);
        entry->last = std::max(entry->last, record.last);
        daysByHost[record.host].insert(record.day);
    }
    QList<DestinationTotal> result;
    result.reserve(byHost.size());
    for (DestinationTotal &total : byHost) {
        total.days = daysByHost.value(total.host).size();
        result.append(total);
    }
    std::sort(result.begin(), result.end(),
              [](const DestinationTotal &a, const DestinationTotal &b) {
                  if (a.total() != b.total())
                      return a.total() > b.total();
                  return a.host < b.host;
              });
    return result;
}

qsizetype forget(const QString &app, QList<DestinationRecord> &records)
{
    return records.removeIf([&app](const DestinationRecord &record) { return record.app == app; });
}

qsizetype apply(const HistoryAction &action, QList<DestinationRecord> &records, Date now,
                const Calendar &calendar)
{
    if (const HostMatch *match = std::get_if<HostMatch>(&action)) {
        return records.removeIf([match](const DestinationRecord &record) {
            return (!record.host.isEmpty() && match->matches(record.host))
                || (record.address && match->matches(*record.address));
        });
    }
    const std::optional<Date> start =
        historyRangeStart(std::get<HistoryRange>(action), now, calendar);
    return records.removeIf(
        [&start](const DestinationRecord &record) { return !start || record.last >= *start; });
}

Result<void> write(const QList<DestinationRecord> &records, qint64 version, const QString &path)
{
    if (records.isEmpty())
        return HostHistoryFiles::removeIfPresent(path);
    if (const Result<void> folder = Paths::ensureFolder(QFileInfo(path).absolutePath()); !folder)
        return folder;
    const Result<QByteArray> bytes =
        json::encodeBytes(DestinationHistoryFile{version, records}, fileCoding);
    if (!bytes)
        return Result<void>::failure(bytes.message());
    return LocalFiles::writeAtomically(path, *bytes);
}

Result<qsizetype> applyToFile(const HistoryAction &action, const QString &path, Date now,
                              const Calendar &calendar)
{
    const FileRead read = LocalFiles::read(path);
    if (read.status == FileRead::Status::missing)
        return qsizetype(0);
    if (read.status == FileRead::Status::failed)
        return Result<qsizetype>::failure(read.error);
    Result<DestinationHistoryFile> file =
        json::decodeBytes<DestinationHistoryFile>(read.bytes, fileCoding);
    if (!file)
        return Result<qsizetype>::failure(file.message());
    const qsizetype removed = apply(action, file->records, now, calendar);
    if (removed > 0) {
        if (const Result<void> written = write(file->records, file->version, path); !written)
            return Result<qsizetype>::failure(written.message());
    }
    return removed;
}

} // namespace zoradur::DestinationHistory
