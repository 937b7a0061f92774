#pragma once

#include <QList>

#include <optional>

namespace zoradur {

// The rolling five-minute history of one app's live rates in bytes per second, one sample per
// traffic sample, oldest first. Floats keep the many per-app series small.
struct LiveSeries
{
    static constexpr qsizetype capacity = 300;

    // Download and upload samples of equal length, newest last.
    struct Rates
    {
        QList<float> down;
        QList<float> up;

        bool operator==(const Rates &) const = default;
    };

    QList<float> down;
    QList<float> up;

    bool operator==(const LiveSeries &) const = default;

    // Appends one sample to each list and drops the oldest beyond the capacity.
    void append(double down, double up);

    // A full series without any traffic: the store drops such a series.
    bool isIdle() const;
    bool hasTraffic(qsizetype inLast) const;

    // The last n samples of each list, zeros in front where the series is shorter.
    [[nodiscard]] Rates window(qsizetype n) const;

    // Element-wise sums aligned at the newest sample, as long as the longest download list.
    [[nodiscard]] static Rates combined(const QList<LiveSeries> &series);
    // Element-wise sums of the last n samples; absent when none of the series moved any bytes
    // in that span.
    [[nodiscard]] static std::optional<Rates> recentSum(const QList<LiveSeries> &series,
                                                        qsizetype last);
};

} // namespace zoradur
