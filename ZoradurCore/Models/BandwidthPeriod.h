#pragma once

#include "BandwidthBucket.h"
#include "BandwidthRange.h"
#include "Date.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

class Calendar;
struct LiveSeries;
struct UsageEntry;

// One bandwidth chart: a span of time cut into consecutive buckets, for all traffic or for
// one app.
struct BandwidthPeriod
{
    struct Peak
    {
        double bytesPerSecond = 0.0;
        Date start;

        bool operator==(const Peak &) const = default;
    };

    struct NetworkChange
    {
        Date date;
        QString networkKey;

        bool operator==(const NetworkChange &) const = default;
    };

    Date start;
    Date end;
    // Ascending from start; the last may reach past end.
    QList<BandwidthBucket> buckets;

    bool operator==(const BandwidthPeriod &) const = default;

    quint64 received() const;
    quint64 sent() const;
    // The earliest of the busiest buckets; absent when nothing moved.
    std::optional<Peak> peak() const;

    // The moments inside the period at which the rows' network changed. Rows in date order.
    [[nodiscard]] QList<NetworkChange> networkChanges(const QList<UsageEntry> &rows) const;

    // The last five minutes of a live series, in five-second buckets ending at now.
    [[nodiscard]] static BandwidthPeriod live(const LiveSeries &series, Date now);
    // The period of the range `offset` periods before the one that contains now, from stored
    // usage rows (in any order), for one app's key or for all traffic.
    [[nodiscard]] static BandwidthPeriod make(const QList<UsageEntry> &rows,
                                              const std::optional<QString> &app,
                                              BandwidthRange range, int offset, Date now,
                                              const Calendar &calendar);
};

} // namespace zoradur
