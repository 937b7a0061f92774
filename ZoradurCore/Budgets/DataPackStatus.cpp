#include "DataPackStatus.h"

#include "BudgetFormat.h"
#include "Models/Calendar.h"
#include "Models/Saturating.h"
#include "Models/TrafficFormat.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr double secondsPerDay = 86400;
constexpr auto unknownNetwork = "unknown"_L1;

// The rivals of each network key met in one computation, built on first use. Rows of one
// network usually follow one another, so the last key is checked before the table.
class Ownership
{
public:
    Ownership(const DataPack &pack, const QList<DataPack> &packs,
              const NetworkNameLookup &nameLookup, const Calendar &calendar)
        : m_pack(pack)
        , m_packs(packs)
        , m_nameLookup(nameLookup)
        , m_calendar(calendar)
    { }

    // Whether bytes on the network at the moment count for the pack.
    bool countsForPack(const std::optional<QString> &networkKey, Date date)
    {
        if (!networkKey || *networkKey == unknownNetwork)
            return false;
        if (!m_last || *networkKey != m_lastKey) {
            auto found = m_rivals.find(*networkKey);
            if (found == m_rivals.end())
                found = m_rivals.insert(
                    *networkKey,
                    DataPacks::rivals(*networkKey, m_nameLookup, m_packs, m_pack.id, m_calendar));
            m_lastKey = *networkKey;
            m_last = &found.value();
        }
        const std::optional<DataPacks::Rival> owner = DataPacks::owner(*m_last, date);
        return owner && owner->mine;
    }

private:
    const DataPack &m_pack;
    const QList<DataPack> &m_packs;
    const NetworkNameLookup &m_nameLookup;
    const Calendar &m_calendar;
    QHash<QString, QList<DataPacks::Rival>> m_rivals;
    QString m_lastKey;
    const QList<DataPacks::Rival> *m_last = nullptr;
};

void addRow(DataPackStatus::Sums &sums, const DataPackStatus::Window &window, Date date,
            quint64 bytes)
{
    sums.counted = saturatingAdd(sums.counted, bytes);
    if (window.countsFrom && date >= *window.countsFrom)
        sums.sinceCorrection = saturatingAdd(sums.sinceCorrection, bytes);
    if (date >= window.recentFrom)
        sums.recent = saturatingAdd(sums.recent, bytes);
}

DataPackStatus::RowScan scan(const QList<UsageEntry> &records, RowOrder order,
                             const DataPackStatus::Window &window, Ownership &ownership)
{
    DataPackStatus::RowScan result;
    if (window.upper <= window.countStart || records.isEmpty())
        return result;

    const auto visitInRange = [&](const UsageEntry &row) {
        if (row.date < window.recentFrom) {
            if (!result.prevBeforeRecent || row.date > *result.prevBeforeRecent)
                result.prevBeforeRecent = row.date;
        } else if (!result.firstInRecent || row.date < *result.firstInRecent) {
            result.firstInRecent = row.date;
        }
        if (ownership.countsForPack(row.networkKey, row.date))
            addRow(result.sums, window, row.date, row.total());
    };

    if (order == RowOrder::byDate) {
        auto row = std::lower_bound(
            records.cbegin(), records.cend(), window.countStart,
            [](const UsageEntry &entry, Date start) { return entry.date < start; });
        for (; row != records.cend() && row->date < window.upper; ++row)
            visitInRange(*row);
        if (row != records.cend())
            result.nextAfterUpper = row->date;
        return result;
    }

    for (const UsageEntry &row : records) {
        if (row.date < window.countStart)
            continue;
        if (row.date >= window.upper) {
            if (!result.nextAfterUpper || row.date < *result.nextAfterUpper)
                result.nextAfterUpper = row.date;
            continue;
        }
        visitInRange(row);
    }
    return result;
}

DataPackStatus::Sums withPending(DataPackStatus::Sums sums, const DataPackStatus::Window &window,
                                 const std::optional<QString> &pendingKey, quint64 pendingBytes,
                                 Date now, Ownership &ownership)
{
    if (!pendingKey || pendingBytes == 0 || now > window.finish || window.upper <= window.countStart
        || !ownership.countsForPack(pendingKey, now))
        return sums;
    if (now >= window.countStart)
        sums.counted = saturatingAdd(sums.counted, pendingBytes);
    if (window.countsFrom && now >= *window.countsFrom)
        sums.sinceCorrection = saturatingAdd(sums.sinceCorrection, pendingBytes);
    if (now >= window.recentFrom)
        sums.recent = saturatingAdd(sums.recent, pendingBytes);
    return sums;
}

} // namespace

