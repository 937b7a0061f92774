#include "BandwidthPeriod.h"

#include "Calendar.h"
#include "LiveSeries.h"
#include "Saturating.h"
#include "UsageEntry.h"

#include <algorithm>
#include <cmath>

namespace zoradur {

namespace {

constexpr int liveBucketCount = 60;
constexpr int liveBucketSeconds = 5;

QList<BandwidthBucket> cutIntoBuckets(const DateInterval &interval,
                                      const BandwidthRanges::Shape &shape, const Calendar &calendar)
{
    QList<BandwidthBucket> buckets;
    Date cursor = interval.start;
    while (cursor < interval.end) {
        Date next = cursor.addingSeconds(shape.bucketSeconds);
        if (shape.unit == BandwidthRanges::Unit::month) {
            // Calendar days, so days of 23 or 25 hours get one bucket each.
            const Date nextDay = calendar.dayInterval(cursor).end;
            if (cursor < nextDay)
                next = nextDay;
        }
        buckets.append(BandwidthBucket {cursor, next.secondsSince(cursor), 0, 0});
        cursor = next;
    }
    return buckets;
}

// The bucket a row's date falls into, or -1 when it falls before the first.
qsizetype bucketIndex(const QList<BandwidthBucket> &buckets, const DateInterval &interval,
                      const BandwidthRanges::Shape &shape, Date date)
{
    if (shape.unit == BandwidthRanges::Unit::month) {
        const auto after = std::upper_bound(
            buckets.cbegin(), buckets.cend(), date,
            [](Date value, const BandwidthBucket &bucket) { return value < bucket.start; });
        return (after - buckets.cbegin()) - 1;
    }
    const double position = std::floor(date.secondsSince(interval.start) / shape.bucketSeconds);
    const double last = static_cast<double>(buckets.size() - 1);
    return static_cast<qsizetype>(std::clamp(position, 0.0, last));
}

// A row's bytes for the chart: the whole row, or the app's share split into received and sent.
std::optional<ByteCount> rowBytes(const UsageEntry &row, const std::optional<QString> &app)
{
    if (!app)
        return ByteCount {row.received, row.sent};
    const quint64 total = row.apps.value(*app, 0);
    if (total == 0)
        return std::nullopt;
    const quint64 sent = std::min(row.sentBytes(*app, total), total);
    return ByteCount {total - sent, sent};
}

} // namespace

quint64 BandwidthPeriod::received() const
{
    quint64 sum = 0;
    for (const BandwidthBucket &bucket : buckets)
        sum = saturatingAdd(sum, bucket.received);
    return sum;
}

quint64 BandwidthPeriod::sent() const
{
    quint64 sum = 0;
    for (const BandwidthBucket &bucket : buckets)
        sum = saturatingAdd(sum, bucket.sent);
    return sum;
}

std::optional<BandwidthPeriod::Peak> BandwidthPeriod::peak() const
{
    const BandwidthBucket *busiest = nullptr;
    quint64 most = 0;
    for (const BandwidthBucket &bucket : buckets) {
        const quint64 bytes = saturatingAdd(bucket.received, bucket.sent);
        if (bytes > most) {
            most = bytes;
            busiest = &bucket;
        }
    }
    if (!busiest)
        return std::nullopt;
    return Peak {static_cast<double>(most) / busiest->seconds, busiest->start};
}

QList<BandwidthPeriod::NetworkChange>
BandwidthPeriod::networkChanges(const QList<UsageEntry> &rows) const
{
    std::optional<QString> inForce;
    for (const UsageEntry &row : rows) {
        if (!(row.date < start))
            break;
        inForce = row.networkKey;
    }

    QList<NetworkChange> changes;
    for (const UsageEntry &row : rows) {
        if (row.date < start || !(row.date < end) || !row.networkKey)
            continue;
        if (inForce && *inForce != *row.networkKey)
            changes.append(NetworkChange {row.date, *row.networkKey});
        inForce = row.networkKey;
    }
    return changes;
}

BandwidthPeriod BandwidthPeriod::live(const LiveSeries &series, Date now)
{
    const LiveSeries::Rates window = series.window(LiveSeries::capacity);
    BandwidthPeriod period;
    period.start = now.addingSeconds(-static_cast<double>(liveBucketCount * liveBucketSeconds));
    period.end = now;
    period.buckets.reserve(liveBucketCount);
    for (int k = 0; k < liveBucketCount; ++k) {
        double down = 0.0;
        double up = 0.0;
        for (int i = k * liveBucketSeconds; i < (k + 1) * liveBucketSeconds; ++i) {
            down += window.down.at(i);
            up += window.up.at(i);
        }
        period.buckets.append(BandwidthBucket {period.start.addingSeconds(k * liveBucketSeconds),
                                               static_cast<double>(liveBucketSeconds),
                                               saturatingU64(down), saturatingU64(up)});
    }
    return period;
}

BandwidthPeriod BandwidthPeriod::make(const QList<UsageEntry> &rows,
                                      const std::optional<QString> &app, BandwidthRange range,
                                      int offset, Date now, const Calendar &calendar)
{
    const BandwidthRanges::Shape shape = BandwidthRanges::shape(range);
    const DateInterval interval = BandwidthRanges::interval(range, offset, now, calendar);

    BandwidthPeriod period;
    period.start = interval.start;
    period.end = interval.end;
    period.buckets = cutIntoBuckets(interval, shape, calendar);
    if (period.buckets.isEmpty())
        return period;

    for (const UsageEntry &row : rows) {
        if (!interval.contains(row.date))
            continue;
        const std::optional<ByteCount> bytes = rowBytes(row, app);
        if (!bytes)
            continue;
        const qsizetype index = bucketIndex(period.buckets, interval, shape, row.date);
        if (index < 0)
            continue;
        BandwidthBucket &bucket = period.buckets[index];
        bucket.received = saturatingAdd(bucket.received, bytes->received);
        bucket.sent = saturatingAdd(bucket.sent, bytes->sent);
    }
    return period;
}

} // namespace zoradur
