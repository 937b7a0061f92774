#include "UsageInInterval.h"

#include "Models/Saturating.h"

#include <algorithm>

namespace zoradur {

namespace {

quint64 rowBytes(const UsageEntry &row, const std::optional<QString> &app, bool uploadOnly)
{
    if (!app)
        return uploadOnly ? row.sent : row.total();
    const quint64 appBytes = row.apps.value(*app, 0);
    if (appBytes == 0 || !uploadOnly)
        return appBytes;
    return std::min(row.sentBytes(*app, appBytes), appBytes);
}

} // namespace

quint64 usageInInterval(const QList<UsageEntry> &rows, RowOrder order, DateInterval interval,
                        const std::optional<QString> &networkKey, const std::optional<QString> &app,
                        bool uploadOnly)
{
    const auto counts = [&](const UsageEntry &row) {
        return !networkKey || (row.networkKey && *row.networkKey == *networkKey);
    };
    quint64 sum = 0;
    if (order == RowOrder::byDate) {
        auto row = std::lower_bound(
            rows.cbegin(), rows.cend(), interval.start,
            [](const UsageEntry &entry, Date start) { return entry.date < start; });
        for (; row != rows.cend() && row->date < interval.end; ++row) {
            if (counts(*row))
                sum = saturatingAdd(sum, rowBytes(*row, app, uploadOnly));
        }
        return sum;
    }
    for (const UsageEntry &row : rows) {
        if (interval.contains(row.date) && counts(row))
            sum = saturatingAdd(sum, rowBytes(row, app, uploadOnly));
    }
    return sum;
}

} // namespace zoradur
