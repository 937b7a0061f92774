#pragma once

#include "BandwidthRange.h"
#include "Date.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

class Calendar;
struct UsageEntry;

// How an app's use in a chart's period compares with its usual use, and where it happened.
struct BandwidthInsight
{
    struct Network
    {
        // The rows' network key, "unknown" for rows without one.
        QString key;
        quint64 bytes = 0;

        bool operator==(const Network &) const = default;
    };

    // Most bytes first; equal bytes by key.
    QList<Network> networks;
    // The app's bytes in the period over its mean in the earlier periods that had any.
    std::optional<double> comparedWithUsual;
    // The app's part of all traffic in the period, 0 to 1.
    std::optional<double> share;

    bool operator==(const BandwidthInsight &) const = default;

    // The same period as BandwidthPeriod::make, compared with the four periods before it.
    [[nodiscard]] static BandwidthInsight make(const QList<UsageEntry> &rows, const QString &app,
                                               BandwidthRange range, int offset, Date now,
                                               const Calendar &calendar);
};

} // namespace zoradur
