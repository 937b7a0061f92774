#pragma once

#include "DataPack.h"
#include "DataPacks.h"
#include "Models/Date.h"
#include "Models/RawValue.h"
#include "Models/UsageEntry.h"
#include "UsageInInterval.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace zoradur {

class Calendar;

// What a data pack has used and has left at one moment, its state, its pace of use and the
// moment it runs out at that pace. Computed from the stored usage rows and the bytes not yet
// stored, never stored itself. Each usage row counts for one pack only: the one that applies
// to the row's network at the row's date and started last.
struct DataPackStatus
{
    enum class State {
        upcoming, // not started
        active, // running with bytes left
        usedUp, // running with nothing left
        expired, // reached its planned end
        ended, // ended by the person, or by a newer pack, before its planned end
    };

    // The pace is the use of the last three days.
    static constexpr double paceWindowSeconds = 3 * 86400.0;

    DataPack pack;
    // Never more than the pack's bytes.
    quint64 used = 0;
    // What this machine counted for the pack, before any correction or cap.
    quint64 macBytes = 0;
    quint64 left = 0;
    State state = State::upcoming;
    // Bytes per day; only while active.
    std::optional<double> perDay;
    // The pace window in days, unrounded; 0 unless active.
    double paceDays = 0;
    // Only when the pack runs out before its planned end at the current pace.
    std::optional<Date> runsOut;
    // Whole calendar days from runsOut to the planned end; present exactly when runsOut is.
    std::optional<qint64> daysEarly;
    Date now;

    bool operator==(const DataPackStatus &) const = default;

    // Used over the pack's bytes, at most 1; 1 for a pack of 0 bytes.
    double fraction() const;
    bool runsOutEarly() const { return runsOut.has_value(); }
    bool paceIsShort() const { return state == State::active && paceDays < 1; }
    bool lastsWholePack() const;

    // Why the pack's count can be lower than the carrier's.
    static const QString &countNote();

    // "2.5 GB left".
    QString leftText(const QLocale &locale = QLocale()) const;
    // The forecast or the start; none once the pack is over.
    std::optional<QString> forecastText(const Calendar &calendar) const;
    // The pack's line in the pack history.
    QString historyLine(const Calendar &calendar) const;

    // The moments that bound one computation.
    struct Window
    {
        // The pack's count start; nothing before it counts.
        Date countStart;
        Date finish;
        // The earlier of the finish and now: rows from here on do not count.
        Date upper;
        // Only with a correction: rows from here on count against the carrier's figure. It is
        // strictly after the correction, so a row stamped at the correction counts before it.
        std::optional<Date> countsFrom;
        // The start of the pace window.
        Date paceFrom;
        // Rows from here on count for the pace.
        Date recentFrom;

        bool operator==(const Window &) const = default;
    };
    [[nodiscard]] static Window window(const DataPack &pack, Date now, const Calendar &calendar);

    // The pack's bytes of one computation, before correction and cap.
    struct Sums
    {
        quint64 counted = 0;
        quint64 sinceCorrection = 0;
        quint64 recent = 0;

        bool operator==(const Sums &) const = default;
    };

    // The sums of the stored rows in [countStart, upper), with the row dates around the
    // window's edges that tell a caller keeping the sums when a later window still yields
    // the same ones: as long as no row enters [countStart, upper) and none crosses
    // recentFrom. Every row in range moves the markers, whichever pack it counts for.
    struct RowScan
    {
        Sums sums;
        // The first row dated at or after upper.
        std::optional<Date> nextAfterUpper;
        // The last row in range dated before recentFrom.
        std::optional<Date> prevBeforeRecent;
        // The first row in range dated at or after recentFrom.
        std::optional<Date> firstInRecent;

        bool operator==(const RowScan &) const = default;
    };

    [[nodiscard]] static RowScan scanRows(const DataPack &pack, const QList<DataPack> &packs,
                                          const QList<UsageEntry> &records, RowOrder order,
                                          const Window &window, const NetworkNameLookup &nameLookup,
                                          const Calendar &calendar);
    // The sums with the bytes counted on pendingKey since the last stored row, when they
    // count for the pack now.
    [[nodiscard]] static Sums addingPending(Sums sums, const DataPack &pack,
                                            const QList<DataPack> &packs, const Window &window,
                                            const std::optional<QString> &pendingKey,
                                            quint64 pendingBytes, Date now,
                                            const NetworkNameLookup &nameLookup,
                                            const Calendar &calendar);
    // The status from the sums: used and left (rebased on a correction, frozen once over),
    // state, pace and forecast.
    [[nodiscard]] static DataPackStatus fromSums(const DataPack &pack, const Sums &sums,
                                                 const Window &window, Date now,
                                                 const Calendar &calendar);

    // The pack's status at now. packs is the stored list: the pack counts only through its
    // own entry there (found by id), so a pack missing from it counts nothing.
    [[nodiscard]] static DataPackStatus
    make(const DataPack &pack, const QList<DataPack> &packs, const QList<UsageEntry> &records,
         RowOrder order, const std::optional<QString> &pendingKey, quint64 pendingBytes, Date now,
         const Calendar &calendar, const NetworkNameLookup &nameLookup);

    // The pack's bytes from `from` (none: its count start) up to `to`, with the pending bytes
    // when they count for the pack at `to`. Scans every record.
    [[nodiscard]] static quint64 countedBytes(const DataPack &pack, const QList<DataPack> &packs,
                                              const QList<UsageEntry> &records,
                                              const NetworkNameLookup &nameLookup,
                                              const std::optional<QString> &pendingKey,
                                              quint64 pendingBytes, std::optional<Date> from,
                                              Date to, const Calendar &calendar);
};

template<>
struct RawValues<DataPackStatus::State>
{
    using State = DataPackStatus::State;
    static constexpr std::array table{
        std::pair{State::upcoming, u"upcoming"}, std::pair{State::active, u"active"},
        std::pair{State::usedUp, u"usedUp"}, std::pair{State::expired, u"expired"},
        std::pair{State::ended, u"ended"}};
};

} // namespace zoradur