double DataPackStatus::fraction() const
{
    if (pack.bytes == 0)
        return 1.0;
    return std::min(static_cast<double>(used) / static_cast<double>(pack.bytes), 1.0);
}

bool DataPackStatus::lastsWholePack() const
{
    return state == State::active && !runsOut && perDay && *perDay > 0;
}

const QString &DataPackStatus::countNote()
{
    static const QString note = QCoreApplication::translate(
        "DataPackStatus",
        "Zoradur counts this computer only. If your phone or another device uses the same pack, "
        "less is left than it says. Correct it with the figure in your carrier’s app.");
    return note;
}

QString DataPackStatus::leftText(const QLocale &locale) const
{
    return QCoreApplication::translate("DataPackStatus", "%1 left", "bytes left on a data pack")
        .arg(TrafficFormat::bytes(left, locale));
}

std::optional<QString> DataPackStatus::forecastText(const Calendar &calendar) const
{
    const QString endText = BudgetFormat::dayMonth(pack.end, calendar);
    switch (state) {
    case State::upcoming:
        return QCoreApplication::translate("DataPackStatus", "starts %1")
            .arg(BudgetFormat::dayMonth(pack.start, calendar));
    case State::active:
        if (!runsOut || !daysEarly) {
            if (perDay && *perDay > 0)
                return QCoreApplication::translate("DataPackStatus",
                                                   "at this pace it lasts the whole pack · ends %1")
                    .arg(endText);
            return QCoreApplication::translate("DataPackStatus",
                                               "no use on it in the last few days · ends %1")
                .arg(endText);
        }
        if (*daysEarly == 1)
            return QCoreApplication::translate("DataPackStatus",
                                               "runs out around %1, a day before the pack ends")
                .arg(BudgetFormat::dayMonth(*runsOut, calendar));
        if (*daysEarly == 0)
            return QCoreApplication::translate("DataPackStatus",
                                               "runs out around %1, the day the pack ends")
                .arg(BudgetFormat::dayMonth(*runsOut, calendar));
        return QCoreApplication::translate("DataPackStatus",
                                           "runs out around %1, %2 days before the pack ends")
            .arg(BudgetFormat::dayMonth(*runsOut, calendar),
                 calendar.locale().toString(*daysEarly));
    case State::usedUp:
        return QCoreApplication::translate("DataPackStatus",
                                           "used up by this computer’s count · ends %1")
            .arg(endText);
    case State::expired:
    case State::ended:
        return std::nullopt;
    }
    return std::nullopt;
}

QString DataPackStatus::historyLine(const Calendar &calendar) const
{
    const QLocale &locale = calendar.locale();
    switch (state) {
    case State::active:
    case State::usedUp: {
        QString line = leftText(locale);
        if (const std::optional<QString> forecast = forecastText(calendar))
            line += u" · "_s + *forecast;
        return line;
    }
    case State::upcoming:
        return BudgetFormat::capitalizedFirst(forecastText(calendar).value_or(QString()));
    case State::expired:
    case State::ended:
        return QCoreApplication::translate("DataPackStatus", "Ended %1 · %2 of %3 used",
                                           "finish date, used bytes, pack size")
            .arg(BudgetFormat::dayMonth(pack.finish(), calendar),
                 TrafficFormat::bytes(used, locale), TrafficFormat::bytes(pack.bytes, locale));
    }
    return {};
}

DataPackStatus::Window DataPackStatus::window(const DataPack &pack, Date now,
                                              const Calendar &calendar)
{
    Window result;
    result.countStart = pack.countStart(calendar);
    result.finish = pack.finish();
    result.upper = std::min(result.finish, now);
    if (pack.correction) {
        const double after = std::nextafter(pack.correction->at.secondsSince1970(),
                                            std::numeric_limits<double>::infinity());
        result.countsFrom = std::max(result.countStart, Date::fromSecondsSince1970(after));
    }
    result.paceFrom = std::max(pack.start, now.addingSeconds(-paceWindowSeconds));
    result.recentFrom = result.paceFrom == pack.start
        ? result.countStart
        : std::max(result.countStart, result.paceFrom);
    return result;
}

