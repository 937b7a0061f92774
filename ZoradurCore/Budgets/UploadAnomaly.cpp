#include "UploadAnomaly.h"

#include "Models/Calendar.h"
#include "Models/Saturating.h"
#include "Models/TrafficFormat.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zoradur {

namespace {

// Sent bytes per hour start, for one app.
using HourlySent = QMap<Date, quint64>;

} // namespace

QList<UploadAnomaly> UploadAnomaly::detect(const QList<UsageEntry> &rows,
                                           const QMap<QString, quint64> &pendingSent, Date now,
                                           const Calendar &calendar)
{
    const Date hourAgo = now.addingSeconds(-recentSeconds);
    const Date weekStart = hourAgo.addingSeconds(-usualSeconds);

    QMap<QString, quint64> recent = pendingSent;
    QHash<QString, HourlySent> usual;
    // Rows are read in any order: the store's list is not guaranteed sorted.
    for (const UsageEntry &row : rows) {
        if (row.date < weekStart || row.date > now)
            continue;
        const QMap<QString, quint64> sent = row.appSent();
        if (row.date > hourAgo) {
            for (auto it = sent.cbegin(); it != sent.cend(); ++it)
                recent[it.key()] = saturatingAdd(recent.value(it.key(), 0), it.value());
            continue;
        }
        const Date hour = calendar.hourInterval(row.date).start;
        for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
            // A listed app makes its hour count even at 0 bytes sent.
            quint64 &hourBytes = usual[it.key()][hour];
            hourBytes = saturatingAdd(hourBytes, it.value());
        }
    }

    QList<UploadAnomaly> anomalies;
    for (auto it = recent.cbegin(); it != recent.cend(); ++it) {
        const quint64 bytes = it.value();
        if (bytes < minimumBytes)
            continue;
        const HourlySent hours = usual.value(it.key());
        // Only the hours in which the app was seen count, so quiet hours do not make an
        // ordinary upload look unusual.
        if (hours.size() < minimumUsualHours)
            continue;
        double sum = 0;
        for (const quint64 hourBytes : hours)
            sum += static_cast<double>(hourBytes);
        const double usualBytes = sum / static_cast<double>(hours.size());
        if (usualBytes > 0 && static_cast<double>(bytes) >= factor * usualBytes)
            anomalies.append({it.key(), bytes, static_cast<double>(bytes) / usualBytes});
    }
    std::stable_sort(
        anomalies.begin(), anomalies.end(),
        [](const UploadAnomaly &a, const UploadAnomaly &b) { return a.bytes > b.bytes; });
    return anomalies;
}

QString UploadAnomaly::text(const QLocale &locale) const
{
    // std::round takes halves away from zero.
    const auto roundedRatio = static_cast<qlonglong>(std::round(ratio));
    return QCoreApplication::translate("UploadAnomaly",
                                       "%1 uploaded %2 in the last hour, %3× its usual.")
        .arg(app, TrafficFormat::bytes(bytes, locale), locale.toString(roundedRatio));
}

} // namespace zoradur
