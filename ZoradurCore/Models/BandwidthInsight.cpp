#include "BandwidthInsight.h"

#include "Saturating.h"
#include "UsageEntry.h"

#include <QHash>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr int earlierPeriodCount = 4;

} // namespace

BandwidthInsight BandwidthInsight::make(const QList<UsageEntry> &rows, const QString &app,
                                        BandwidthRange range, int offset, Date now,
                                        const Calendar &calendar)
{
    const DateInterval current = BandwidthRanges::interval(range, offset, now, calendar);
    std::array<DateInterval, earlierPeriodCount> earlier;
    for (int n = 1; n <= earlierPeriodCount; ++n)
        earlier[n - 1] = BandwidthRanges::interval(range, qint64(offset) + n, now, calendar);

    quint64 periodTotal = 0;
    quint64 appBytes = 0;
    QHash<QString, quint64> perNetwork;
    std::array<quint64, earlierPeriodCount> earlierBytes {};

    for (const UsageEntry &row : rows) {
        const quint64 bytes = row.apps.value(app, 0);
        if (current.contains(row.date)) {
            periodTotal = saturatingAdd(periodTotal, row.total());
            if (bytes != 0) {
                appBytes = saturatingAdd(appBytes, bytes);
                quint64 &networkBytes = perNetwork[row.networkKey.value_or(u"unknown"_s)];
                networkBytes = saturatingAdd(networkBytes, bytes);
            }
        }
        for (std::size_t n = 0; n < earlier.size(); ++n) {
            if (bytes != 0 && earlier[n].contains(row.date))
                earlierBytes[n] = saturatingAdd(earlierBytes[n], bytes);
        }
    }

    BandwidthInsight insight;

    // Earlier periods without any use of the app say nothing about what is usual for it.
    double usualSum = 0.0;
    int usualCount = 0;
    for (const quint64 bytes : earlierBytes) {
        if (bytes != 0) {
            usualSum += static_cast<double>(bytes);
            ++usualCount;
        }
    }
    if (usualCount > 0 && appBytes != 0)
        insight.comparedWithUsual = static_cast<double>(appBytes) / (usualSum / usualCount);
    if (appBytes != 0 && periodTotal != 0)
        insight.share =
            std::min(static_cast<double>(appBytes) / static_cast<double>(periodTotal), 1.0);

    insight.networks.reserve(perNetwork.size());
    for (auto it = perNetwork.cbegin(); it != perNetwork.cend(); ++it)
        insight.networks.append(Network {it.key(), it.value()});
    std::sort(insight.networks.begin(), insight.networks.end(),
              [](const Network &a, const Network &b) {
                  return a.bytes != b.bytes ? a.bytes > b.bytes : a.key < b.key;
              });
    return insight;
}

} // namespace zoradur