DataPackStatus::RowScan DataPackStatus::scanRows(const DataPack &pack, const QList<DataPack> &packs,
                                                 const QList<UsageEntry> &records, RowOrder order,
                                                 const Window &window,
                                                 const NetworkNameLookup &nameLookup,
                                                 const Calendar &calendar)
{
    Ownership ownership(pack, packs, nameLookup, calendar);
    return scan(records, order, window, ownership);
}

DataPackStatus::Sums
DataPackStatus::addingPending(Sums sums, const DataPack &pack, const QList<DataPack> &packs,
                              const Window &window, const std::optional<QString> &pendingKey,
                              quint64 pendingBytes, Date now, const NetworkNameLookup &nameLookup,
                              const Calendar &calendar)
{
    Ownership ownership(pack, packs, nameLookup, calendar);
    return withPending(sums, window, pendingKey, pendingBytes, now, ownership);
}

DataPackStatus DataPackStatus::fromSums(const DataPack &pack, const Sums &sums,
                                        const Window &window, Date now, const Calendar &calendar)
{
    DataPackStatus status;
    status.pack = pack;
    status.macBytes = sums.counted;
    status.now = now;

    if (pack.correction) {
        // The carrier's figure less what was counted after it, never more than the pack.
        const quint64 leftBytes = pack.correction->leftBytes;
        const quint64 remaining = leftBytes - std::min(sums.sinceCorrection, leftBytes);
        status.used = pack.bytes - std::min(remaining, pack.bytes);
    } else {
        status.used = std::min(sums.counted, pack.bytes);
    }
    if (now >= window.finish && pack.finalUsed)
        status.used = std::min(*pack.finalUsed, pack.bytes);
    status.left = pack.bytes - status.used;

    if (now < pack.start)
        status.state = State::upcoming;
    else if (now >= window.finish)
        status.state = pack.ended && *pack.ended < pack.end ? State::ended : State::expired;
    else if (status.left == 0)
        status.state = State::usedUp;
    else
        status.state = State::active;
    if (status.state != State::active)
        return status;

    status.paceDays = now.secondsSince(window.paceFrom) / secondsPerDay;
    const double perDay = static_cast<double>(sums.recent) / std::max(status.paceDays, 1.0);
    status.perDay = perDay;
    if (perDay > 0) {
        // The forecast runs to the planned end even when a newer pack ends this one earlier.
        const Date runOut =
            now.addingSeconds(static_cast<double>(status.left) / perDay * secondsPerDay);
        if (runOut < pack.end) {
            status.runsOut = runOut;
            const qint64 days = calendar.localDate(runOut).daysTo(calendar.localDate(pack.end));
            status.daysEarly = std::max<qint64>(days, 0);
        }
    }
    return status;
}

DataPackStatus DataPackStatus::make(const DataPack &pack, const QList<DataPack> &packs,
                                    const QList<UsageEntry> &records, RowOrder order,
                                    const std::optional<QString> &pendingKey, quint64 pendingBytes,
                                    Date now, const Calendar &calendar,
                                    const NetworkNameLookup &nameLookup)
{
    const Window bounds = window(pack, now, calendar);
    // One table of rivals serves the rows and the pending bytes.
    Ownership ownership(pack, packs, nameLookup, calendar);
    const Sums rows = scan(records, order, bounds, ownership).sums;
    const Sums sums = withPending(rows, bounds, pendingKey, pendingBytes, now, ownership);
    return fromSums(pack, sums, bounds, now, calendar);
}

quint64 DataPackStatus::countedBytes(const DataPack &pack, const QList<DataPack> &packs,
                                     const QList<UsageEntry> &records,
                                     const NetworkNameLookup &nameLookup,
                                     const std::optional<QString> &pendingKey, quint64 pendingBytes,
                                     std::optional<Date> from, Date to, const Calendar &calendar)
{
    const Date countStart = pack.countStart(calendar);
    const Date lower = from ? std::max(countStart, *from) : countStart;
    const Date upper = std::min(pack.finish(), to);
    if (upper <= lower)
        return 0;

    Ownership ownership(pack, packs, nameLookup, calendar);
    quint64 sum = 0;
    for (const UsageEntry &row : records) {
        if (row.date >= lower && row.date < upper
            && ownership.countsForPack(row.networkKey, row.date))
            sum = saturatingAdd(sum, row.total());
    }
    if (pendingKey && pendingBytes > 0 && to <= pack.finish() && to >= lower
        && ownership.countsForPack(pendingKey, to))
        sum = saturatingAdd(sum, pendingBytes);
    return sum;
}

} // namespace zoradur
